"""The common frame of the end-to-end tests: one display for the whole run of a test
module, and per test a dashboard served on 127.0.0.1 and the program itself."""
import atexit
import unittest

import harness

_display = None


def shared_display():
    """The display every test of this process shares, started on first use."""
    global _display
    if _display is None:
        _display = harness.Display()
        atexit.register(_display.close)
    return _display


def script_page(script):
    return ("text/html; charset=utf-8",
            "<!doctype html><meta charset='utf-8'><script>%s\n%s</script>" % (harness.REPORT_JS, script))


class ProgramTest(unittest.TestCase):
    def setUp(self):
        self.display = shared_display()
        self.dashboard = harness.Dashboard()
        self.addCleanup(self.dashboard.close)

    def start(self, dashboard_script):
        """The program on a dashboard that runs `dashboard_script`; returns its window id."""
        self.dashboard.pages["/dashboard"] = script_page(dashboard_script)
        self.app = harness.App(self.display)
        self.addCleanup(self.app.close)
        return self.app.wait_window()

    def start_local(self, probe_script, page="probe.html"):
        """The dashboard sends the window to a local page, which runs `probe_script` with the
        bridge as `B` and the test server's origin as `SERVER`."""
        self.dashboard.pages["/probe.js"] = ("text/javascript", "const B = window.__BRIDGE_INTERNALS__;\n" + probe_script)
        return self.start("location.href = 'questry://localhost/%s';" % page)

    def report(self, kind, timeout=30):
        try:
            return self.dashboard.wait_report(lambda r: r.get("kind") == kind, timeout=timeout)
        except AssertionError as error:
            raise AssertionError("%s\nprogram stderr:\n%s" % (error, self.app.stderr_text()[-4000:]))

    def wait_stderr(self, text):
        return harness.wait_until(lambda: text in self.app.stderr_text(), 30, "stderr never showed %r" % text)
