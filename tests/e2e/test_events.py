"""Events between local pages and the host: listen and emit, window events, and a page
keeping its window open."""
import os
import signal
import subprocess
import tempfile
import unittest

import harness
from program_test import ProgramTest

# Registers `callback` for `name` with `target` and resolves with the event id.
LISTEN = """
function listen(name, target, callback) {
  return B.invoke('plugin:event|listen', {event: name, target, handler: B.transformCallback(callback)});
}
const main = {kind: 'Window', label: 'main'};
"""


class Events(ProgramTest):
    def test_a_local_page_hears_what_it_emits(self):
        self.start_local(LISTEN + """
            listen('ping', {kind: 'Any'}, (event) => report({kind: 'heard', event}))
              .then((id) => { report({kind: 'listening', id}); return B.invoke('plugin:event|emit', {event: 'ping', payload: {n: 1}}); });
        """)
        listening = self.report("listening")
        heard = self.report("heard")["event"]
        self.assertEqual(heard, {"event": "ping", "payload": {"n": 1}, "id": listening["id"]})

    def test_window_moves_and_resizes_reach_the_page(self):
        self.start_local(LISTEN + """
            Promise.all([
              listen('bridge://move', main, (event) => report({kind: 'moved', payload: event.payload})),
              listen('bridge://resize', main, (event) => report({kind: 'resized', payload: event.payload})),
            ]).then(() => report({kind: 'listening'}));
        """)
        self.report("listening")
        wid = self.app.wait_window()
        subprocess.run(["xdotool", "windowmove", str(wid), "100", "50"], env=self.display.env, check=True, timeout=10)
        moved = self.dashboard.wait_report(lambda r: r.get("kind") == "moved" and r["payload"]["x"] == 100)
        self.assertEqual(sorted(moved["payload"]), ["x", "y"])
        subprocess.run(["xdotool", "windowsize", str(wid), "1000", "700"], env=self.display.env, check=True, timeout=10)
        resized = self.dashboard.wait_report(lambda r: r.get("kind") == "resized" and r["payload"]["width"] == 1000)
        self.assertEqual(resized["payload"], {"width": 1000, "height": 700})

    def test_the_desktop_turning_dark_or_light_reaches_the_page_and_other_theme_changes_do_not(self):
        # The desktop's settings as an X settings manager serves them, read again on SIGHUP.
        settings = tempfile.NamedTemporaryFile("w", suffix=".conf", delete=False)
        self.addCleanup(os.unlink, settings.name)

        def serve(lines):
            with open(settings.name, "w") as f:
                f.write("\n".join(lines) + "\n")

        serve(['Net/ThemeName "Adwaita"'])
        manager = subprocess.Popen(["xsettingsd", "-c", settings.name], env=self.display.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(harness._stop_process, manager)
        self.start_local(LISTEN + """
            listen('bridge://theme-changed', main, (event) => report({kind: 'theme', payload: event.payload}))
              .then(() => report({kind: 'listening'}));
        """)
        self.report("listening")
        # Another light theme first: had it sent an event, that one would arrive first.
        for lines, theme in ((['Net/ThemeName "HighContrast"'], None),
                             (['Net/ThemeName "Adwaita-dark"'], "dark"),
                             (['Net/ThemeName "Adwaita"'], "light")):
            serve(lines)
            manager.send_signal(signal.SIGHUP)
            if theme:
                self.assertEqual(self.report("theme")["payload"], theme)

    def test_a_close_requested_listener_keeps_the_window_open_until_the_page_is_replaced(self):
        self.start_local(LISTEN + """
            if (!sessionStorage.reloaded) {
              listen('bridge://close-requested', main, () => {
                sessionStorage.reloaded = '1';
                // A reload would cancel the report still in flight.
                report({kind: 'close-heard'}).finally(() => location.reload());
              }).then(() => report({kind: 'listening'}));
            } else {
              report({kind: 'reloaded'});
            }
        """)
        self.report("listening")
        wid = self.app.wait_window()
        harness.close_window(self.display, wid)
        self.report("close-heard")
        self.report("reloaded")
        self.assertTrue(self.app.running())
        # The reloaded document registered nothing: this close goes through.
        harness.close_window(self.display, wid)
        self.assertEqual(self.app.wait_exit(), 0)

    def test_the_dashboard_may_not_listen(self):
        self.start("""
            const B = window.__BRIDGE_INTERNALS__;
            B.invoke('plugin:event|listen', {event: 'x', target: {kind: 'Any'}, handler: 1})
              .then(v => report({kind: 'listen', ok: v}), e => report({kind: 'listen', error: e}));
        """)
        self.assertEqual(self.report("listen")["error"], "Command plugin:event|listen not allowed by ACL")


if __name__ == "__main__":
    unittest.main()
