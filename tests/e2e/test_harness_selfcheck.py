"""Checks the harness itself against real X tools, without the program."""

import http.client
import os
import shutil
import stat
import subprocess
import tempfile
import threading
import unittest
import urllib.error
import urllib.request

import harness

XMESSAGE = shutil.which("xmessage")


def _get(url, timeout=10):
    with urllib.request.urlopen(url, timeout=timeout) as response:
        return response.headers.get("Content-Type"), response.read()


def _post(url, data, timeout=10):
    request = urllib.request.Request(url, data=data, method="POST")
    with urllib.request.urlopen(request, timeout=timeout) as response:
        return response.status


class DisplayLifecycle(unittest.TestCase):
    def test_display_starts_with_a_window_manager_and_stops_cleanly(self):
        with harness.Display() as display:
            self.assertRegex(display.name, r"^:\d+$")
            self.assertEqual(display.env["DISPLAY"], display.name)
            self.assertIsNotNone(harness._xprop(display, None, "_NET_SUPPORTING_WM_CHECK"))
            self.assertEqual(harness.work_area(display), (0, 0, 1920, 1080))
            procs = [p for p in (display.xvfb, display.wm, display.bus) if p is not None]
            socket = "/tmp/.X11-unix/X" + display.name[1:]
            self.assertTrue(os.path.exists(socket))
        for proc in procs:
            self.assertIsNotNone(proc.poll(), "pid %d still running" % proc.pid)
        self.assertFalse(os.path.exists(socket))
        probe = subprocess.run(["xprop", "-root"], env=display.env,
                               capture_output=True, timeout=10)
        self.assertNotEqual(probe.returncode, 0)


class DashboardServer(unittest.TestCase):
    def setUp(self):
        self.dashboard = harness.Dashboard()
        self.addCleanup(self.dashboard.close)
        self.url = self.dashboard.url

    def test_serves_pages_and_collects_reports(self):
        self.dashboard.pages["/dashboard"] = ("text/html; charset=utf-8",
                                              "<script>%s</script>" % harness.REPORT_JS)
        content_type, body = _get(self.url + "/dashboard?x=1")
        self.assertEqual(content_type, "text/html; charset=utf-8")
        self.assertIn(b"function report(obj)", body)
        with self.assertRaises(urllib.error.HTTPError) as missing:
            _get(self.url + "/nowhere")
        self.assertEqual(missing.exception.code, 404)
        self.assertEqual(self.dashboard.requested_paths, ["/dashboard?x=1", "/nowhere"])

        self.assertEqual(_post(self.url + "/report", b'{"kind": "first"}'), 204)
        self.assertEqual(_post(self.url + "/report", b'{"kind": "second"}'), 204)
        # A report skipped by one wait is still there for the next.
        self.assertEqual(self.dashboard.wait_report(lambda r: r["kind"] == "second", 5),
                         {"kind": "second"})
        self.assertEqual(self.dashboard.wait_report(timeout=5), {"kind": "first"})
        with self.assertRaisesRegex(AssertionError, "reports seen"):
            self.dashboard.wait_report(timeout=0.2)

    def test_replies_carry_their_own_status_and_headers(self):
        self.dashboard.pages["/moved"] = harness.Reply(302, {"Location": "file:///"})
        self.dashboard.pages["/file"] = harness.Reply(headers={"Content-Disposition": "attachment"}, body="data")
        for path, status, header, value, body in (("/moved", 302, "Location", "file:///", b""),
                                                  ("/file", 200, "Content-Disposition", "attachment", b"data")):
            connection = http.client.HTTPConnection("127.0.0.1", self.dashboard.port, timeout=10)
            self.addCleanup(connection.close)
            connection.request("GET", path)
            response = connection.getresponse()
            self.assertEqual((response.status, response.getheader(header), response.read()),
                             (status, value, body), path)

    def _fetch_in_background(self, path):
        done = threading.Event()
        result = {}

        def fetch():
            try:
                result["body"] = _get(self.url + path, timeout=30)[1]
            except Exception as error:  # reported through result
                result["error"] = error
            done.set()
        threading.Thread(target=fetch, daemon=True).start()
        return done, result

    def test_hold_delays_the_response_until_released(self):
        self.dashboard.pages["/slow"] = ("text/plain", b"finally")
        release = self.dashboard.hold("/slow")
        done, result = self._fetch_in_background("/slow")
        self.dashboard.wait_request("/slow", timeout=10)
        self.assertFalse(done.is_set(), "held response was sent early")
        release.set()
        self.assertTrue(done.wait(10))
        self.assertEqual(result, {"body": b"finally"})

    def test_closing_releases_held_requests(self):
        self.dashboard.pages["/slow"] = ("text/plain", b"released")
        self.dashboard.hold("/slow")
        done, result = self._fetch_in_background("/slow")
        self.dashboard.wait_request("/slow", timeout=10)
        self.dashboard.close()
        self.assertTrue(done.wait(10), "held request outlived the server")
        self.assertEqual(result, {"body": b"released"})


@unittest.skipUnless(XMESSAGE, "xmessage is not installed")
class AgainstARealWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = harness.Display()

    @classmethod
    def tearDownClass(cls):
        cls.display.close()

    def test_geometry_frame_pixel_and_close(self):
        window = subprocess.Popen(
            [XMESSAGE, "-geometry", "300x100+200+150", "-bg", "#FF0000", "-fg", "#FF0000",
             "-title", "harness check", "self-check"],
            env=self.display.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(harness._stop_process, window)
        wid = harness.wait_until(
            lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                    "^harness check$"], env=self.display.env,
                                   capture_output=True, text=True, timeout=5).stdout.split(),
            10, "the xmessage window")
        wid = int(wid[0])

        left, right, top, bottom = harness.frame_extents(self.display, wid)
        self.assertGreater(top, 0)
        self.assertTrue(all(edge >= 0 for edge in (left, right, bottom)))
        x, y, width, height = harness.client_geometry(self.display, wid)
        self.assertEqual((width, height), (300, 100))
        # openbox honours the requested position for the frame; the client sits inside it.
        self.assertEqual((x, y), (200 + left, 150 + top))
        self.assertIsNone(harness.min_size_hint(self.display, wid))
        self.assertIsInstance(harness.net_wm_state(self.display, wid), set)

        colour = harness.wait_pixel(self.display, x + 5, y + 5, "#FF0000", timeout=10)
        self.assertEqual(colour, "#FF0000")
        self.assertRegex(harness.pixel(self.display, 1900, 1060), r"^#[0-9A-F]{6}$")

        harness.close_window(self.display, wid)
        self.assertIsNotNone(window.wait(10))

    def test_app_runs_in_a_private_home_and_records_external_opens(self):
        script_dir = tempfile.mkdtemp(prefix="questry-selfcheck-")
        self.addCleanup(shutil.rmtree, script_dir, True)
        program = os.path.join(script_dir, "fake-program")
        with open(program, "w") as f:
            f.write("#!/bin/sh\n"
                    "stat -c %%a \"$XDG_RUNTIME_DIR\"\n"
                    "echo \"home=$HOME\"\n"
                    "xdg-open https://example.invalid/page\n"
                    "exec %s -title 'Varnel Questry' 'fake program'\n" % XMESSAGE)
        os.chmod(program, stat.S_IRWXU)

        with harness.App(self.display, program=program) as app:
            wid = app.wait_window(timeout=10)
            self.assertIn(wid, app.windows())
            self.assertTrue(app.running())
            self.assertEqual(app.external_opens(), ["xdg-open https://example.invalid/page"])
            out = app.stdout_text().splitlines()
            self.assertEqual(out[0], "700")
            self.assertEqual(out[1], "home=" + app.home)
            harness.close_window(self.display, wid)
            self.assertIsNotNone(app.wait_exit(timeout=10))
            self.assertFalse(app.running())
            root = app._root
        self.assertFalse(os.path.exists(root))


if __name__ == "__main__":
    unittest.main()
