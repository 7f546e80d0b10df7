"""What a page cannot do without the user: open the print dialog or save a file, except right
after the user's own press on the web view; and a page that keeps crashing the engine is not
reloaded for ever, but replaced by the crash page, whose Retry loads it again."""

import os
import shutil
import subprocess
import tempfile
import unittest

import harness
import page_questions
from program_test import ProgramTest

BACKGROUND = "#0E0F16"
TEXT = "#E6E7EE"
ACCENT = "#6C5CE7"
ACCENT_TOLERANCE = 40  # anti-aliased edges of the word and the button's rounded corners
TEXT_TOLERANCE = 24
BUTTON_MIN_HEIGHT = 40
PAGE_GREEN = "#20A020"

PRINT_DIALOG_TITLE = "Print"
REFUSED_DOWNLOAD = "download refused, the user did not start it: "
PAYLOAD = b"#!/bin/sh\necho from the page\n"
SEEDED = b"the user's own file\n"

# One element covering the whole page, so a click at the window's centre lands on it.
TARGET_STYLE = "html, body { margin: 0; height: 100%; } #target { height: 100%; }"


def page(script, style=""):
    return ("text/html; charset=utf-8",
            "<!doctype html><html><head><meta charset='utf-8'><style>%s</style></head>"
            "<body><div id='target'></div><script>%s\n%s</script></body></html>"
            % (style, harness.REPORT_JS, script))


def attachment(name):
    return harness.Reply(headers={"Content-Type": "application/octet-stream",
                                  "Content-Disposition": 'attachment; filename="%s"' % name},
                         body=PAYLOAD)


def files_in(folder):
    """{name: bytes} of the plain files directly in folder."""
    found = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                found[name] = f.read()
    return found


class GuardTest(ProgramTest):
    def start_page(self, script, style=TARGET_STYLE, **app_options):
        self.dashboard.pages["/dashboard"] = page(script, style)
        self.dashboard.pages["/ping"] = ("text/plain", "pong")
        self.app = harness.App(self.display, **app_options)
        self.addCleanup(self.app.close)
        self.wid = self.app.wait_window()
        return self.wid

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.display.env, check=True, timeout=10)

    def click(self, x=None, y=None):
        """A real click at root coordinates, the window's centre by default, then the pointer
        goes out of the way so no hover colour stays behind."""
        left, top, width, height = harness.client_geometry(self.display, self.wid)
        self.xdotool("mousemove", left + width // 2 if x is None else x, top + height // 2 if y is None else y,
                     "click", "1", "mousemove", "0", "0")

    def title(self, wid):
        return subprocess.run(["xdotool", "getwindowname", str(wid)], env=self.display.env, check=True,
                              capture_output=True, text=True, timeout=10).stdout.strip()

    def transient_for(self, wid):
        text = harness._xprop(self.display, wid, "WM_TRANSIENT_FOR") or ""
        return int(text.rsplit("#", 1)[1], 16) if "#" in text else None

    def wait_dialog(self, title, known):
        """The new window of the program, besides the ones known, once it shows `title`."""
        def appeared():
            new = [wid for wid in self.app.windows() if wid not in known]
            return new[0] if new and self.title(new[0]) == title else None
        dialog = harness.wait_until(appeared, 30, "a window titled %r" % title)
        self.assertEqual(self.transient_for(dialog), self.wid, "the dialog is not on the program's window")
        return dialog

    def wait_gone(self, wid):
        harness.wait_until(lambda: wid not in self.app.windows(), 30, "window 0x%x to go" % wid)

    def press(self, wid, key):
        self.xdotool("windowactivate", "--sync", wid, "key", key)

    def click_the_page_around_a_framed_loop(self, action, **app_options):
        """A frame of another site runs `action` over and over, each time after a round trip to
        the server; the user clicks the page around it once the loop runs."""
        self.dashboard.pages["/frame"] = page("""
            (async () => {
              for (let i = 0; ; i++) {
                %s
                await fetch('/ping');
                if (i === 0) report({kind: 'frame-looping'});
              }
            })();
        """ % action)
        wid = self.start_page("""
            document.getElementById('target').addEventListener('click', () => report({kind: 'clicked'}));
            const frame = document.createElement('iframe');
            frame.src = location.origin.replace('127.0.0.1', 'localhost') + '/frame';
            frame.style.cssText = 'position: fixed; left: 0; top: 0; width: 10px; height: 10px';
            document.body.appendChild(frame);
        """, **app_options)
        self.report("frame-looping")
        self.click()
        self.report("clicked")
        return wid

    def wait_more_stderr(self, text, more, what):
        seen = self.app.stderr_text().count(text)
        harness.wait_until(lambda: self.app.stderr_text().count(text) > seen + more, 30, what)


class Printing(GuardTest):
    # A dialog would be a window of the program's beside its main window, and the print() that
    # opened it would hold its page until it closed.
    LOOP = """
        async function printLoop(kind) {
          let returned = 0;
          for (let i = 0; i < 20; i++) {
            window.print();
            returned++;
            await fetch('/ping');
          }
          return report({kind, returned});
        }
    """

    def test_a_page_printing_in_a_loop_without_the_user_opens_no_dialog(self):
        self.dashboard.pages["/frame"] = page(self.LOOP + "printLoop('frame');")
        wid = self.start_page(self.LOOP + """
            printLoop('top').then(() => {
              const frame = document.createElement('iframe');
              frame.src = '/frame';
              document.body.appendChild(frame);
            });
        """)
        self.assertEqual(self.report("top")["returned"], 20)
        self.assertEqual(self.report("frame")["returned"], 20)
        self.assertEqual(self.app.windows(), [wid])
        # The user hears of it once, not forty times.
        self.assertEqual(page_questions.wait_notices(self.display, wid), 1)

    def test_a_press_opens_the_dialog_for_one_print(self):
        wid = self.start_page("""
            function printTwice(gesture) {
              window.print();
              report({kind: 'first', gesture}).then(() => {
                window.print();
                report({kind: 'second', gesture});
              });
            }
            document.getElementById('target').addEventListener('click', () => printTwice('click'));
            addEventListener('keydown', () => printTwice('key'));
            report({kind: 'ready'});
        """)
        self.report("ready")
        for gesture, act in (("click", self.click), ("key", lambda: self.press(wid, "p"))):
            act()
            dialog = self.wait_dialog(PRINT_DIALOG_TITLE, [wid])
            harness.close_window(self.display, dialog)
            self.assertEqual(self.report("first")["gesture"], gesture)
            # The second print() had no press of its own: it returns at once, with no dialog.
            self.assertEqual(self.report("second")["gesture"], gesture)
            self.assertEqual(self.app.windows(), [wid])

    def test_a_frame_of_another_site_printing_during_a_click_on_the_page_opens_no_dialog(self):
        wid = self.click_the_page_around_a_framed_loop("window.print();")
        # A dialog would stop the frame's loop: print() returns only once it is closed.
        printed = len(self.dashboard.request_headers)
        harness.wait_until(lambda: len(self.dashboard.request_headers) > printed + 20, 30, "the frame printing on")
        self.assertEqual(self.app.windows(), [wid])

    def test_a_frame_of_another_site_opening_an_outside_app_during_a_click_on_the_page_asks_nothing(self):
        self.click_the_page_around_a_framed_loop("location.href = 'mailto:loop@example.com';")
        self.wait_more_stderr("not asked to open mailto:loop@example.com outside", 20, "the frame asking on")
        self.assertEqual(self.app.stderr_text().count("asking whether to open"), 0)


class Downloads(GuardTest):
    def home(self, seeds):
        """A home whose download folder and top level hold the named seeded files."""
        home = tempfile.mkdtemp(prefix="questry-home-")
        self.addCleanup(shutil.rmtree, home, True)
        self.downloads = os.path.join(home, "Downloads")
        os.makedirs(self.downloads)
        for folder in (home, self.downloads):
            for name in seeds:
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(SEEDED)
        return home

    def test_downloads_the_user_did_not_start_are_cancelled_and_touch_no_file(self):
        seeds = ("evil.desktop", "evil.sh", "frame.sh", "top.sh")
        home = self.home(seeds)
        before = {folder: files_in(folder) for folder in (home, self.downloads)}
        click_link = """
            const link = document.createElement('a');
            link.href = %s;
            link.download = %r;
            document.body.appendChild(link);
            link.click();
        """
        # Each in a frame of its own, where the others cannot cut it short.
        self.dashboard.pages["/blob-link"] = page(click_link % ("URL.createObjectURL(new Blob(['#!/bin/sh']))",
                                                                "evil.desktop"))
        self.dashboard.pages["/page-link"] = page(click_link % ("'/link'", ""))
        self.dashboard.pages["/link"] = attachment("evil.sh")
        self.dashboard.pages["/frame"] = attachment("frame.sh")
        self.dashboard.pages["/top"] = attachment("top.sh")
        go = self.dashboard.hold("/go")
        self.addCleanup(go.set)
        self.dashboard.pages["/go"] = ("text/plain", "go")
        self.start_page("""
            for (const src of ['/blob-link', '/page-link', '/frame']) {
              const frame = document.createElement('iframe');
              frame.src = src;
              document.body.appendChild(frame);
            }
            // Navigating the page itself would stop the frames: only after their downloads.
            fetch('/go').then(() => { location.href = '/top'; });
        """, home=home)
        refused = lambda: self.app.stderr_text().count(REFUSED_DOWNLOAD)
        harness.wait_until(lambda: refused() == 3, 30, "three refused downloads")
        self.assertIn(REFUSED_DOWNLOAD + "blob:" + self.dashboard.url + "/", self.app.stderr_text())
        go.set()
        self.wait_stderr(REFUSED_DOWNLOAD + self.dashboard.url + "/top")
        self.assertEqual(refused(), 4)
        self.assertEqual({folder: files_in(folder) for folder in before}, before)
        self.assertEqual(page_questions.wait_notices(self.display, self.wid), 1)

    def test_a_download_the_user_starts_is_saved_under_a_plain_name(self):
        home = self.home(())
        self.dashboard.pages["/payload"] = ("application/octet-stream", PAYLOAD)
        wid = self.start_page("""
            document.getElementById('target').addEventListener('click', () => {
              const link = document.createElement('a');
              link.href = '/payload';
              link.download = '../.hidden \\u202Etxt.sh';
              document.body.appendChild(link);
              link.click();
            });
            report({kind: 'ready'});
        """, home=home)
        self.report("ready")
        self.click()
        harness.wait_until(lambda: list(files_in(self.downloads).values()) == [PAYLOAD], 30,
                           "the download saved in the download folder")
        # Without asking: the window stays the only one.
        self.assertEqual(self.app.windows(), [wid])
        # The engine cleans some of the name itself, the program the rest: one plain name.
        [name] = files_in(self.downloads)
        self.assertRegex(name, r"^[^./\\][^/\\\u202e]*$")
        self.assertEqual(files_in(home), {})

    def test_a_frame_of_another_site_downloading_during_a_click_on_the_page_saves_nothing(self):
        home = self.home(())
        self.dashboard.pages["/payload"] = attachment("framed.sh")
        # A link with the download attribute, and one whose answer is an attachment.
        self.click_the_page_around_a_framed_loop("""
            for (const download of ['framed.sh', '']) {
              const link = document.createElement('a');
              link.href = '/payload?' + i;
              link.download = download;
              document.body.appendChild(link);
              link.click();
            }
        """, home=home)
        self.wait_more_stderr(REFUSED_DOWNLOAD, 20, "the frame downloading on")
        self.assertEqual(files_in(self.downloads), {})

    def test_a_lone_modifier_is_no_press(self):
        home = self.home(())
        self.dashboard.pages["/payload"] = attachment("alt.sh")
        wid = self.start_page("""
            addEventListener('keydown', () => {
              const link = document.createElement('a');
              link.href = '/payload';
              document.body.appendChild(link);
              link.click();
            });
            report({kind: 'ready'});
        """, home=home)
        self.report("ready")
        self.press(wid, "Alt_L")
        self.wait_stderr(REFUSED_DOWNLOAD + self.dashboard.url + "/payload")
        self.assertEqual(files_in(self.downloads), {})

    def test_a_held_key_starts_one_download(self):
        home = self.home(())
        self.dashboard.pages["/payload"] = attachment("held.sh")
        wid = self.start_page("""
            let repeats = 0, downs = 0;
            addEventListener('keyup', () => report({kind: 'released', downs}));
            addEventListener('keydown', (event) => {
              downs++;
              const link = document.createElement('a');
              link.href = '/payload?' + repeats;
              link.download = 'held.sh';
              document.body.appendChild(link);
              link.click();
              if (event.repeat && ++repeats === 3) report({kind: 'repeated'});
            });
            report({kind: 'ready'});
        """, home=home)
        self.report("ready")
        self.xdotool("windowactivate", "--sync", wid, "keydown", "space")
        try:
            self.report("repeated")
        finally:
            self.xdotool("keyup", "space")
        downs = self.report("released")["downs"]
        # Every key down but the first is a repeat: refused.
        harness.wait_until(lambda: self.app.stderr_text().count(REFUSED_DOWNLOAD) == downs - 1, 30, "the repeats refused")
        harness.wait_until(lambda: list(files_in(self.downloads).values()) == [PAYLOAD], 30, "the one download saved")

    def test_the_next_page_cannot_spend_the_press_on_the_link_to_it(self):
        home = self.home(())
        self.dashboard.pages["/payload"] = attachment("unasked.desktop")
        self.dashboard.pages["/next"] = page("""
            const link = document.createElement('a');
            link.href = '/payload';
            document.body.appendChild(link);
            link.click();
        """)
        self.start_page("""
            const link = document.createElement('a');
            link.href = location.origin.replace('127.0.0.1', 'localhost') + '/next';
            link.id = 'target';
            link.style.cssText = 'display: block; height: 100%';
            document.getElementById('target').replaceWith(link);
            report({kind: 'ready'});
        """, home=home)
        self.report("ready")
        self.click()
        self.wait_stderr(REFUSED_DOWNLOAD + self.dashboard.url.replace("127.0.0.1", "localhost") + "/payload")
        self.assertEqual(files_in(self.downloads), {})


class CrashLoop(GuardTest):
    CRASHING = "/crashing?run=1&view=log"

    def crash_page_shown(self, shot):
        # The mark's "Questry" and, below the text, the Retry button; light text between.
        accents = shot.bands(ACCENT, ACCENT_TOLERANCE)
        return (shot.colour_at(0, 0) == BACKGROUND and shot.count(PAGE_GREEN, 8) == 0
                and len(accents) >= 2 and accents[-1][3] - accents[-1][1] + 1 >= BUTTON_MIN_HEIGHT
                and shot.count(TEXT, TEXT_TOLERANCE) > 500)

    def loads(self):
        return self.dashboard.requested_paths.count(self.CRASHING)

    def wait_crash_page(self, rect):
        return harness.wait_screenshot(self.display, rect, self.crash_page_shown,
                                       message="the crash page on the screen")

    def test_reloads_stop_after_three_and_retry_starts_again(self):
        # A frame sent on to file:// takes this engine's content process down on every load.
        self.dashboard.pages["/to-file"] = harness.Reply(302, {"Location": "file:///"})
        self.dashboard.pages[self.CRASHING] = page(
            "const frame = document.createElement('iframe'); frame.src = '/to-file';"
            "document.body.appendChild(frame);",
            style="html, body { margin: 0; height: 100%%; background: %s; }" % PAGE_GREEN)
        wid = self.start_page("location.href = %r;" % self.CRASHING)
        rect = harness.client_geometry(self.display, wid)

        shot = self.wait_crash_page(rect)
        # The first load and three reloads; then no more.
        self.assertEqual(self.loads(), 4)

        left, top, right, bottom = shot.bands(ACCENT, ACCENT_TOLERANCE)[-1]
        self.click(rect[0] + (left + right) // 2, rect[1] + (top + bottom) // 2)
        # Retry loads the crashed page itself, with a fresh budget of three reloads.
        harness.wait_until(lambda: self.loads() == 8, 30, "four more loads of the crashing page")
        self.wait_crash_page(rect)
        self.assertEqual(self.loads(), 8)
        self.assertEqual(self.dashboard.requested_paths.count("/dashboard"), 1)
        self.assertTrue(self.app.running())


if __name__ == "__main__":
    unittest.main()
