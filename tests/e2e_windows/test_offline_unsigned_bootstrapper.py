"""The installer where the WebView2 Runtime bootstrapper it downloads is not signed by Microsoft:
the tests' own installer, which downloads it from this module (run in a network namespace with
loopback only), gets an unsigned program of ours that would leave a marker file if it ran."""

import os
import re
import unittest
import urllib.parse

from windows_test import WindowsProgramTest, harness

PROGRAM = r"C:\Program Files\Varnel Questry\varnel-questry.exe"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Varnel Questry"
MARKER_NAME = "bootstrapper-ran"
TRUST_E_NOSIGNATURE = "800b0100"


class UnsignedBootstrapper(WindowsProgramTest):
    def setUp(self):
        super().setUp()
        url = urllib.parse.urlsplit(os.environ["QUESTRY_TEST_BOOTSTRAPPER_URL"])
        self.bootstrapper_path = url.path
        with open(os.environ["QUESTRY_UNSIGNED_BOOTSTRAPPER"], "rb") as program:
            self.server = harness.Dashboard(port=url.port)
            self.addCleanup(self.server.close)
            self.server.pages[url.path] = ("application/octet-stream", program.read())
        temp = self.prefix.run(["cmd", "/c", "echo", "%TEMP%"]).stdout.strip()
        self.marker = self.prefix.unix_path(temp + "\\" + MARKER_NAME)

    def test_stand_in_leaves_its_marker_when_run(self):
        # What makes the marker's absence below mean something.
        result = self.prefix.run([os.environ["QUESTRY_UNSIGNED_BOOTSTRAPPER"]])
        self.assertEqual(result.returncode, 0, result.stderr[-4000:])
        self.assertTrue(os.path.exists(self.marker), self.marker)
        os.remove(self.marker)

    def test_downloaded_unsigned_bootstrapper_is_not_run_and_the_program_is_installed(self):
        result = self.prefix.run([os.environ["QUESTRY_TEST_BOOTSTRAPPER_SETUP"], "/S"], timeout=120,
                                 extra_env={"WINEDEBUG": "trace+wintrust"})
        self.assertEqual(result.returncode, 0, result.stderr[-4000:])
        # The file came and did not run, so what stopped it is the check: the system found no
        # signature on it.
        self.assertIn(self.bootstrapper_path, self.server.requested_paths)
        self.assertFalse(os.path.exists(self.marker), "the unsigned bootstrapper ran")
        self.assertIn(TRUST_E_NOSIGNATURE, re.findall(r"WinVerifyTrust returning (\w+)", result.stderr),
                      result.stderr[-4000:])
        with open(os.environ["QUESTRY_SHIPPED_PROGRAM"], "rb") as shipped, \
                open(self.prefix.unix_path(PROGRAM), "rb") as installed:
            self.assertEqual(installed.read(), shipped.read())
        self.assertIsNotNone(self.prefix.registry_values(UNINSTALL_KEY), "no uninstall entry")


if __name__ == "__main__":
    unittest.main()
