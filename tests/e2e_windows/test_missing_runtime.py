"""The Windows program where no WebView2 runtime can be found (none registered, no loader
beside it): its main window, the dialog that says so, and how start-up ends."""

import unittest

from windows_test import (DIALOG_CONTENT, DIALOG_TITLE, DOWNLOAD_PAGE, FATAL_LINE, MAIN_TITLE,
                          WindowsProgramTest, harness)

WIDTH, HEIGHT = 1320, 860
BACKGROUND = "#0E0F16"


def saturated_points(shot, spread=96):
    """(x, y) of every pixel whose channels lie far apart: colour, not black, grey or white."""
    points = []
    for y in range(shot.height):
        for x in range(shot.width):
            offset = 3 * (y * shot.width + x)
            channels = shot.rgb[offset:offset + 3]
            if max(channels) - min(channels) > spread:
                points.append((x, y))
    return points


class MainWindow(WindowsProgramTest):
    def test_window_is_centred_in_the_work_area_at_its_size_on_the_dark_background(self):
        app = self.start()
        wid = app.wait_window()
        window, _ = self.read_window(MAIN_TITLE)
        left, top, right, bottom = window["rect"]
        c_left, c_top, c_right, c_bottom = window["client"]
        self.assertEqual((c_right - c_left, c_bottom - c_top), (WIDTH, HEIGHT))
        # Centred in the work area counting the frame's width and its top, not its bottom edge.
        wa_x, wa_y, wa_w, wa_h = harness.work_area(self.display)
        counted = (right - left, c_bottom - top)
        self.assertEqual((left, top), (wa_x + (wa_w - counted[0]) // 2, wa_y + (wa_h - counted[1]) // 2),
                         window)
        # What the screen shows of the client area is where the program put it, at its size.
        harness.wait_until(lambda: harness.client_geometry(self.display, wid)
                           == (c_left, c_top, WIDTH, HEIGHT), 10,
                           "the X client window at %r" % (window["client"],))
        # Away from the middle, where the dialog stands.
        for x, y in ((c_left + 2, c_top + 2), (c_left + WIDTH // 4, c_top + HEIGHT // 4),
                     (c_right - 3, c_bottom - 3)):
            harness.wait_pixel(self.display, x, y, BACKGROUND)


class MissingRuntimeDialog(WindowsProgramTest):
    def open_dialog(self):
        self.start()
        return self.read_window(DIALOG_TITLE)

    def test_dialog_says_what_is_missing_with_a_link_an_error_icon_and_one_ok_button(self):
        window, children = self.open_dialog()
        self.assertEqual(window["class"], "#32770")
        visible = [child for child in children if child["visible"]]
        # With hyperlinks enabled the content is a link control holding the anchor markup.
        self.assertEqual([(c["class"], c["text"]) for c in visible if c["text"] == DIALOG_CONTENT],
                         [("SysLink", DIALOG_CONTENT)])
        buttons = [(c["text"], c["id"]) for c in visible if c["class"] == "Button"]
        self.assertEqual(buttons, [("OK", 1)])
        icons = [c for c in visible if c["class"] == "Static" and c["text"] == ""]
        self.assertEqual(len(icons), 1, visible)
        left, top, right, bottom = icons[0]["rect"]
        # The error icon is the red one (warning is yellow, information blue).
        shot = harness.wait_screenshot(
            self.display, (left, top, right - left, bottom - top),
            lambda s: s.count("#FF0000", tolerance=100) > s.width * s.height // 4,
            timeout=10, message="a mostly red icon in the dialog")
        self.assertLess(shot.count("#0000FF", tolerance=100), shot.width * shot.height // 20)
        # The program reported the missing runtime when it started.
        self.assertIn("no WebView2 runtime is installed", self.stderr_lines())

    def test_link_opens_the_download_page_through_the_desktop_and_the_dialog_stays(self):
        _, children = self.open_dialog()
        link = next(c for c in children if c["class"] == "SysLink")
        left, top, right, bottom = link["rect"]
        # The link is the coloured text of the content.
        shot = harness.wait_screenshot(self.display, (left, top, right - left, bottom - top),
                                       saturated_points, timeout=10, message="the link's colour")
        x, y = saturated_points(shot)[0]
        self.xdotool("mousemove", "--sync", left + x, top + y, "click", 1)
        harness.wait_until(lambda: any(DOWNLOAD_PAGE in line for line in self.app.external_opens()),
                           30, "the download page handed to the desktop's opener")
        self.assertTrue(self.app.running())
        self.read_window(DIALOG_TITLE, wait=0)
        self.assertNotIn(FATAL_LINE, self.app.stderr_text())


class EndOfStartUp(WindowsProgramTest):
    def test_return_presses_ok_the_main_window_goes_and_the_program_exits_with_status_one(self):
        app = self.start()
        app.wait_window()
        self.read_window(DIALOG_TITLE)
        harness.wait_until(lambda: self.focused_title() == DIALOG_TITLE, 10, "the dialog to have the focus")
        self.xdotool("key", "Return")
        harness.wait_until(lambda: not app.windows(), 30, "the dialog and the main window to go")
        self.assertEqual(app.wait_exit(30), 1)
        self.assertEqual(self.stderr_lines()[-1:], [FATAL_LINE], self.stderr_lines())


if __name__ == "__main__":
    unittest.main()
