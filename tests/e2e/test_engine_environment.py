"""Where the web view keeps its profile, and what start-up does when the engine is missing."""

import os
import re
import subprocess
import unittest

import harness
from program_test import shared_display

BACKGROUND = "#0E0F16"
PROFILE_FOLDER = "com.mordanebiotech.questry-desk"
# The engine counts as installed when its helper processes are in here.
ENGINE_HELPERS = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1"
SETUP_FAILURE = "Failed to setup app: Could not find the webview runtime, make sure it is installed"

# Reports what an earlier run stored, then stores a value and a cookie for the next run.
STORING_PAGE = ("text/html; charset=utf-8",
                "<!doctype html><script>%s\n"
                "const stored = localStorage.getItem('k');"
                "localStorage.setItem('k', 'v1');"
                "document.cookie = 'session=abc; Max-Age=3600; Path=/';"
                "report({kind: 'loaded', stored: stored});</script>" % harness.REPORT_JS)

# One display for every test of the module, stopped when the run ends.
display = shared_display()


class Profile(unittest.TestCase):
    def test_cookies_and_local_storage_survive_a_restart(self):
        dashboard = harness.Dashboard()
        self.addCleanup(dashboard.close)
        dashboard.pages["/dashboard"] = STORING_PAGE

        first = harness.App(display)
        self.addCleanup(first.close)
        wid = first.wait_window()
        self.assertIsNone(dashboard.wait_report()["stored"])
        harness.close_window(display, wid)
        self.assertEqual(first.wait_exit(), 0, first.stderr_text())
        folder = os.path.join(first.env["XDG_DATA_HOME"], PROFILE_FOLDER)
        self.assertTrue(os.path.isfile(os.path.join(folder, "cookies.sqlite")),
                        "no cookies.sqlite in %s: %r" % (folder, os.listdir(first.env["XDG_DATA_HOME"])))

        second = harness.App(display, home=first.home)
        self.addCleanup(second.close)
        second.wait_window()
        self.assertEqual(dashboard.wait_report()["stored"], "v1")
        cookies = [headers.get("Cookie") for path, headers in dashboard.request_headers
                   if path == "/dashboard"]
        self.assertEqual(cookies, [None, "session=abc"])


class MissingEngine(unittest.TestCase):
    def start_without_engine(self):
        program = os.environ.get("QUESTRY_PROGRAM")
        if not program:
            raise AssertionError("QUESTRY_PROGRAM is not set")
        # A private mount namespace with an empty directory over the helpers; exec keeps the
        # pid the program's.
        hide = 'mount -t tmpfs none %s && exec "$0"' % ENGINE_HELPERS
        app = harness.App(display, program="unshare", args=["--mount", "sh", "-c", hide, program])
        self.addCleanup(app.close)
        return app

    def dialogs_of(self, app):
        """Visible windows of the program titled "Error"."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Error$"],
                               env=display.env, capture_output=True, text=True, timeout=10)
        owner = re.compile(r"= %d$" % app.pid)
        return [int(wid) for wid in found.stdout.split()
                if owner.search(harness._xprop(display, int(wid), "_NET_WM_PID") or "")]

    def test_error_dialog_over_the_main_window_then_a_failed_exit(self):
        app = self.start_without_engine()
        wid = app.wait_window()
        x, y, _width, _height = harness.client_geometry(display, wid)
        harness.wait_pixel(display, x + 4, y + 4, BACKGROUND)

        dialog = harness.wait_until(lambda: self.dialogs_of(app), 20,
                                    "a dialog titled 'Error'")[0]
        self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG",
                      harness._xprop(display, dialog, "_NET_WM_WINDOW_TYPE") or "")
        self.assertTrue(app.running())

        subprocess.run(["xdotool", "windowactivate", "--sync", str(dialog), "key", "Return"],
                       env=display.env, check=True, timeout=10)
        self.assertNotEqual(app.wait_exit(), 0)
        lines = app.stderr_text().splitlines()
        self.assertIn(SETUP_FAILURE, lines)
        # The dialog's own words, also written for the terminal: the engine missing here and
        # the package that brings it, never the other platform's runtime.
        self.assertIn("Could not find the WebKitGTK web engine.", lines)
        self.assertIn("Make sure it is installed (on Debian and Ubuntu: sudo apt install libwebkit2gtk-4.1-0)"
                      " or see https://webkitgtk.org/", lines)
        self.assertNotIn("WebView2", app.stderr_text())
        harness.wait_until(lambda: not app.windows(), 10, "the main window to go")


if __name__ == "__main__":
    unittest.main()
