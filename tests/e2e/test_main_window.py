"""The main window as the desktop sees it: size, placement, first paint and closing."""

import unittest

import harness
from program_test import shared_display

WIDTH, HEIGHT = 1320, 860
BACKGROUND = "#0E0F16"
WHITE = "#FFFFFF"

# A dashboard that only says it has loaded.
LOADED_PAGE = ("text/html; charset=utf-8",
               "<!doctype html><script>%s\nreport({kind: 'loaded'});</script>" % harness.REPORT_JS)

# One display for every test of the module, stopped when the run ends.
display = shared_display()


class MainWindowTest(unittest.TestCase):
    def setUp(self):
        self.dashboard = harness.Dashboard()
        self.addCleanup(self.dashboard.close)
        self.dashboard.pages["/dashboard"] = LOADED_PAGE

    def start_app(self):
        """The program, its window id; both are torn down with the test."""
        app = harness.App(display)
        self.addCleanup(app.close)
        return app, app.wait_window()

    def wait_loaded(self, app):
        try:
            self.dashboard.wait_report(lambda r: r.get("kind") == "loaded")
        except AssertionError as error:
            raise AssertionError("%s\nprogram stderr:\n%s" % (error, app.stderr_text()[-4000:]))


class Placement(MainWindowTest):
    def test_client_area_has_its_size_and_the_frame_is_centred_in_the_work_area(self):
        app, wid = self.start_app()
        left, right, top, bottom = harness.frame_extents(display, wid)
        wa_x, wa_y, wa_w, wa_h = harness.work_area(display)
        # The bottom edge of the frame is left out of the vertical centring.
        frame_x = (wa_w - (WIDTH + left + right)) // 2 + wa_x
        frame_y = (wa_h - (HEIGHT + top)) // 2 + wa_y
        expected = (frame_x + left, frame_y + top, WIDTH, HEIGHT)
        seen = []

        def placed():
            seen.append(harness.client_geometry(display, wid))
            return seen[-1] == expected
        try:
            harness.wait_until(placed, 10, "client geometry %r" % (expected,))
        except AssertionError as error:
            raise AssertionError("%s; last seen %r (frame extents %r, work area %r)"
                                 % (error, seen[-1], (left, right, top, bottom),
                                    (wa_x, wa_y, wa_w, wa_h)))
        self.assertEqual(harness.min_size_hint(display, wid), (940, 620))


class FirstPaint(MainWindowTest):
    def test_client_area_shows_the_background_while_the_dashboard_is_pending(self):
        release = self.dashboard.hold("/dashboard")
        self.addCleanup(release.set)
        app, wid = self.start_app()
        x, y, width, height = harness.client_geometry(display, wid)

        def background(colour):
            if colour == WHITE:
                raise AssertionError("client area flashed white before the dashboard painted")
            return colour == BACKGROUND
        harness.wait_pixel(display, x + width // 2, y + height // 2, background)
        # A slow dashboard still arrives once it is answered.
        release.set()
        self.wait_loaded(app)


class Closing(MainWindowTest):
    def test_closing_through_the_window_manager_exits_with_status_zero(self):
        app, wid = self.start_app()
        self.wait_loaded(app)
        harness.close_window(display, wid)
        self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
