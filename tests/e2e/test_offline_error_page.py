"""Starting while the machine is offline: the dashboard cannot load, and the window shows the
program's readable offline page instead of a blank one. When the network comes back the page
loads the dashboard again by itself. Runs in a network namespace of its own with loopback only,
where the test can give the machine a default route, which is what "online" means to the engine."""
import subprocess
import unittest

import harness
from error_page_checks import wait_error_page
from program_test import script_page, shared_display

BACK = script_page("report({kind: 'back', url: location.href});")

display = shared_display()


def set_default_route(present):
    subprocess.run(["ip", "route", "add" if present else "del", "default", "dev", "lo"], check=True, timeout=10)


class OfflineErrorPage(unittest.TestCase):
    def test_offline_page_reloads_by_itself_when_the_network_returns(self):
        self.app = harness.App(display)
        self.addCleanup(self.app.close)
        wid = self.app.wait_window()
        failed = "page load failed (offline), showing the error page: "
        harness.wait_until(lambda: failed in self.app.stderr_text(), 30,
                           "the offline page; stderr:\n%s" % self.app.stderr_text()[-3000:])
        wait_error_page(self, display, wid, "offline")

        # The dashboard is up now, but only a network coming back makes the page try again.
        dashboard = harness.Dashboard()
        self.addCleanup(dashboard.close)
        dashboard.pages["/dashboard"] = BACK
        set_default_route(True)
        self.addCleanup(set_default_route, False)
        try:
            back = dashboard.wait_report(lambda r: r.get("kind") == "back")
        except AssertionError as error:
            raise AssertionError("%s\nprogram stderr:\n%s" % (error, self.app.stderr_text()[-4000:]))
        self.assertEqual(back["url"], "http://127.0.0.1:%d/dashboard" % dashboard.port)
        self.assertIn("retrying http://127.0.0.1:%d/dashboard" % dashboard.port, self.app.stderr_text())


if __name__ == "__main__":
    unittest.main()
