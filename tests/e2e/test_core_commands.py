"""The core commands a local page in the main window may call, answered by the real window."""
import subprocess
import unittest

import harness
from program_test import ProgramTest

SETTLE = "const settle = (p) => p.then(v => ({ok: v}), e => ({error: e}));\n"
MAXIMIZED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}


class CoreCommands(ProgramTest):
    def test_window_and_app_answers_match_the_real_window(self):
        wid = self.start_local(SETTLE + """
            Promise.all(['inner_size', 'get_all_windows', 'title', 'is_resizable', 'theme']
                          .map(c => settle(B.invoke('plugin:window|' + c))))
              .then(window => Promise.all(['version', 'shell_version', 'name', 'identifier', 'bundle_type']
                                            .map(c => settle(B.invoke('plugin:app|' + c))))
                .then(app => Promise.all([settle(B.invoke('plugin:webview|get_all_webviews')),
                                          settle(B.invoke('plugin:webview|webview_size')),
                                          settle(B.invoke('plugin:path|resolve_directory', {directory: 17}))])
                  .then(other => report({kind: 'answers', window, app, other}))));
        """)
        answers = self.report("answers")
        x, y, width, height = harness.client_geometry(self.display, wid)
        self.assertEqual(answers["window"], [
            {"ok": {"width": width, "height": height}},
            {"ok": ["main"]},
            {"ok": "Varnel Questry"},
            {"ok": True},
            {"ok": "dark"},
        ])
        self.assertEqual(answers["app"], [
            {"ok": "1.0.0"}, {"ok": "2.11.3"}, {"ok": "Varnel Questry"}, {"ok": "com.mordanebiotech.questry-desk"},
            {"ok": "deb"},
        ])
        data_home = self.app.env["XDG_DATA_HOME"]
        self.assertEqual(answers["other"], [
            {"ok": [{"window_label": "main", "label": "main"}]},
            {"ok": {"width": width, "height": height}},
            {"ok": data_home + "/com.mordanebiotech.questry-desk/logs"},
        ])

    def test_an_image_lives_in_the_resource_table_until_closed(self):
        self.start_local(SETTLE + """
            B.invoke('plugin:image|new', {rgba: [1, 2, 3, 4, 5, 6, 7, 8], width: 2, height: 1}).then(async (rid) => {
              const size = await settle(B.invoke('plugin:image|size', {rid}));
              const closed = await settle(B.invoke('plugin:resources|close', {rid}));
              const after = await settle(B.invoke('plugin:image|size', {rid}));
              report({kind: 'image', rid, size, closed, after});
            });
        """)
        image = self.report("image")
        self.assertEqual(image["size"], {"ok": {"width": 2, "height": 1}})
        self.assertEqual(image["closed"], {"ok": None})
        self.assertEqual(image["after"], {"error": "The resource id %d is invalid." % image["rid"]})

    def test_toggling_maximize_twice_maximizes_and_restores(self):
        # Each toggle waits for the test to release its request, so the test can watch the
        # window manager's state between them.
        releases = [self.dashboard.hold("/toggle-1"), self.dashboard.hold("/toggle-2")]
        for release in releases:
            self.addCleanup(release.set)
        for path in ("/toggle-1", "/toggle-2"):
            self.dashboard.pages[path] = ("text/plain", "go")
        wid = self.start_local("""
            const toggle = () => B.invoke('plugin:window|internal_toggle_maximize');
            // no-cors: the answer from the test's server is opaque to this origin, but it arrives.
            const released = (path) => fetch(SERVER + path, {mode: 'no-cors'});
            released('/toggle-1').then(toggle).then(() => released('/toggle-2')).then(toggle);
        """)
        self.dashboard.wait_request("/toggle-1")
        releases[0].set()
        harness.wait_until(lambda: MAXIMIZED <= harness.net_wm_state(self.display, wid), 10, "the window never maximized")
        releases[1].set()
        harness.wait_until(lambda: not (MAXIMIZED & harness.net_wm_state(self.display, wid)), 10,
                           "the window never came back from maximized")

    def test_a_double_click_on_a_drag_region_toggles_maximize(self):
        wid = self.start_local("""
            const region = document.createElement('div');
            region.setAttribute('data-bridge-drag-region', '');
            region.style.cssText = 'position: fixed; inset: 0; background: #20A020';
            document.documentElement.appendChild(region);
            report({kind: 'ready'});
        """)
        self.report("ready")
        x, y, width, height = harness.client_geometry(self.display, wid)
        harness.wait_pixel(self.display, x + width // 2, y + height // 2, "#20A020")
        subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "--repeat", "2",
                        "--delay", "80", "1"], env=self.display.env, check=True, timeout=10)
        harness.wait_until(lambda: MAXIMIZED <= harness.net_wm_state(self.display, wid), 10,
                           "a double click on the drag region did not maximize the window")

    def test_the_dashboard_may_call_none_of_them(self):
        self.start("""
            const B = window.__BRIDGE_INTERNALS__;
            const settle = (p) => p.then(v => ({ok: v}), e => ({error: e}));
            Promise.all(['plugin:window|inner_size', 'plugin:app|version', 'plugin:path|resolve_directory']
                          .map(c => settle(B.invoke(c, {directory: 17}))))
              .then(results => report({kind: 'refused', results}));
        """)
        self.assertEqual(self.report("refused")["results"], [
            {"error": "Command plugin:window|inner_size not allowed by ACL"},
            {"error": "Command plugin:app|version not allowed by ACL"},
            {"error": "Command plugin:path|resolve_directory not allowed by ACL"},
        ])


if __name__ == "__main__":
    unittest.main()
