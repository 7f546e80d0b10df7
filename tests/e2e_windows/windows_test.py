"""The common frame of the Windows program's end-to-end tests: one display and one Wine prefix
for the whole run of a test module, the program started in it per test, and what the dialog
reader (tools/dialog_reader.cpp) sees of its windows."""

import atexit
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from wine_prefix import LAUNCHER, WinePrefix

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
import harness  # noqa: E402  (the Linux harness: X session, program processes, bounded waits)

MAIN_TITLE = "Varnel Questry"
DIALOG_TITLE = "Error"
DOWNLOAD_PAGE = "https://developer.microsoft.com/en-us/microsoft-edge/webview2/"
DIALOG_CONTENT = (
    "Could not find the WebView2 Runtime.\n\n"
    'Make sure it is installed or download it from <a href="%s">%s</a>\n\n'
    "You may have it installed on another user account, but it is not available for this one.\n"
    % (DOWNLOAD_PAGE, DOWNLOAD_PAGE))
FATAL_LINE = "Failed to setup app: Could not find the webview runtime, make sure it is installed"

_session = None


def shared_session():
    """(display, prefix) every test of this process shares, started on first use."""
    global _session
    if _session is None:
        display = harness.Display()
        atexit.register(display.close)
        try:
            prefix = WinePrefix(display)
        except BaseException:
            display.close()
            raise
        # Registered last, so it runs first: the prefix's programs go before their display.
        atexit.register(prefix.close)
        _session = (display, prefix)
    return _session


class WindowsProgramTest(unittest.TestCase):
    def setUp(self):
        self.display, self.prefix = shared_session()

    def start(self, program=None):
        """The program in the prefix, with openers that only record; stopped with the test."""
        self.app = harness.App(self.display, extra_env=self.prefix.env,
                               program=LAUNCHER[0], args=LAUNCHER[1:] + [program or os.environ["QUESTRY_PROGRAM"]])
        self.addCleanup(self.app.close)
        return self.app

    def program_in_own_folder(self):
        """A copy of the program in a folder of its own, removed with the test: what sits
        beside it is the test's choice. Sets `folder` and `program`."""
        self.folder = tempfile.mkdtemp(prefix="questry-program-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.program = os.path.join(self.folder, "varnel-questry.exe")
        shutil.copy(os.environ["QUESTRY_PROGRAM"], self.program)

    def read_window(self, title, wait=30, press_ok=False):
        """The window titled `title` and its child windows, as the dialog reader prints them:
        (window, [child, ...])."""
        argv = [os.environ["QUESTRY_DIALOG_READER"], title, "--wait", str(wait)]
        if press_ok:
            argv.append("--press-ok")
        result = self.prefix.run(argv, timeout=wait + 30)
        if result.returncode != 0:
            program_stderr = self.app.stderr_text()[-4000:] if getattr(self, "app", None) else ""
            raise AssertionError("the dialog reader found no window %r (%d): %s\nprogram stderr:\n%s"
                                 % (title, result.returncode, result.stderr.strip(), program_stderr))
        records = [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]
        return records[0], records[1:]

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.display.env, check=True, timeout=10)

    def focused_title(self):
        return subprocess.run(["xdotool", "getwindowfocus", "getwindowname"], env=self.display.env,
                              capture_output=True, text=True, timeout=10).stdout.strip()

    def stderr_lines(self):
        return self.app.stderr_text().splitlines()
