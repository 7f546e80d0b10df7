"""The Debian package of this build: made by CPack, read by lintian, installed into a fresh
root of its own with dpkg, run from there, and purged without a trace."""
import configparser
import glob
import os
import shutil
import subprocess
import tempfile
import unittest

import harness
from program_test import script_page, shared_display

PACKAGE = "varnel-questry"
DESKTOP_ID = "com.mordanebiotech.questry-desk"
BUILD = os.path.dirname(os.environ.get("QUESTRY_PROGRAM", ""))
PRIVATE_LIBRARY_FOLDER = os.path.join("usr", "lib", "x86_64-linux-gnu", PACKAGE)
INSTALLED_FILES = [
    os.path.join("usr", "bin", PACKAGE),
    os.path.join(PRIVATE_LIBRARY_FOLDER, "libquestry-web-extension.so"),
    os.path.join("usr", "share", "applications", DESKTOP_ID + ".desktop"),
    os.path.join("usr", "share", "metainfo", DESKTOP_ID + ".metainfo.xml"),
    os.path.join("usr", "share", "icons", "hicolor", "32x32", "apps", DESKTOP_ID + ".png"),
    os.path.join("usr", "share", "icons", "hicolor", "128x128", "apps", DESKTOP_ID + ".png"),
    os.path.join("usr", "share", "icons", "hicolor", "256x256", "apps", DESKTOP_ID + ".png"),
    os.path.join("usr", "share", "man", "man1", PACKAGE + ".1.gz"),
    os.path.join("usr", "share", "doc", PACKAGE, "copyright"),
    os.path.join("usr", "share", "doc", PACKAGE, "changelog.gz"),
]


def run(argv, **kwargs):
    result = subprocess.run(argv, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s%s" % (" ".join(argv), result.returncode, result.stdout,
                                                          result.stderr))
    return result.stdout


# The states in which a package's files are on the machine. Another install running beside
# the test passes its packages through the middle ones for a moment.
PRESENT_STATES = {"installed", "triggers-pending", "triggers-awaited", "half-configured", "unpacked"}


def installed_version(name):
    result = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Status} ${Version}", name],
                            capture_output=True, text=True)
    status, _, version = result.stdout.partition(" ")
    return version if result.returncode == 0 and status in PRESENT_STATES else None


def satisfied(alternative):
    """Whether one "name (op version)" of a Depends field is installed here."""
    name, _, constraint = alternative.strip().partition(" ")
    version = installed_version(name.split(":")[0])
    if version is None or not constraint:
        return version is not None
    operator, wanted = constraint.strip("()").split()
    return subprocess.run(["dpkg", "--compare-versions", version, operator, wanted]).returncode == 0


class InstalledPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="questry-package-")
        run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", cls.work])
        cls.deb = glob.glob(os.path.join(cls.work, "*.deb"))[0]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name]).strip()

    def run_installed(self, prefix):
        """The program installed under `prefix`: its window has the desktop entry's class, its
        page the bridge (the extension was found), and a close by the window manager ends it
        with status 0 after it saved the window's state."""
        dashboard = harness.Dashboard()
        self.addCleanup(dashboard.close)
        dashboard.pages["/dashboard"] = script_page(
            "report({kind: 'globals', bridged: window.isBridged, invoke: typeof __BRIDGE_INTERNALS__.invoke});")
        app = harness.App(shared_display(), program=os.path.join(prefix, "usr", "bin", PACKAGE))
        self.addCleanup(app.close)
        wid = app.wait_window()
        try:
            globals_seen = dashboard.wait_report(lambda r: r.get("kind") == "globals")
        except AssertionError as error:
            raise AssertionError("%s\nprogram stderr:\n%s" % (error, app.stderr_text()[-4000:]))
        self.assertEqual(globals_seen, {"kind": "globals", "bridged": True, "invoke": "function"})

        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(os.path.join(prefix, "usr", "share", "applications", DESKTOP_ID + ".desktop"))
        wm_class = harness._xprop(shared_display(), wid, "WM_CLASS")
        self.assertEqual(wm_class.split("=", 1)[1].strip(), '"%s", "%s"' % ((entry["Desktop Entry"]["StartupWMClass"],) * 2))

        harness.close_window(shared_display(), wid)
        self.assertEqual(app.wait_exit(), 0)
        self.assertTrue(os.path.isfile(os.path.join(app.home, ".config", DESKTOP_ID, ".window-state.json")))

    def test_the_control_fields_name_the_package_and_its_binaries_dependencies(self):
        self.assertEqual(os.path.basename(self.deb), PACKAGE + "_1.0.0_amd64.deb")
        self.assertEqual(self.field("Package"), PACKAGE)
        self.assertEqual(self.field("Version"), "1.0.0")
        self.assertEqual(self.field("Architecture"), "amd64")
        self.assertIn("Mordane Biotech LLC", self.field("Maintainer"))
        self.assertTrue(self.field("Description").startswith("desktop client of the Varnel Questry"))
        depends = [group.strip() for group in self.field("Depends").split(",")]
        names = {alternative.split()[0] for group in depends for alternative in group.split("|")}
        # Computed from what the executable and the extension link, so these are among them.
        for library in ("libc6", "libgtk-3-0", "libwebkit2gtk-4.1-0", "libjavascriptcoregtk-4.1-0", "libstdc++6"):
            self.assertIn(library, names)
        for group in depends:
            self.assertTrue(any(satisfied(alternative) for alternative in group.split("|")), group)

    def test_lintian_finds_nothing_to_report(self):
        report = subprocess.run(["lintian", "--fail-on", "error,warning", self.deb], capture_output=True, text=True)
        self.assertEqual(report.returncode, 0, report.stdout + report.stderr)
        self.assertEqual([line for line in report.stdout.splitlines() if line[:2] in ("E:", "W:")], [])

    def test_installed_in_a_fresh_root_it_runs_and_purging_it_leaves_nothing(self):
        root = os.path.join(self.work, "root")
        for folder in ("info", "updates", "triggers"):
            os.makedirs(os.path.join(root, "var", "lib", "dpkg", folder))
        open(os.path.join(root, "var", "lib", "dpkg", "status"), "w").close()
        dpkg = ["dpkg", "--root=" + root, "--log=" + os.path.join(self.work, "dpkg.log"), "--force-depends"]
        # The libraries it depends on are the machine's own, outside the fresh root.
        run(dpkg + ["--install", self.deb])
        for path in INSTALLED_FILES:
            self.assertTrue(os.path.isfile(os.path.join(root, path)), path)

        self.run_installed(root)

        run(dpkg + ["--purge", PACKAGE])
        left = [os.path.relpath(os.path.join(folder, name), root)
                for folder, folders, files in os.walk(root) for name in folders + files]
        self.assertEqual([path for path in left if not path.startswith("var")], [])

    def test_installed_under_a_prefix_of_its_own_it_runs_too(self):
        prefix = os.path.join(self.work, "prefix")
        run(["cmake", "--install", BUILD, "--prefix", os.path.join(prefix, "usr")])
        for path in INSTALLED_FILES:
            self.assertTrue(os.path.isfile(os.path.join(prefix, path)), path)
        self.run_installed(prefix)


if __name__ == "__main__":
    unittest.main()
