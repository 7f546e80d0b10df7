"""The browser's keys around the page: reload, hard reload, back and forward (keys and mouse
buttons), find in page, print, undo and redo in a field. Each goes to the page first: a key
the page handles stays the page's."""

import subprocess
import unittest

import harness
from program_test import ProgramTest

PRINT_DIALOG_TITLE = "Print"
BAR_BACKGROUND = "#1A1C27"
FIND_HIGHLIGHT = "#FFFF00"
BAR_STRIP_HEIGHT = 80
# Keys the page lets be until F2 asks it to handle every key, and again after a second F2.
HANDLING_TOGGLE = "F2"

# The same page at /dashboard and /next: a block for the find highlight to show on, two
# matches to step between, a field, and a link covering the lower half.
PAGE = """<!doctype html><html><head><meta charset='utf-8'><style>
  html, body { margin: 0; height: 100%%; background: #FFFFFF; }
  p { margin: 0; padding: 8px 20px; font: 32px sans-serif; color: #000000; }
  #next { display: block; position: absolute; left: 0; right: 0; bottom: 0; height: 50%%; }
</style></head><body>
<p id='first'>needle</p><p id='second'>needle</p>
<input id='field'>
<a id='next' href='/next'></a>
<script>%s
const loads = Number(sessionStorage.getItem(location.pathname) || 0) + 1;
sessionStorage.setItem(location.pathname, loads);
let handling = false;
addEventListener('pageshow', () => report({kind: 'shown', path: location.pathname, loads, history: history.length}));
addEventListener('keydown', (event) => {
  if (event.key === '%s') {
    event.preventDefault();
    handling = !handling;
    return report({kind: 'handling', handling, value: field.value});
  }
  if (!handling || ['Control', 'Shift', 'Alt'].includes(event.key)) return;
  event.preventDefault();
  report({kind: 'handled', key: event.key, value: field.value});
});
field.addEventListener('input', () => report({kind: 'value', value: field.value}));
document.addEventListener('selectionchange', () => {
  const selection = getSelection();
  if (selection.rangeCount && !selection.isCollapsed) {
    report({kind: 'selected', text: selection.toString(), in: selection.anchorNode.parentElement.id});
  }
});
field.focus();
</script></body></html>""" % (harness.REPORT_JS, HANDLING_TOGGLE)


class BrowserKeysTest(ProgramTest):
    def setUp(self):
        super().setUp()
        for path in ("/dashboard", "/next"):
            self.dashboard.pages[path] = ("text/html; charset=utf-8", PAGE)

    def start_page(self):
        self.app = harness.App(self.display)
        self.addCleanup(self.app.close)
        self.wid = self.app.wait_window()
        return self.shown("/dashboard", 1)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.display.env, check=True, timeout=10)

    def press(self, key):
        self.xdotool("windowactivate", "--sync", self.wid, "key", key)

    def shown(self, path, loads=None):
        """The report of the next document shown (loaded or back from the cache) at path."""
        report = self.report("shown")
        self.assertEqual(report["path"], path)
        if loads is not None:
            self.assertEqual(report["loads"], loads)
        return report

    def follow_link(self):
        """A real click on the link to /next."""
        left, top, width, height = harness.client_geometry(self.display, self.wid)
        self.xdotool("mousemove", left + width // 2, top + height * 3 // 4, "click", "1", "mousemove", 0, 0)
        return self.shown("/next", 1)

    def top_strip(self):
        left, top, width, _ = harness.client_geometry(self.display, self.wid)
        return harness.screenshot(self.display, left, top, width, BAR_STRIP_HEIGHT)

    def wait_strip(self, predicate, message):
        left, top, width, _ = harness.client_geometry(self.display, self.wid)
        return harness.wait_screenshot(self.display, (left, top, width, BAR_STRIP_HEIGHT), predicate,
                                       message=message)

    def selected_after(self, match, *typing):
        """Types with xdotool and waits for a report, after that, of the match now selected."""
        start = len(self.dashboard.reports)
        self.xdotool("windowactivate", "--sync", self.wid, *typing)
        wanted = {"kind": "selected", "text": "needle", "in": match}
        harness.wait_until(lambda: wanted in self.dashboard.reports[start:], 30,
                           "%r to select the match in #%s" % (typing, match))

    def page_requests(self, path):
        return [headers for requested, headers in self.dashboard.request_headers if requested == path]


class Keys(BrowserKeysTest):
    def test_reload_keys_reload_the_page_and_the_hard_ones_bypass_the_cache(self):
        self.start_page()
        cases = (("F5", False), ("ctrl+r", False), ("ctrl+shift+r", True), ("ctrl+F5", True))
        for loads, (key, hard) in enumerate(cases, start=2):
            with self.subTest(key=key):
                self.press(key)
                self.shown("/dashboard", loads)
                headers = self.page_requests("/dashboard")[-1]
                self.assertEqual(headers.get("Cache-Control") == "no-cache", hard, dict(headers))
                self.assertEqual(headers.get("Pragma") == "no-cache", hard, dict(headers))
        self.assertEqual(len(self.page_requests("/dashboard")), 1 + len(cases))

    def test_back_and_forward_keys_and_mouse_buttons_move_through_the_history(self):
        self.start_page()
        self.follow_link()
        left, top, width, _ = harness.client_geometry(self.display, self.wid)
        over_page = ("mousemove", left + width // 2, top + BAR_STRIP_HEIGHT)
        cases = (("alt+Left", ("key", "alt+Left"), "/dashboard"), ("alt+Right", ("key", "alt+Right"), "/next"),
                 ("back button", over_page + ("click", 8), "/dashboard"),
                 ("forward button", over_page + ("click", 9), "/next"))
        for name, action, path in cases:
            with self.subTest(name):
                self.xdotool("windowactivate", "--sync", self.wid, *action)
                # The same two entries: moving, not navigating anew.
                self.assertEqual(self.shown(path)["history"], 2)

    def test_find_bar_searches_steps_through_matches_and_closes_clearing_the_highlight(self):
        self.start_page()
        self.assertEqual(self.top_strip().count(BAR_BACKGROUND), 0)
        self.press("ctrl+f")
        self.wait_strip(lambda shot: shot.count(BAR_BACKGROUND) > 1000, "the find bar over the page")
        self.selected_after("first", "type", "needle")
        self.wait_strip(lambda shot: shot.count(FIND_HIGHLIGHT) > 0, "the matches highlighted")
        for key, match in (("Return", "second"), ("shift+Return", "first"), ("F3", "second"), ("shift+F3", "first")):
            with self.subTest(key=key):
                self.selected_after(match, "key", key)
        self.press("Escape")
        self.wait_strip(lambda shot: shot.count(BAR_BACKGROUND) == 0 and shot.count(FIND_HIGHLIGHT) == 0,
                        "the bar gone and the highlight cleared")
        # The keyboard is back in the page.
        self.press(HANDLING_TOGGLE)
        self.assertTrue(self.report("handling")["handling"])

    def test_print_key_opens_the_print_dialog(self):
        self.start_page()
        self.press("ctrl+p")
        dialog = harness.wait_until(lambda: [w for w in self.app.windows() if w != self.wid], 30,
                                    "the print dialog")[0]
        title = subprocess.run(["xdotool", "getwindowname", str(dialog)], env=self.display.env, check=True,
                               capture_output=True, text=True, timeout=10).stdout.strip()
        self.assertEqual(title, PRINT_DIALOG_TITLE)
        harness.close_window(self.display, dialog)
        harness.wait_until(lambda: self.app.windows() == [self.wid], 30, "the print dialog to go")

    def test_undo_and_redo_keys_edit_the_focused_field(self):
        self.start_page()
        self.xdotool("type", "abc")
        harness.wait_until(lambda: self.report("value")["value"] == "abc", 30, "the typed text in the field")
        for key, value in (("ctrl+z", ""), ("ctrl+shift+z", "abc"), ("ctrl+z", ""), ("ctrl+y", "abc")):
            with self.subTest(key=key):
                self.press(key)
                self.assertEqual(self.report("value")["value"], value)


class PageHandlesTheKeys(BrowserKeysTest):
    # The key pressed and the key the page sees.
    KEYS = (("F5", "F5"), ("ctrl+r", "r"), ("ctrl+shift+r", "R"), ("ctrl+F5", "F5"), ("alt+Left", "ArrowLeft"),
            ("alt+Right", "ArrowRight"), ("ctrl+f", "f"), ("F3", "F3"), ("shift+F3", "F3"), ("ctrl+p", "p"),
            ("ctrl+z", "z"), ("ctrl+shift+z", "Z"), ("ctrl+y", "y"), ("Escape", "Escape"))

    def test_a_key_the_page_handles_does_only_what_the_page_does(self):
        self.start_page()
        self.follow_link()
        # Two edits, the last one undone: both an undo and a redo would change the field.
        self.xdotool("type", "a")
        self.assertEqual(self.report("value")["value"], "a")
        self.xdotool("key", "Left", "End", "type", "b")
        self.assertEqual(self.report("value")["value"], "ab")
        self.press("ctrl+z")
        self.assertEqual(self.report("value")["value"], "a")
        self.press(HANDLING_TOGGLE)
        self.assertTrue(self.report("handling")["handling"])

        # Keys reach the page in order, after what the program did with the ones before: each
        # report shows the field as the key before left it.
        for key, seen in self.KEYS:
            with self.subTest(key=key):
                self.press(key)
                # A dialog or the find bar would take the keyboard: the page would not see it.
                handled = self.report("handled")
                self.assertEqual((handled["key"], handled["value"]), (seen, "a"))
        self.press(HANDLING_TOGGLE)
        handing_back = self.report("handling")
        self.assertEqual((handing_back["handling"], handing_back["value"]), (False, "a"))
        self.assertEqual(self.app.windows(), [self.wid])
        self.assertEqual(self.top_strip().count(BAR_BACKGROUND), 0)

        # One key left to the program: exactly one reload, of the same entry.
        self.press("F5")
        self.assertEqual(self.shown("/next", 2)["history"], 2)
        self.assertEqual(len(self.page_requests("/next")), 2)
        self.assertEqual(len(self.page_requests("/dashboard")), 1)


if __name__ == "__main__":
    unittest.main()
