"""Downloads the user starts: a new file under a free name in the download folder, never one
that replaces or removes a file already there; "Save … As…" from the context menu asks where;
a bar over the page shows progress, then Open and Show in folder; closing the window while a
download runs asks first."""

import base64
import hashlib
import os
import re
import shutil
import socket
import tempfile
import threading
import unittest

import harness
from test_page_guards import GuardTest, files_in

PAYLOAD = b"id,value\n1,42\n"
SEEDED = b"the user's own file\n"
BIG_SIZE = 50 * 1000 * 1000
BAR_BACKGROUND = "#1A1C27"
BAR_STRIP = 80  # the bottom of the page, where the bars are
LABEL = "#E6E7EE"  # a bar button's label; dimmer while the button is inactive
LABEL_TOLERANCE = 30
BUTTON = "#333333"  # the dark theme's buttons, a gradient around this
BUTTON_TOLERANCE = 4
# One blue pixel; its base64 ends in the tail the engine would name the file after.
PNG_BASE64 = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGNgYPgPAAEDAQAIicLsAAAAAElFTkSuQmCC"
PNG = base64.b64decode(PNG_BASE64)
MENU_TEXT = "#EEEEEC"  # the dark theme's menu text
MENU_TEXT_TOLERANCE = 40
SAVE_IMAGE_ENTRY = 1  # after "Open Image in New Window"
SAVE_LINK_ENTRY = 2  # after "Open Link" and "Open Link in New Window"
SAVE_DIALOG_TITLE = "Save File"
BAR = re.compile(r"^download bar: (.*?): (.*)$", re.M)


def attachment(name, body=PAYLOAD, pause=None):
    return harness.Reply(headers={"Content-Type": "application/octet-stream",
                                  "Content-Disposition": 'attachment; filename="%s"' % name},
                         body=body, pause=pause)


def big_body():
    # Not one repeated byte, so a chunk written twice or out of place shows.
    block = hashlib.sha256(b"questry").digest() * 4096
    return (block * (BIG_SIZE // len(block) + 1))[:BIG_SIZE]


class DownloadTest(GuardTest):
    def make_home(self, download_folder="Downloads", seeds=(), user_dirs=None):
        """A home with the download folder (relative to it, "" for none) holding the seeds; the
        user-dirs.dirs text, if given, is the desktop's record of its folders."""
        home = tempfile.mkdtemp(prefix="questry-home-")
        self.addCleanup(shutil.rmtree, home, True)
        self.folder = os.path.join(home, download_folder)
        os.makedirs(self.folder, exist_ok=True)
        for name, content in seeds:
            with open(os.path.join(self.folder, name), "wb") as f:
                f.write(content)
        if user_dirs is not None:
            os.makedirs(os.path.join(home, ".config"), exist_ok=True)
            with open(os.path.join(home, ".config", "user-dirs.dirs"), "w") as f:
                f.write(user_dirs)
        return home

    def start_downloads_page(self, home, path="/report.csv", **app_options):
        """The program on a page where each click downloads `path`."""
        self.start_page("""
            document.getElementById('target').addEventListener('click', () => {
              location.href = %r;
            });
            report({kind: 'ready'});
        """ % path, home=home, **app_options)
        self.report("ready")

    def bar_states(self):
        return BAR.findall(self.app.stderr_text())

    def wait_bar(self, predicate, message):
        """The first (name, state) line of the download bar that predicate accepts."""
        def seen():
            return next((line for line in self.bar_states() if predicate(*line)), None)
        try:
            return harness.wait_until(seen, 60, message)
        except AssertionError as error:
            raise AssertionError("%s; bar states: %r" % (error, self.bar_states()))

    def wait_done(self, count=1):
        def done():
            found = [state[len("done "):] for _, state in self.bar_states() if state.startswith("done ")]
            return found if len(found) >= count else None
        return harness.wait_until(done, 60, "%d finished downloads; bar states: %r" % (count, self.bar_states()))

    def bar_strip(self):
        left, top, width, height = harness.client_geometry(self.display, self.wid)
        return left, top + height - BAR_STRIP, width, BAR_STRIP

    def buttons(self, count):
        """Root coordinates of the centres of the bar's buttons, left to right, once it has `count`."""
        rect = self.bar_strip()
        found = []

        def centres(shot):
            rows = shot.bands(BUTTON, BUTTON_TOLERANCE)
            if not rows:
                return False
            # A row near the buttons' top edge, above their text.
            y = rows[0][1] + 2
            mask = shot.mask(BUTTON, BUTTON_TOLERANCE)[y * shot.width:(y + 1) * shot.width]
            runs = [m.span() for m in re.finditer(b"\x01{20,}", mask)]
            found[:] = [(rect[0] + (a + b) // 2, rect[1] + y + 8) for a, b in runs]
            return len(found) == count
        harness.wait_screenshot(self.display, rect, centres, message="%d buttons on the bar" % count)
        return found


class FreeNames(DownloadTest):
    CASES = (
        # (download folder, user-dirs.dirs)
        ("Downloads", None),
        ("Papers", 'XDG_DOWNLOAD_DIR="$HOME/Papers"\n'),
        # Without a download folder, the home folder, where the user's own files are.
        ("", None),
    )

    def test_an_existing_name_is_kept_and_the_download_takes_the_next_free_one(self):
        for folder, user_dirs in self.CASES:
            with self.subTest(folder=folder):
                # Another download's partial file holds "report (1).csv".
                seeds = (("report.csv", SEEDED), ("report (1).csv.part", SEEDED))
                home = self.make_home(folder, seeds, user_dirs)
                self.dashboard.pages["/report.csv"] = attachment("report.csv")
                self.start_downloads_page(home)
                self.click()
                [first] = self.wait_done(1)
                self.click()
                second = self.wait_done(2)[1]
                self.assertEqual((first, second), (os.path.join(self.folder, "report (2).csv"),
                                                   os.path.join(self.folder, "report (3).csv")))
                expected = {"report.csv": SEEDED, "report (1).csv.part": SEEDED,
                            "report (2).csv": PAYLOAD, "report (3).csv": PAYLOAD}
                self.assertEqual(files_in(self.folder), expected)
                self.app.close()


class Indicator(DownloadTest):
    def test_a_large_download_shows_its_progress_then_opens_and_shows_its_file(self):
        body = big_body()
        resume = threading.Event()
        self.addCleanup(resume.set)
        self.dashboard.pages["/big.bin"] = attachment("big.bin", body, pause=(BIG_SIZE * 2 // 5, resume))
        self.start_downloads_page(self.make_home(), "/big.bin",
                                  opened_types=("application/octet-stream", "inode/directory"))
        self.click()
        # Held at 40 %: the bar shows it, with Cancel, and no file has the download's name yet.
        self.wait_bar(lambda name, state: name == "big.bin" and state == "40%", "the bar at 40 %")
        self.buttons(1)
        self.assertEqual([name for name in files_in(self.folder) if not name.startswith("big.bin.part")], [])
        resume.set()
        [path] = self.wait_done()
        self.assertEqual(path, os.path.join(self.folder, "big.bin"))
        percents = [int(state[:-1]) for _, state in self.bar_states() if state.endswith("%")]
        self.assertEqual(percents, sorted(set(percents)), "progress went back or repeated")
        self.assertEqual(percents[-1], 100)
        self.assertEqual(list(files_in(self.folder)), ["big.bin"])
        with open(path, "rb") as f:
            self.assertEqual(hashlib.sha256(f.read()).digest(), hashlib.sha256(body).digest())

        open_button, show_button, dismiss_button = self.buttons(3)
        # Open takes a click only once its label has its full colour, a moment after it appeared.
        probe = (open_button[0] - 10, open_button[1] - 4, 20, 10)
        harness.wait_screenshot(self.display, probe, lambda shot: shot.count(LABEL, LABEL_TOLERANCE) > 0,
                                message="Open active")
        # With no file manager on the bus, Show in folder opens the folder itself.
        for button, opened in ((open_button, path), (show_button, self.folder)):
            self.xdotool("mousemove", *button, "click", "1", "mousemove", "0", "0")
            harness.wait_until(lambda: "x-www-browser " + opened in self.app.external_opens(), 30,
                               "%s opened; opens: %r" % (opened, self.app.external_opens()))
        self.xdotool("mousemove", *dismiss_button, "click", "1", "mousemove", "0", "0")
        self.wait_bar(lambda name, state: state == "dismissed", "the bar dismissed")
        harness.wait_screenshot(self.display, self.bar_strip(), lambda shot: shot.count(BAR_BACKGROUND) == 0,
                                message="the bar gone")

    def test_the_second_press_of_a_double_click_does_not_open_the_file_it_downloaded(self):
        self.dashboard.pages["/report.csv"] = attachment("report.csv")
        self.start_downloads_page(self.make_home(), opened_types=("text/csv", "application/octet-stream"))
        self.click()
        self.wait_done()
        open_button, _, dismiss_button = self.buttons(3)
        self.xdotool("mousemove", *dismiss_button, "click", "1", "mousemove", "0", "0")
        self.wait_bar(lambda name, state: state == "dismissed", "the bar dismissed")

        # The press that downloads is made where "Open" then appears, and the user goes on
        # pressing there: neither the press as it appears nor one once it is active, without the
        # pointer moving onto it, opens the file.
        self.xdotool("mousemove", *open_button, "click", "1")
        self.wait_done(2)
        self.buttons(3)
        self.xdotool("click", "1")
        probe = (open_button[0] - 10, open_button[1] - 4, 20, 10)
        harness.wait_screenshot(self.display, probe, lambda shot: shot.count(LABEL, LABEL_TOLERANCE) > 0,
                                message="Open active")
        self.xdotool("click", "1")
        # Then a deliberate click opens it, once: the presses before it opened nothing.
        self.xdotool("mousemove", "0", "0", "mousemove", *open_button, "click", "1")
        harness.wait_until(lambda: self.app.external_opens(), 30, "the deliberate open")
        self.assertEqual(len(self.app.external_opens()), 1)


class StoppedDownloads(DownloadTest):
    def cut_server(self):
        """A server on 127.0.0.1 that promises a file and hangs up after a part of it; returns
        its URL."""
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        self.addCleanup(listener.close)

        def serve():
            try:
                connection, _ = listener.accept()
            except OSError:
                return
            with connection:
                connection.recv(65536)
                connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                   b"Content-Disposition: attachment; filename=\"cut.bin\"\r\n"
                                   b"Content-Length: 1000000\r\n\r\n" + b"x" * 1000)
        thread = threading.Thread(target=serve, daemon=True)
        thread.start()
        self.addCleanup(thread.join, 10)
        return "http://127.0.0.1:%d/cut.bin" % listener.getsockname()[1]

    def test_a_download_that_stops_says_why_and_leaves_no_file(self):
        resume = threading.Event()
        self.addCleanup(resume.set)
        self.dashboard.pages["/big.bin"] = attachment("big.bin", big_body(), pause=(BIG_SIZE // 10, resume))
        cases = (
            # (where the page sends the window, what the user does, what the bar says at the end)
            (self.cut_server(), None, re.compile(r"^failed: \S")),
            ("/big.bin", "cancel", re.compile(r"^cancelled$")),
        )
        for url, act, ending in cases:
            with self.subTest(url=url):
                self.start_downloads_page(self.make_home(), url)
                self.click()
                if act == "cancel":
                    self.wait_bar(lambda name, state: state == "10%", "the bar at 10 %")
                    [cancel] = self.buttons(1)
                    self.xdotool("mousemove", *cancel, "click", "1", "mousemove", "0", "0")
                self.wait_bar(lambda name, state: ending.match(state), "the bar to end with %s" % ending.pattern)
                # Only Dismiss is left.
                self.buttons(1)
                self.assertEqual(files_in(self.folder), {})
                self.app.close()


class SaveAs(DownloadTest):
    # The image fills the page's top half, a link to report.csv its bottom half.
    PAGE = """
        const img = document.createElement('img');
        img.src = 'data:image/png;base64,%s';
        img.style = 'display: block; width: 100%%; height: 50%%';
        const link = document.createElement('a');
        link.href = '/files/report.csv';
        link.style = 'display: block; height: 50%%';
        document.getElementById('target').append(img, link);
        img.onload = () => report({kind: 'ready'});
    """ % PNG_BASE64

    def choose_menu_entry(self, height_fraction, position):
        """Right-clicks the page at that fraction of its height, waits for the context menu
        beside the pointer and clicks its entry at `position`, counted from 0, found by its line
        of text."""
        left, top, width, height = harness.client_geometry(self.display, self.wid)
        x, y = left + width // 2, top + int(height * height_fraction)
        self.xdotool("mousemove", x, y, "click", "3")
        rect = (x, y, 300, 200)
        shot = harness.wait_screenshot(self.display, rect,
                                       lambda shot: len(shot.bands(MENU_TEXT, MENU_TEXT_TOLERANCE)) > position,
                                       message="the context menu")
        text_left, text_top, text_right, text_bottom = shot.bands(MENU_TEXT, MENU_TEXT_TOLERANCE)[position]
        self.xdotool("mousemove", x + (text_left + text_right) // 2, y + (text_top + text_bottom) // 2, "click", "1")

    def test_save_as_asks_where_and_offers_a_name_from_the_page_or_the_type(self):
        # The name offered for the image is taken: the dialog asks before replacing it.
        home = self.make_home(seeds=(("image.png", SEEDED),))
        elsewhere = tempfile.mkdtemp(prefix="questry-chosen-")
        self.addCleanup(shutil.rmtree, elsewhere, True)
        self.dashboard.pages["/files/report.csv"] = ("text/csv", PAYLOAD)
        self.start_page(self.PAGE, home=home)
        self.report("ready")
        image, link = (0.25, SAVE_IMAGE_ENTRY), (0.75, SAVE_LINK_ENTRY)
        cases = (
            # (the entry, what is typed into the dialog's name field, where the file lands, its bytes)
            (image, None, os.path.join(self.folder, "image.png"), PNG),
            (image, os.path.join(elsewhere, "plot.png"), os.path.join(elsewhere, "plot.png"), PNG),
            (link, None, os.path.join(self.folder, "report.csv"), PAYLOAD),
        )
        for count, (entry, typed, saved, content) in enumerate(cases, 1):
            with self.subTest(saved=saved, typed=typed):
                self.choose_menu_entry(*entry)
                dialog = self.wait_dialog(SAVE_DIALOG_TITLE, [self.wid])
                if typed:
                    self.xdotool("windowactivate", "--sync", dialog, "key", "ctrl+a", "type", typed)
                self.press(dialog, "Return")
                if saved.endswith("image.png"):
                    question = harness.wait_until(
                        lambda: [w for w in self.app.windows() if w not in (self.wid, dialog)], 30,
                        "the question whether to replace image.png")[0]
                    self.assertEqual(files_in(self.folder), {"image.png": SEEDED}, "written before the user chose")
                    self.press(question, "Return")
                self.assertEqual(self.wait_done(count)[-1], saved)
                with open(saved, "rb") as f:
                    self.assertEqual(f.read(), content)
                self.wait_gone(dialog)
        self.assertEqual(sorted(files_in(self.folder)), ["image.png", "report.csv"])
        self.assertEqual(list(files_in(elsewhere)), ["plot.png"])


class CloseWhileDownloading(DownloadTest):
    QUESTION_TITLE = "Downloads in progress"

    def close_mid_download(self):
        """Closes the window while big.bin is held at 40 %, until `self.resume`; returns the
        question."""
        self.resume = threading.Event()
        self.addCleanup(self.resume.set)
        self.body = big_body()
        self.dashboard.pages["/big.bin"] = attachment("big.bin", self.body, pause=(BIG_SIZE * 2 // 5, self.resume))
        self.start_downloads_page(self.make_home(), "/big.bin")
        self.click()
        self.wait_bar(lambda name, state: state == "40%", "the bar at 40 %")
        harness.close_window(self.display, self.wid)
        return self.wait_dialog(self.QUESTION_TITLE, [self.wid])

    def test_keep_downloading_leaves_the_window_open_and_the_download_completes(self):
        question = self.close_mid_download()
        # Keeping is the default answer.
        self.press(question, "Return")
        self.wait_gone(question)
        self.resume.set()
        [path] = self.wait_done()
        with open(path, "rb") as f:
            self.assertEqual(f.read(), self.body)
        self.assertEqual(self.app.windows(), [self.wid])
        self.assertTrue(self.app.running())

    def test_close_and_cancel_exits_and_leaves_no_file(self):
        question = self.close_mid_download()
        self.press(question, "alt+c")
        self.assertEqual(self.app.wait_exit(), 0, self.app.stderr_text()[-4000:])
        self.assertEqual(files_in(self.folder), {})


if __name__ == "__main__":
    unittest.main()
