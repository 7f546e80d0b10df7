"""The app-local fallback page while the engine says the machine is offline: it stays put and
offers Retry, which goes to the dashboard anyway. Runs where only loopback is up."""

import subprocess
import unittest

import harness
from program_test import shared_display

BACKGROUND = "#0E0F16"
ACCENT = "#6C5CE7"
ACCENT_TOLERANCE = 40   # anti-aliased edges of the word and the button's rounded corners
CENTRE_SLACK = 3
BUTTON_MIN_HEIGHT = 40

# On its first visit the dashboard opens the fallback page; the visit after that says it is back.
PAGE = ("text/html; charset=utf-8",
        "<!doctype html><script>%s\n"
        "if (!sessionStorage.getItem('visited')) {"
        "  sessionStorage.setItem('visited', '1');"
        "  report({kind: 'first', online: navigator.onLine})"
        "    .then(() => { location.href = 'questry://localhost/'; });"
        "} else {"
        "  report({kind: 'back', path: location.pathname});"
        "}</script>" % harness.REPORT_JS)

# One display for every test of the module, stopped when the run ends.
display = shared_display()


def xdotool(*args):
    subprocess.run(["xdotool", *args], env=display.env, check=True, timeout=10)


def offline_block_shown(shot):
    # The mark's "Questry" and, below the text, the Retry button (taller than the spinner
    # "Connecting…" would show in its place).
    accents = shot.bands(ACCENT, ACCENT_TOLERANCE)
    return len(accents) >= 2 and accents[-1][3] - accents[-1][1] + 1 >= BUTTON_MIN_HEIGHT


class OfflineFallback(unittest.TestCase):
    def setUp(self):
        self.dashboard = harness.Dashboard()
        self.addCleanup(self.dashboard.close)
        self.dashboard.pages["/dashboard"] = PAGE
        self.app = harness.App(display)
        self.addCleanup(self.app.close)

    def report(self, kind):
        try:
            return self.dashboard.wait_report(lambda r: r.get("kind") == kind)
        except AssertionError as error:
            raise AssertionError("%s\nprogram stderr:\n%s" % (error, self.app.stderr_text()[-4000:]))

    def test_offline_block_stays_until_retry_is_clicked(self):
        wid = self.app.wait_window()
        self.assertIs(self.report("first")["online"], False,
                      "the engine reports the machine online; run this where only loopback is up")
        # Keep the pointer off the button, whose hover colour differs.
        xdotool("mousemove", "0", "0")
        rect = harness.client_geometry(display, wid)
        shot = harness.wait_screenshot(display, rect, offline_block_shown,
                                       message="the Retry button on the screen")
        shot.save_png("/tmp/fallback-offline.png")

        width = rect[2]
        self.assertEqual(shot.colour_at(0, 0), BACKGROUND)
        left, top, right, bottom = shot.bands(ACCENT, ACCENT_TOLERANCE)[-1]
        centre_x, centre_y = (left + right + 1) // 2, (top + bottom + 1) // 2
        self.assertLessEqual(abs(centre_x - width / 2), CENTRE_SLACK, (left, right, width))
        # Between the rounded corner and the label the button is filled with the accent.
        self.assertEqual(shot.colour_at(left + 6, centre_y), ACCENT)
        # Painted means its script has run: it decided to stay.
        self.assertEqual(self.dashboard.requested_paths.count("/dashboard"), 1)

        xdotool("mousemove", str(rect[0] + centre_x), str(rect[1] + centre_y), "click", "1")
        self.assertEqual(self.report("back")["path"], "/dashboard")
        self.assertEqual(self.dashboard.requested_paths.count("/dashboard"), 2)


if __name__ == "__main__":
    unittest.main()
