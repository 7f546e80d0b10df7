"""Links to schemes the engine cannot show (mailto: here) never replace the page: the program
asks in a bar over the page, names the scheme and the site, and only when the user agrees hands
the link to the desktop's handler (the harness's recording stand-in). A page cannot ask without
the user having pressed something."""
import subprocess
import unittest

import harness
import page_questions
from program_test import ProgramTest

MAIL = "mailto:team@example.com?subject=Run%207"
UNASKED = "mailto:nobody@example.com"
PHONE = "tel:+441234567890"  # no application on the test desktop opens these
BAR = "#1A1C27"
OPEN = "#6C5CE7"
DONT_OPEN = "#2E2A4A"
BAR_REGION = 120  # rows from the top of the page in which the bar shows
MIN_SIZE = 20

# The page reports each 'still' once the test releases it: a page the link had replaced could not.
PAGE = r"""
function still(name) {
  return fetch('/still?' + name).then(() => report({kind: 'still', name, url: location.href}));
}
addEventListener('DOMContentLoaded', () => {
  document.body.style.cssText = 'margin:0;background:#FFFFFF';
  const centre = (href, top) => {
    const link = document.createElement('a');
    link.href = href;
    link.textContent = href;
    link.style.cssText = 'display:block;margin-top:' + top + 'px;height:150px;background:#204080';
    document.body.appendChild(link);
    const box = link.getBoundingClientRect();
    return {x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2)};
  };
  const mail = centre(%r, 250), phone = centre(%r, 50);
  for (const name of ['refuse', 'allow', 'unasked', 'unhandled']) still(name);
  fetch('/unasked').then(() => { location.href = %r; });
  report({kind: 'ready', mail, phone});
});
""" % (MAIL, PHONE, UNASKED)


def band_in(shot, colour, rows):
    """The first box of `colour` within the top `rows` rows big enough to be a bar or a button
    (not a stray pixel of anti-aliased text), or None."""
    boxes = [box for box in shot.bands(colour)
             if box[3] < rows and box[2] - box[0] >= MIN_SIZE and box[3] - box[1] >= MIN_SIZE]
    return boxes[0] if boxes else None


class ExternalSchemes(ProgramTest):
    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=self.display.env, check=True,
                       timeout=10)

    def page_still_there(self, name, release):
        release.set()
        seen = self.report("still")
        self.assertEqual((seen["name"], seen["url"]), (name, self.dashboard.url + "/dashboard"))

    def test_the_user_decides_whether_a_mailto_link_leaves_the_program(self):
        releases = {name: self.dashboard.hold("/still?" + name)
                    for name in ("refuse", "allow", "unasked", "unhandled")}
        go_unasked = self.dashboard.hold("/unasked")
        for event in (*releases.values(), go_unasked):
            self.addCleanup(event.set)
        self.dashboard.pages["/unasked"] = ("text/plain", "go")
        for name in releases:
            self.dashboard.pages["/still?" + name] = ("text/plain", "ok")
        wid = self.start(PAGE)
        links = self.report("ready")
        link = links["mail"]
        rect = harness.client_geometry(self.display, wid)
        x0, y0 = rect[0], rect[1]

        # The answer, the button's colour, and what the stand-in handler then saw.
        for answer, button_colour, opened in (("refuse", DONT_OPEN, []), ("allow", OPEN, ["x-www-browser " + MAIL])):
            with self.subTest(answer):
                self.click(x0 + link["x"], y0 + link["y"])
                self.wait_stderr("asking whether to open %s outside" % MAIL)
                shot = harness.wait_screenshot(
                    self.display, rect,
                    lambda s: band_in(s, BAR, BAR_REGION) and band_in(s, OPEN, BAR_REGION)
                    and band_in(s, DONT_OPEN, BAR_REGION), message="the question bar with both buttons")
                left, top, right, bottom = band_in(shot, button_colour, BAR_REGION)
                self.click(x0 + (left + right) // 2, y0 + (top + bottom) // 2)
                harness.wait_screenshot(self.display, rect, lambda s: not band_in(s, BAR, BAR_REGION),
                                        message="the bar gone after the answer")
                if opened:
                    harness.wait_until(lambda: self.app.external_opens(), 30, "the desktop handler to be started")
                self.page_still_there(answer, releases[answer])
                self.assertEqual(self.app.external_opens(), opened)

        # Of its own accord the page gets no question and opens nothing.
        go_unasked.set()
        self.wait_stderr("not asked to open %s outside, the user did not start it" % UNASKED)
        self.page_still_there("unasked", releases["unasked"])
        self.assertFalse(band_in(harness.screenshot(self.display, *rect), BAR, BAR_REGION))
        self.assertEqual(self.app.external_opens(), ["x-www-browser " + MAIL])

        # Nothing to open it with: the bar says so, and offers only to dismiss it.
        self.click(x0 + links["phone"]["x"], y0 + links["phone"]["y"])
        self.wait_stderr("asking whether to open %s outside" % PHONE)
        shot = harness.wait_screenshot(self.display, rect,
                                       lambda s: band_in(s, BAR, BAR_REGION) and band_in(s, DONT_OPEN, BAR_REGION),
                                       message="the notice bar")
        self.assertIsNone(band_in(shot, OPEN, BAR_REGION))
        left, top, right, bottom = band_in(shot, DONT_OPEN, BAR_REGION)
        self.click(x0 + (left + right) // 2, y0 + (top + bottom) // 2)
        harness.wait_screenshot(self.display, rect, lambda s: not band_in(s, BAR, BAR_REGION),
                                message="the notice bar gone")
        self.page_still_there("unhandled", releases["unhandled"])
        self.assertEqual(self.app.external_opens(), ["x-www-browser " + MAIL])

    def test_the_second_press_of_a_double_click_on_a_link_opens_nothing(self):
        # A link over the whole page: a press anywhere on it asks.
        wid = self.start("""addEventListener('DOMContentLoaded', () => {
          const link = document.createElement('a');
          link.href = %r;
          link.style.cssText = 'position:fixed;inset:0;background:#204080';
          document.body.appendChild(link);
          report({kind: 'ready'});
        });""" % MAIL)
        self.report("ready")
        left, top, width, height = harness.client_geometry(self.display, wid)
        page_questions.click(self.display, (left + width // 2, top + height // 2))
        refuse, open_button = page_questions.wait_question(self.display, wid)
        page_questions.click(self.display, refuse)
        page_questions.wait_no_question(self.display, wid)

        # The press that asks is made where "Open" then appears, and the user goes on pressing
        # there: neither the press as it appears nor one once it is active, without the pointer
        # moving onto it, opens anything.
        click = ["xdotool", "mousemove", str(open_button[0]), str(open_button[1]), "click", "1"]
        subprocess.run(click, env=self.display.env, check=True, timeout=10)
        page_questions.wait_question(self.display, wid)
        subprocess.run(["xdotool", "click", "1"], env=self.display.env, check=True, timeout=10)
        page_questions.wait_armed(self.display, open_button)
        subprocess.run(["xdotool", "click", "1"], env=self.display.env, check=True, timeout=10)
        # Then a deliberate click opens it, once: the presses before it opened nothing.
        subprocess.run(["xdotool", "mousemove", "0", "0"], env=self.display.env, check=True, timeout=10)
        page_questions.answer(self.display, wid, accept=True)
        harness.wait_until(lambda: self.app.external_opens(), 30, "the deliberate open")
        self.assertEqual(self.app.external_opens(), ["x-www-browser " + MAIL])
        self.assertEqual(self.app.stderr_text().count("asking whether to open %s outside" % MAIL), 2)


if __name__ == "__main__":
    unittest.main()
