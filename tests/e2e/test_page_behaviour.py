"""What the dashboard page can and cannot do inside the main window."""

import subprocess
import unittest

import harness
from program_test import shared_display

BACKGROUND = "#0E0F16"
PAGE_GREEN = "#20A020"

# One display for every test of the module, stopped when the run ends.
display = shared_display()


def html(script, style=""):
    return ("text/html; charset=utf-8",
            "<!doctype html><html><head><meta charset='utf-8'><style>%s</style></head>"
            "<body><script>%s\n%s</script></body></html>" % (style, harness.REPORT_JS, script))


class PageTest(unittest.TestCase):
    def setUp(self):
        self.dashboard = harness.Dashboard()
        self.addCleanup(self.dashboard.close)
        self.dashboard.pages["/ping"] = ("text/plain", "pong")

    def start(self, script, style=""):
        """The program on a dashboard running script; returns its window id."""
        self.dashboard.pages["/dashboard"] = html(script, style)
        self.app = harness.App(display)
        self.addCleanup(self.app.close)
        return self.app.wait_window()

    def report(self, kind):
        try:
            return self.dashboard.wait_report(lambda r: r.get("kind") == kind)
        except AssertionError as error:
            raise AssertionError("%s\nprogram stderr:\n%s" % (error, self.app.stderr_text()[-4000:]))

    def assert_nothing_opened(self, wid):
        self.assertEqual(self.app.windows(), [wid])
        self.assertEqual(self.app.external_opens(), [])


class ColourScheme(PageTest):
    def test_dashboard_prefers_a_dark_colour_scheme(self):
        self.start("report({kind: 'scheme', "
                   "dark: matchMedia('(prefers-color-scheme: dark)').matches});")
        self.assertIs(self.report("scheme")["dark"], True)


class NewWindows(PageTest):
    def test_window_open_returns_null_and_opens_nothing(self):
        wid = self.start(
            "const popup = window.open('%s/popup');"
            "report({kind: 'opened', isNull: popup === null})"
            "  .then(() => fetch('/ping')).then(() => report({kind: 'later'}));"
            % self.dashboard.url)
        self.assertIs(self.report("opened")["isNull"], True)
        self.report("later")
        self.assertNotIn("/popup", self.dashboard.requested_paths)
        self.assert_nothing_opened(wid)

    def test_blank_target_link_to_another_scheme_opens_nothing(self):
        wid = self.start(
            "const link = document.createElement('a');"
            "link.href = 'ftp://127.0.0.1/file'; link.target = '_blank';"
            "document.body.appendChild(link); link.click();"
            "fetch('/ping').then(() => report({kind: 'alive', path: location.pathname}));")
        self.assertEqual(self.report("alive")["path"], "/dashboard")
        self.assert_nothing_opened(wid)

    def test_a_real_click_on_a_blank_target_link_opens_nothing(self):
        # A user's click carries a gesture, so the engine itself asks for the new window.
        wid = self.start(
            "const link = document.createElement('a');"
            "link.href = '/popup'; link.target = '_blank'; link.textContent = 'open';"
            "link.addEventListener('click', () => setTimeout(() =>"
            "  fetch('/ping').then(() => report({kind: 'clicked'}))));"
            "document.body.appendChild(link); report({kind: 'ready'});",
            style="html, body { margin: 0; height: 100%; } a { display: block; height: 100%; }")
        self.report("ready")
        x, y, width, height = harness.client_geometry(display, wid)
        subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1"],
                       env=display.env, check=True, timeout=10)
        self.report("clicked")
        self.assertNotIn("/popup", self.dashboard.requested_paths)
        self.assert_nothing_opened(wid)


class Navigation(PageTest):
    def test_plain_link_navigates_the_main_view(self):
        self.dashboard.pages["/second"] = html(
            "report({kind: 'second', path: location.pathname});")
        self.start("const link = document.createElement('a'); link.href = '/second';"
                   "document.body.appendChild(link); link.click();")
        self.assertEqual(self.report("second")["path"], "/second")


class PageClose(PageTest):
    def test_window_close_removes_the_view_but_keeps_window_and_process(self):
        # The page closes itself once the test answers /go, after it has seen the page.
        go = self.dashboard.hold("/go")
        self.addCleanup(go.set)
        self.dashboard.pages["/go"] = ("text/plain", "go")
        wid = self.start("report({kind: 'ready'}).then(() => fetch('/go'))"
                         "  .then(() => window.close());",
                         style="html, body { margin: 0; height: 100%%; background: %s; }"
                         % PAGE_GREEN)
        self.report("ready")
        x, y, width, height = harness.client_geometry(display, wid)
        centre = (x + width // 2, y + height // 2)
        harness.wait_pixel(display, *centre, PAGE_GREEN)
        go.set()
        harness.wait_pixel(display, *centre, BACKGROUND)
        self.assertIn(wid, self.app.windows())
        self.assertTrue(self.app.running())


if __name__ == "__main__":
    unittest.main()
