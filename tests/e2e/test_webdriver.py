"""Driving the program through WebKitWebDriver, which only works when automation is asked for."""

import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

import harness
from program_test import shared_display

DRIVER = "/usr/bin/WebKitWebDriver"
# With automation on, the driver answers a new session before the dashboard has even loaded;
# without it, it never answers at all, so this is how long we give it after the page is up.
REFUSAL_GRACE = 5

PAGE = ("text/html; charset=utf-8",
        "<!doctype html><html><body><button id='go' onclick=\"this.textContent = 'pressed'\">"
        "press</button><script>%s\nreport({kind: 'loaded'});</script></body></html>"
        % harness.REPORT_JS)

# One display for every test of the module, stopped when the run ends.
display = shared_display()


def _group_members(pgid):
    """(pid, name) of the live processes in a process group; zombies are already ended."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        state, _ppid, group = stat[stat.rindex(")") + 2:].split()[:3]
        if int(group) == pgid and state != "Z":
            members.append((int(entry), name))
    return members


class Driver:
    """WebKitWebDriver on a free loopback port, in its own process group and throw-away home.
    The program it starts for a session joins that group, so ending the group ends both."""

    def __init__(self, display, automation):
        self.proc = None
        self._root = tempfile.mkdtemp(prefix="questry-driver-")
        env = dict(display.env, HOME=self._root, NO_AT_BRIDGE="1", GDK_BACKEND="x11",
                   GSETTINGS_BACKEND="memory", GIO_USE_VFS="local")
        for var, sub in (("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"),
                         ("XDG_CACHE_HOME", ".cache"), ("XDG_RUNTIME_DIR", ".runtime")):
            env[var] = os.path.join(self._root, sub)
            os.makedirs(env[var], mode=0o700)
        if automation is not None:
            env["BRIDGE_WEBVIEW_AUTOMATION"] = automation
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        self.url = "http://127.0.0.1:%d" % port
        self.log = os.path.join(self._root, "driver.log")
        with open(self.log, "wb") as log:
            self.proc = subprocess.Popen([DRIVER, "--port=%d" % port, "--host=127.0.0.1"],
                                         env=env, stdin=subprocess.DEVNULL, stdout=log,
                                         stderr=subprocess.STDOUT, start_new_session=True)

        def listening():
            if self.proc.poll() is not None:
                raise AssertionError("WebKitWebDriver exited (%d): %s"
                                     % (self.proc.returncode, harness._tail(self.log)))
            try:
                socket.create_connection(("127.0.0.1", port), 1).close()
                return True
            except OSError:
                return False
        try:
            harness.wait_until(listening, 15, "WebKitWebDriver to listen on port %d" % port)
        except BaseException:
            self.close()
            raise

    def request(self, method, path, body=None, timeout=30):
        """(HTTP status, the reply's "value")."""
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.url + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return response.status, json.loads(response.read())["value"]
        except urllib.error.HTTPError as error:
            return error.code, json.loads(error.read() or b"{}").get("value")

    def new_session(self, timeout=30):
        program = os.environ.get("QUESTRY_PROGRAM")
        if not program:
            raise AssertionError("QUESTRY_PROGRAM is not set")
        options = {"binary": program, "args": []}
        return self.request("POST", "/session", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": options}}}, timeout)

    def close(self):
        """End the driver's process group; fail if anything of it outlives that."""
        if self.proc is None:
            return
        try:
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            self.proc.wait(10)
            left = []

            def group_gone():
                left[:] = _group_members(self.proc.pid)
                return not left
            try:
                harness.wait_until(group_gone, 10, "the driver's process group to end")
            except AssertionError:
                for pid, _name in left:
                    os.kill(pid, signal.SIGKILL)
                raise AssertionError("still running 10s after SIGTERM to the driver's group: %r"
                                     % left)
        finally:
            if self.proc.poll() is None:
                self.proc.kill()
                self.proc.wait(10)
            shutil.rmtree(self._root, ignore_errors=True)


class WebDriverTest(unittest.TestCase):
    def setUp(self):
        self.dashboard = harness.Dashboard()
        self.addCleanup(self.dashboard.close)
        self.dashboard.pages["/dashboard"] = PAGE

    def start_driver(self, automation):
        driver = Driver(display, automation)
        self.addCleanup(driver.close)
        return driver

    def test_a_session_clicks_an_element_and_reads_its_new_text(self):
        driver = self.start_driver("true")
        status, value = driver.new_session()
        self.assertEqual(status, 200, value)
        session = "/session/" + value["sessionId"]
        self.dashboard.wait_report(lambda r: r.get("kind") == "loaded")

        status, value = driver.request("POST", session + "/element",
                                       {"using": "css selector", "value": "#go"})
        self.assertEqual(status, 200, value)
        element = session + "/element/" + next(iter(value.values()))
        self.assertEqual(driver.request("GET", element + "/text"), (200, "press"))
        status, value = driver.request("POST", element + "/click", {})
        self.assertEqual(status, 200, value)
        self.assertEqual(driver.request("GET", element + "/text"), (200, "pressed"))
        self.assertEqual(driver.request("DELETE", session), (200, None))

    def test_no_session_unless_the_variable_is_exactly_true(self):
        # The driver never gives up on a program that refuses automation (not even when the
        # program exits), so each refusal is judged once the program has loaded its page.
        threads = []
        # Registered first so it runs last: ending a driver is what lets its request return.
        self.addCleanup(lambda: [thread.join(10) for thread in threads])
        refused = (None, "TRUE")  # unset, and not quite "true"
        drivers = [self.start_driver(value) for value in refused]
        outcomes = [[] for _ in drivers]

        def ask(driver, outcome):
            try:
                outcome.append(driver.new_session(timeout=120))
            except OSError as error:  # the driver is ended with its request still open
                outcome.append(error)
        threads += [threading.Thread(target=ask, args=pair, daemon=True)
                    for pair in zip(drivers, outcomes)]
        for thread in threads:
            thread.start()
        for _ in drivers:
            self.dashboard.wait_report(lambda r: r.get("kind") == "loaded")
        deadline = time.monotonic() + REFUSAL_GRACE
        for value, thread, outcome in zip(refused, threads, outcomes):
            thread.join(max(0, deadline - time.monotonic()))
            with self.subTest(BRIDGE_WEBVIEW_AUTOMATION=value):
                # Still waiting is a refusal; so is an error status.
                if outcome and not isinstance(outcome[0], OSError):
                    self.assertNotEqual(outcome[0][0], 200, outcome[0])


if __name__ == "__main__":
    unittest.main()
