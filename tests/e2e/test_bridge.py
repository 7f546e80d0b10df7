"""The page bridge in the real engine: globals, the invoke transports, access control,
channels and large results."""
import unittest

from program_test import ProgramTest, script_page


class Globals(ProgramTest):
    def test_the_globals_are_there_before_the_page_and_in_frames_and_cannot_be_replaced(self):
        self.dashboard.pages["/frame"] = script_page(
            "report({kind: 'frame', bridged: window.isBridged, invoke: typeof __BRIDGE_INTERNALS__.invoke});")
        self.start("""
            const before = {bridged: window.isBridged, invoke: typeof __BRIDGE_INTERNALS__.invoke,
                            labels: [__BRIDGE_INTERNALS__.metadata.currentWindow.label,
                                     __BRIDGE_INTERNALS__.metadata.currentWebview.label],
                            sep: __BRIDGE_INTERNALS__.plugins.path.sep};
            let redefined = true;
            try { Object.defineProperty(window, '__BRIDGE_INTERNALS__', {value: {}}); } catch (e) { redefined = false; }
            window.__BRIDGE_INTERNALS__ = {};
            window.isBridged = false;
            report({kind: 'globals', before, redefined, kept: typeof __BRIDGE_INTERNALS__.invoke,
                    bridged: window.isBridged,
                    enumerable: Object.keys(window).includes('__BRIDGE_INTERNALS__')});
            const frame = document.createElement('iframe'); frame.src = '/frame'; document.documentElement.appendChild(frame);
        """)
        globals_seen = self.report("globals")
        self.assertEqual(globals_seen["before"], {"bridged": True, "invoke": "function", "labels": ["main", "main"],
                                                  "sep": "/"})
        self.assertFalse(globals_seen["redefined"])
        self.assertEqual(globals_seen["kept"], "function")
        self.assertIs(globals_seen["bridged"], True)
        self.assertIs(globals_seen["enumerable"], False)
        self.assertEqual(self.report("frame"), {"kind": "frame", "bridged": True, "invoke": "function"})


class AccessControl(ProgramTest):
    def test_the_dashboard_may_invoke_nothing(self):
        self.start("""
            const B = window.__BRIDGE_INTERNALS__;
            const settle = (p) => p.then(v => ({ok: v}), e => ({error: e}));
            Promise.all(['plugin:app|version', 'plugin:e2e|echo', 'greet'].map(c => settle(B.invoke(c))))
              .then(results => report({kind: 'refusals', results}));
        """)
        self.assertEqual(self.report("refusals")["results"], [
            {"error": "Command plugin:app|version not allowed by ACL"},
            {"error": "Command plugin:e2e|echo not allowed by ACL"},
            {"error": "Command greet not allowed by ACL"},
        ])

    def test_a_local_page_reaches_granted_commands_and_gets_exact_refusals(self):
        self.start_local("""
            const settle = (p) => p.then(v => ({ok: v}), e => ({error: e}));
            Promise.all([
              settle(B.invoke('plugin:e2e|echo', {a: [1, 'two']})),
              settle(B.invoke('plugin:e2e|echo')),
              settle(B.invoke('plugin:e2e|record', {})),
              settle(B.invoke('plugin:tray|new')),
              settle(B.invoke('plugin:window|set_title')),
              settle(B.invoke('greet')),
            ]).then(results => report({kind: 'local', where: location.href, results}));
        """)
        local = self.report("local")
        self.assertEqual(local["where"], "questry://localhost/probe.html")
        self.assertEqual(local["results"], [
            {"ok": {"a": [1, "two"]}},
            {"ok": {}},
            {"error": "invalid args `tag` for command `record`: command record missing required key tag"},
            {"error": "plugin tray not found"},
            {"error": "Command plugin:window|set_title not allowed by ACL"},
            {"error": "Command greet not found"},
        ])

    def test_a_remote_frame_in_a_local_page_is_judged_by_its_own_address(self):
        # The frame's own policy forbids it every connection; the bridge's request still goes,
        # with the frame's own origin, which the engine states.
        self.dashboard.pages["/frame"] = ("text/html", """<!doctype html>
            <meta http-equiv="Content-Security-Policy" content="connect-src 'none'">
            <script>__BRIDGE_INTERNALS__.invoke('plugin:e2e|record', {tag: 'from-remote-frame'});
            parent.postMessage('posted', '*');</script>""")
        self.start_local("""
            addEventListener('message', () => B.invoke('plugin:e2e|record', {tag: 'from-local-page'}));
            const frame = document.createElement('iframe');
            frame.src = SERVER + '/frame';
            document.documentElement.appendChild(frame);
        """)
        self.wait_stderr("e2e record from-local-page")
        self.assertNotIn("from-remote-frame", self.app.stderr_text())


class Transports(ProgramTest):
    def test_a_call_with_a_wrong_invoke_key_is_dropped_unanswered(self):
        self.start_local("""
            const forged = fetch('ipc://localhost/' + encodeURIComponent('plugin:e2e|record'), {
              method: 'POST', body: JSON.stringify({tag: 'forged'}),
              headers: {'Content-Type': 'application/json', 'Bridge-Callback': '1', 'Bridge-Error': '2',
                        'Bridge-Invoke-Key': 'AAAAAAAAAAAAAAAAAAAA'}});
            forged.then(r => report({kind: 'forged-answered', status: r.status}), () => {});
            B.invoke('plugin:e2e|record', {tag: 'genuine'});
        """)
        self.wait_stderr("e2e record genuine")
        stderr = self.app.stderr_text()
        self.assertNotIn("e2e record forged", stderr)
        self.assertIn("the presented invoke key did not match", stderr)
        self.assertNotIn("AAAAAAAAAAAAAAAAAAAA", stderr)
        self.assertFalse(any(r.get("kind") == "forged-answered" for r in self.dashboard.reports))

    def test_headers_a_page_names_like_the_bridges_own_are_replaced_by_the_bridges(self):
        self.start_local("""
            const options = {headers: {'Bridge-Invoke-Key': 'AAAAAAAAAAAAAAAAAAAA', 'Bridge-Callback': '1', 'X-Page': 'b'}};
            B.invoke('plugin:e2e|echo', {n: 1}, options)
              .then(v => report({kind: 'echo', value: v}), e => report({kind: 'echo', error: String(e)}));
        """)
        self.assertEqual(self.dashboard.wait_report(lambda r: r.get("kind") == "echo").get("value"), {"n": 1})
        # A page key that won would have been refused, and the call answered over the fall-back.
        self.assertNotIn("did not match", self.app.stderr_text())

    def test_when_the_request_transport_fails_the_call_completes_over_the_message_channel(self):
        self.start_local("""
            B.invoke('plugin:e2e|echo', {via: 'message'})
              .then(v => report({kind: 'echo', value: v}), e => report({kind: 'echo', error: e}));
        """, page="probe-no-ipc.html")
        self.assertEqual(self.report("echo"), {"kind": "echo", "value": {"via": "message"}})


class LargeValues(ProgramTest):
    def test_ten_megabytes_reach_the_page_intact_as_json_and_as_bytes(self):
        self.start_local("""
            const size = 10 * 1000 * 1000;
            const expected = (i) => 97 + i % 26;
            Promise.all([B.invoke('plugin:e2e|big', {size, raw: false}), B.invoke('plugin:e2e|big', {size, raw: true})])
              .then(([text, buffer]) => {
                const bytes = new Uint8Array(buffer);
                let textIntact = text.length === size, bytesIntact = bytes.length === size;
                for (let i = 0; i < size; i++) {
                  if (text.charCodeAt(i) !== expected(i)) textIntact = false;
                  if (bytes[i] !== expected(i)) bytesIntact = false;
                }
                report({kind: 'big', textIntact, bytesIntact});
              }, e => report({kind: 'big', error: e}));
        """)
        self.assertEqual(self.report("big", timeout=60), {"kind": "big", "textIntact": True, "bytesIntact": True})

    def test_channel_messages_parked_or_inline_arrive_complete_with_their_indexes(self):
        self.start_local("""
            const seen = [];
            let total = null;
            const id = B.transformCallback((message) => {
              if (message.end) total = message.index; else seen.push([message.index, message.message.length]);
              if (total !== null && seen.length === total) report({kind: 'stream', total, seen});
            });
            B.invoke('plugin:e2e|stream', {channel: '__CHANNEL__:' + id, count: 4, size: 9000});
        """)
        stream = self.report("stream")
        self.assertEqual(stream["total"], 4)
        self.assertEqual(sorted(stream["seen"]), [[i, 9000] for i in range(4)])

    def test_a_page_callback_that_throws_stops_none_of_the_messages_after_it(self):
        # Hundreds at once, so they wait for the engine and go on together; each throws.
        self.start_local("""
            const seen = new Set();
            let total = null;
            const id = B.transformCallback((message) => {
              if (message.end) total = message.index; else seen.add(message.index);
              if (total !== null && seen.size === total) report({kind: 'stream', total, seen: [...seen].sort((a, b) => a - b)});
              throw new Error('the page fails on message ' + message.index);
            });
            B.invoke('plugin:e2e|stream', {channel: '__CHANNEL__:' + id, count: 500, size: 4});
        """)
        stream = self.report("stream")
        self.assertEqual(stream["total"], 500)
        self.assertEqual(stream["seen"], list(range(500)))

    def test_a_message_sent_on_the_ui_thread_does_not_overtake_one_a_worker_sent_before_it(self):
        self.start_local("""
            const arrived = [];
            const id = B.transformCallback((message) => {
              if (!message.end) arrived.push(message.message);
              if (arrived.length === 2) report({kind: 'arrived', arrived});
            });
            B.invoke('plugin:e2e|interleave', {channel: '__CHANNEL__:' + id});
        """)
        self.assertEqual(self.report("arrived")["arrived"], ["first", "second"])


if __name__ == "__main__":
    unittest.main()
