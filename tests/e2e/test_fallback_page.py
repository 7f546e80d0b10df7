"""The app-local fallback page (questry://localhost/) while the machine is online: it sends the
window straight back to the dashboard and shows "Connecting…" until the dashboard answers."""

import os
import shutil
import tempfile
import unittest

import harness
from program_test import shared_display

BACKGROUND = "#0E0F16"
ACCENT = "#6C5CE7"
ACCENT_TOLERANCE = 40   # anti-aliased text and spinner edges are only near the accent
CENTRE_SLACK = 3        # pixels; text metrics round either way
SPINNER_FRAMES = 5      # back to back these span more than one 0.8 s turn
ONLINE = {"GIO_USE_NETWORK_MONITOR": "base"}  # whatever routes this machine has
PAINT_LIMIT = 20         # seconds: the fallback page's engine process may start slowly

# Each visit of the dashboard reports, waits for the test's go-ahead on /go?<visit>, then
# opens the fallback page.
PAGE = ("text/html; charset=utf-8",
        "<!doctype html><script>%s\n"
        "const visit = Number(sessionStorage.getItem('visits') || 0);"
        "sessionStorage.setItem('visits', visit + 1);"
        "report({kind: 'visit', visit: visit, path: location.pathname,"
        "        reducedMotion: matchMedia('(prefers-reduced-motion: reduce)').matches})"
        "  .then(() => fetch('/go?' + visit))"
        "  .then(() => { location.href = 'questry://localhost/'; });"
        "</script>" % harness.REPORT_JS)

# One display for every test of the module, stopped when the run ends.
display = shared_display()


def centred(box, width):
    return abs((box[0] + box[2] + 1) / 2 - width / 2) <= CENTRE_SLACK


def inside(inner, outer):
    return (outer[0] <= inner[0] and outer[1] <= inner[1]
            and inner[2] <= outer[2] and inner[3] <= outer[3])


def connecting_shown(shot):
    # The mark, the spinner, the heading and the line below it; the mark's "Questry" and the
    # spinner's top in the accent colour.
    return (len(shot.bands(BACKGROUND, invert=True)) >= 4
            and len(shot.bands(ACCENT, ACCENT_TOLERANCE)) >= 2)


class FallbackPage(unittest.TestCase):
    def launch(self, settings=None):
        """The dashboard and the program on it; returns the first visit's report.
        settings go into the [Settings] of GTK's settings.ini before the program starts."""
        self.dashboard = harness.Dashboard()
        self.addCleanup(self.dashboard.close)
        self.dashboard.pages["/dashboard"] = PAGE
        self.dashboard.pages["/go"] = ("text/plain", "go")
        self.go = [self.dashboard.hold("/go?%d" % visit) for visit in (0, 1)]
        home = tempfile.mkdtemp(prefix="questry-home-")
        self.addCleanup(shutil.rmtree, home, True)
        if settings:
            os.makedirs(os.path.join(home, ".config", "gtk-3.0"))
            with open(os.path.join(home, ".config", "gtk-3.0", "settings.ini"), "w") as f:
                f.write("[Settings]\n" + "".join("%s=%s\n" % item for item in settings.items()))
        self.app = harness.App(display, extra_env=ONLINE, home=home)
        self.addCleanup(self.app.close)
        self.wid = self.app.wait_window()
        return self.visit()

    def visit(self):
        try:
            return self.dashboard.wait_report(lambda r: r.get("kind") == "visit")
        except AssertionError as error:
            raise AssertionError("%s\nprogram stderr:\n%s" % (error, self.app.stderr_text()[-4000:]))

    def launch_on_fallback(self, settings=None):
        """The program showing the fallback page with its way back to the dashboard held.
        Returns the first visit's report, the client area's rectangle and a screenshot of it
        showing "Connecting…"."""
        first = self.launch(settings)
        release = self.dashboard.hold("/dashboard")
        # Answered while the program still runs, or the request would outlive it.
        self.addCleanup(release.set)
        self.go[0].set()
        harness.wait_until(lambda: self.dashboard.requested_paths.count("/dashboard") == 2,
                           20, "the fallback page to ask for the dashboard again")
        rect = harness.client_geometry(display, self.wid)
        return first, rect, harness.wait_screenshot(
            display, rect, connecting_shown, PAINT_LIMIT, '"Connecting…" on the screen')

    def test_sends_the_window_back_to_the_dashboard(self):
        self.launch()
        self.go[0].set()
        self.assertEqual(self.visit()["path"], "/dashboard")
        self.assertEqual(self.dashboard.requested_paths.count("/dashboard"), 2)

    def test_connecting_is_a_centred_column_on_the_background(self):
        _, (_x, _y, width, height), shot = self.launch_on_fallback()
        shot.save_png("/tmp/fallback-connecting.png")

        for corner in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)):
            self.assertEqual(shot.colour_at(*corner), BACKGROUND, corner)
        self.assertGreater(shot.count(BACKGROUND), 0.95 * width * height)
        lines = shot.bands(BACKGROUND, invert=True)
        for line in lines:
            self.assertTrue(centred(line, width), "%r is off the centre of %d" % (line, width))
        for accent in shot.bands(ACCENT, ACCENT_TOLERANCE):
            self.assertTrue(any(inside(accent, line) for line in lines),
                            "accent at %r is outside the column %r" % (accent, lines))

    def spinner_still(self, settings=None):
        """The first visit's report, and whether back-to-back screenshots of the spinner on
        the held fallback page stay the same."""
        first, (x, y, _w, _h), shot = self.launch_on_fallback(settings)
        # The spinner is the column's second line, under the mark.
        left, top, right, bottom = shot.bands(BACKGROUND, invert=True)[1]
        spinner = (x + left - 2, y + top - 2, right - left + 5, bottom - top + 5)
        frames = [harness.screenshot(display, *spinner).rgb]
        while len(frames) < SPINNER_FRAMES and frames[-1] == frames[0]:
            frames.append(harness.screenshot(display, *spinner).rgb)
        return first, frames[-1] == frames[0]

    def test_spinner_turns(self):
        first, still = self.spinner_still()
        self.assertIs(first["reducedMotion"], False)
        self.assertFalse(still, "the spinner stood still")

    def test_reduced_motion_keeps_the_spinner_still(self):
        first, still = self.spinner_still({"gtk-enable-animations": "false"})
        self.assertIs(first["reducedMotion"], True)
        self.assertTrue(still, "the spinner moved")


if __name__ == "__main__":
    unittest.main()
