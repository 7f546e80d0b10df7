"""A private Wine prefix for the Windows program's end-to-end tests: made by the test, with a
server of its own for its whole life, and removed with everything running in it."""

import os
import re
import shutil
import subprocess
import tempfile

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
# Without address-space randomization: under it Wine now and then fails to start a process.
LAUNCHER = ["setarch", "x86_64", "-R", WINE]


class WinePrefix:
    """`env` holds what every Wine process of the prefix needs besides the display."""

    def __init__(self, display, timeout=120):
        self.display = display
        self._root = tempfile.mkdtemp(prefix="questry-wine-")
        self.path = os.path.join(self._root, "prefix")
        self.env = {
            "WINEPREFIX": self.path,
            "WINEDEBUG": "-all",
            # No Mono or Gecko installers (they would ask on the display), no menu entries
            # written into the home, and no debugger, so that a crash exits non-zero.
            "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d",
        }
        self._server_started = False
        try:
            # One server until close(), rather than one started and stopped by each program.
            os.mkdir(self.path)
            server = self._run_unix([WINESERVER, "--persistent"], timeout)
            if server.returncode != 0:
                raise AssertionError("wineserver did not start: %s" % server.stderr.strip())
            self._server_started = True
            # On the test's display: the prefix's desktop process, started here, draws there.
            self.run(["wineboot", "--init"], timeout=timeout)
        except BaseException:
            self.close()
            raise

    def full_env(self, extra=None):
        env = dict(self.display.env)
        env.update(self.env)
        env.update(extra or {})
        return env

    def _run_unix(self, argv, timeout, extra_env=None):
        # Output through files, and the process waited for rather than its pipes: processes it
        # starts in the prefix (the desktop, services) inherit its handles and outlive it.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            proc = subprocess.Popen(argv, env=self.full_env(extra_env), stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=err)
            try:
                proc.wait(timeout)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
                raise AssertionError("%s did not finish within %ss" % (" ".join(argv), timeout))
            out.seek(0)
            err.seek(0)
            return subprocess.CompletedProcess(argv, proc.returncode,
                                               out.read().decode("utf-8", "replace"),
                                               err.read().decode("utf-8", "replace"))

    def run(self, argv, timeout=60, extra_env=None):
        """A Windows program (a path of either system, or a name Wine finds), run to its end."""
        return self._run_unix(LAUNCHER + list(argv), timeout, extra_env)

    def unix_path(self, windows_path):
        """Where a path on the prefix's drive C: is on this machine."""
        match = re.fullmatch(r"[Cc]:\\(.*)", windows_path)
        if not match:
            raise AssertionError("%r is not a path on drive C:" % windows_path)
        return os.path.join(self.path, "drive_c", *match.group(1).split("\\"))

    def registry_values(self, key):
        """{name: (type, data)} of a key in the 64-bit view, or None when there is no such key."""
        result = self.run(["reg", "query", key, "/reg:64"])
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.splitlines():
            match = re.fullmatch(r" {4}(\S+) {4}(REG_\w+) {4}(.*)", line.rstrip("\r"))
            if match:
                values[match.group(1)] = (match.group(2), match.group(3))
        return values

    def set_registry_text(self, key, name, text, view=64):
        """In the registry's 64-bit view, or its 32-bit one (view=32), where 32-bit installers write."""
        result = self.run(["reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", text, "/f", "/reg:%d" % view])
        if result.returncode != 0:
            raise AssertionError("reg add %s /v %s failed: %s" % (key, name, result.stderr.strip()))

    def delete_registry_key(self, key, view=64):
        self.run(["reg", "delete", key, "/f", "/reg:%d" % view])

    def close(self):
        # Only this prefix's server, and with it every process still running in the prefix.
        if self._server_started:
            self._run_unix([WINESERVER, "--kill"], 30)
            self._run_unix([WINESERVER, "--wait"], 30)
            self._server_started = False
        shutil.rmtree(self._root, ignore_errors=True)
