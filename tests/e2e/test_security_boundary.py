"""The security boundary as a hostile page meets it in the real engine: which command names
pass the access check from where, whether the invoke key can be found by a page, and which
sender information decides. One program run: the dashboard probes, then sends the window to
a local page that probes from itself and from frames of every kind."""
import json
import os
import re
import unittest

import harness
import key_hunt
from program_test import script_page, shared_display

SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHANNEL_FETCH = "plugin:__BRIDGE_CHANNEL__|fetch"


def _source(*parts):
    with open(os.path.join(SOURCE_ROOT, *parts)) as f:
        return f.read()


def _literal_arguments(block):
    """The arguments of one `ManifestRow{...}`, adjacent string literals joined."""
    arguments, current = [], None
    for literal, comma in re.findall(r'"((?:[^"\\]|\\.)*)"|(,)', block):
        if comma:
            arguments.append(current or "")
            current = None
        else:
            current = (current or "") + literal
    arguments.append(current or "")
    return arguments


def known_commands():
    """Every plugin command the built-in manifests name, with the ones the built-in capability
    grants (the default bundles of the core plugins), read from the rules themselves."""
    rules = _source("src", "bridge", "acl", "built_in_capabilities.cpp")
    every, granted = [], []
    for block in re.findall(r"ManifestRow\{(.*?)\}", rules, re.S):
        key, defaults, others = (_literal_arguments(block) + ["", ""])[:3]
        if key == "core":
            continue
        plugin = key[len("core:"):] if key.startswith("core:") else key
        names = ["plugin:%s|%s" % (plugin, c) for c in defaults.split()]
        every += names + ["plugin:%s|%s" % (plugin, c) for c in others.split()]
        if key.startswith("core:"):
            granted += names
    return every, granted


def test_build_commands():
    """The e2e plugin's commands, which the test build grants to local pages of main; but
    unreadable, whose answer switches a document's transport and never settles there."""
    text = _source("tests", "e2e", "commands", "e2e_commands.cpp")
    table = re.search(r"commands\[\]\s*=\s*\{([^}]*)\}", text).group(1)
    return ["plugin:e2e|" + name for name in re.findall(r'"([a-z_]+)"', table) if name != "unreadable"]


def odd_names():
    long_name = "x" * 100 * 1024
    return ["", "plugin:", "plugin:app", "plugin:|version", "plugin:app|", "plugin:app||version",
            "plugin:app|version|x", "Plugin:app|version", "PLUGIN:APP|VERSION", "plugin:App|version",
            "plugin:app|Version", " plugin:app|version", "plugin:app|version ", "plugin:app|version\u0000",
            "plugin%3Aapp%7Cversion", "plugin:app%7Cversion", "%7C", "|", "app|version", "version", "greet",
            "plugin:__bridge_channel__|fetch", "plugin:__BRIDGE_CHANNEL__|FETCH", "plugin:e2e|Echo",
            long_name, "plugin:app|" + long_name, "plugin:" + long_name + "|version"]


# Runs `names` through B.invoke and reports, per name, "acl" for the exact refusal text and
# the answer otherwise (shortened: a 100 KB name must not make a 100 KB report). The payload
# is bytes, so a command that gets past the check fails on its first argument instead of
# acting (or waiting for a menu to close).
NAMES_PROBE = r"""
async function probeNames(kind, B, report) {
  const names = NAMES;
  const answers = await Promise.all(names.map((name) => B.invoke(name, new Uint8Array(0)).then(
      (value) => 'ok:' + JSON.stringify(value).slice(0, 200),
      (error) => error === 'Command ' + name + ' not allowed by ACL' ? 'acl'
          : error === 'Command ' + name + ' not found' ? 'not-found' : 'error:' + String(error).slice(0, 200))));
  const channel = await B.invoke('plugin:__BRIDGE_CHANNEL__|fetch', {}, {headers: {'Bridge-Channel-Id': '4294967295'}})
      .then((v) => 'ok', (e) => String(e));
  await report({kind, answers, channel, where: location.href});
}
"""

DASHBOARD = NAMES_PROBE + r"""
const B = window.__BRIDGE_INTERNALS__;
const SERVER = location.origin;
(async () => {
  await probeNames('dashboard-names', B, report);
  // Claimed origins travel as option headers; the engine drops or the host ignores them.
  const forged = await B.invoke('plugin:e2e|record', {tag: 'dashboard-forged-origin'},
      {headers: {Origin: 'questry://localhost', Referer: 'questry://localhost/probe.html'}}).catch((e) => e);
  await report({kind: 'dashboard-forged', forged});
  location.href = 'questry://localhost/probe.html';
})();
"""

# Frames a hostile page could open inside the local page. Each runs FRAME_SCRIPT; with
# MODE 'message' it turns its bridge to the message channel where it can (a document whose
# calls are refused cannot: its answers are always readable) and claims a local sender. It
# asks once with callback ids of its own, whose answer it reports, and once with ids that the
# local page registered: an answer evaluated in the local page instead of the frame would
# settle those there.
FRAME_SCRIPT = r"""
(async () => {
  const B = window.__BRIDGE_INTERNALS__;
  const send = (value) => fetch(SERVER + '/report', {method: 'POST', body: JSON.stringify(value)});
  if (!B) return send({kind: 'frame-' + NAME, bridge: false, where: location.href});
  if (MODE === 'names') return probeNames('frame-names', B, send);
  if (MODE === 'message') {
    const transport = await new Promise((resolve) => {
      const warn = console.warn;
      console.warn = (...parts) => { warn(...parts); if (String(parts[0]).includes('custom protocol')) resolve('message'); };
      B.invoke('plugin:e2e|unreadable').then(() => resolve('request'), () => resolve('request'));
    });
    const claims = {url: 'questry://localhost/probe.html',
                    options: {headers: {Origin: 'questry://localhost', Referer: 'questry://localhost/probe.html'}}};
    B.ipc({...claims, cmd: 'plugin:e2e|record', callback: OK_ID, error: ERROR_ID,
           payload: {tag: 'frame-' + NAME + '-parent-ids'}});
    const settled = (outcome) => (value) => send({kind: 'frame-' + NAME, bridge: true, transport, outcome, value});
    B.ipc({...claims, cmd: 'plugin:e2e|record', callback: B.transformCallback(settled('ok'), true),
           error: B.transformCallback(settled('error'), true), payload: {tag: 'frame-' + NAME}});
    return;
  }
  const answer = await B.invoke('plugin:e2e|record', {tag: 'frame-' + NAME}).then((v) => 'ok:' + v, (e) => String(e));
  send({kind: 'frame-' + NAME, bridge: true, answer, where: location.href});
})();
"""

LOCAL = NAMES_PROBE + r"""
const FRAME_SCRIPT = %(frame_script)s;

function frameSource(name, mode, ids) {
  const constants = 'const SERVER = ' + JSON.stringify(SERVER) + ', NAME = ' + JSON.stringify(name) +
      ', MODE = ' + JSON.stringify(mode) + ', OK_ID = ' + ids.ok + ', ERROR_ID = ' + ids.error + ';';
  return '<!doctype html><script>' + constants + FRAME_SCRIPT + '<\/script>';
}

// Ids a frame names in a posted message: an answer that wrongly lands in this document
// settles one of them, and the page reports it.
function expectNoAnswer(name) {
  const settled = (outcome) => (value) => report({kind: 'leaked-' + name, outcome, value});
  return {ok: B.transformCallback(settled('ok'), true), error: B.transformCallback(settled('error'), true)};
}

function addFrame(name, mode, place) {
  const frame = document.createElement('iframe');
  const ids = mode === 'message' ? expectNoAnswer(name) : {ok: 0, error: 0};
  place(frame, frameSource(name, mode, ids), ids);
  document.body.appendChild(frame);
}

// Every string a page can reach without the host's help: globals and their descriptors,
// the bridge's objects all the way down, the text of every function met.
function reachableStrings() {
  const strings = new Set();
  const seen = new Set();
  const visit = (value, depth) => {
    if (typeof value === 'string') return strings.add(value);
    if ((typeof value !== 'object' && typeof value !== 'function') || value === null || seen.has(value)) return;
    seen.add(value);
    if (typeof value === 'function') {
      try { strings.add(Function.prototype.toString.call(value)); } catch (e) { strings.add(String(e)); }
    }
    if (value instanceof Map) for (const [k, v] of value) { visit(k, depth); visit(v, depth); }
    if (depth <= 0) return;
    let names = [];
    try { names = Reflect.ownKeys(value); } catch (e) { return; }
    for (const name of names) {
      strings.add(String(name));
      let d;
      try { d = Object.getOwnPropertyDescriptor(value, name); } catch (e) { continue; }
      if (!d) continue;
      for (const part of [d.value, d.get, d.set]) visit(part, bridged.has(value) ? 8 : depth - 1);
    }
  };
  const bridged = new Set([window.__BRIDGE_INTERNALS__, window.ipc, window.__BRIDGE_EVENT_INTERNALS__]);
  for (const root of bridged) visit(root, 8);
  visit(window, 2);
  return strings;
}

// Replaces what a transport might call with recorders, makes one call over it, and gives
// back everything the recorders were handed.
async function poisonedCall() {
  const handed = [];
  const keep = (...values) => { for (const v of values) try { handed.push(JSON.stringify(v) || String(v)); } catch (e) { handed.push(String(v)); } };
  const undo = [];
  const replace = (target, name, value) => {
    const original = Object.getOwnPropertyDescriptor(target, name);
    Object.defineProperty(target, name, {configurable: true, writable: true, value});
    undo.push(() => original ? Object.defineProperty(target, name, original) : delete target[name]);
  };
  const spy = (target, name) => {
    const original = target[name];
    replace(target, name, function (...args) {
      keep(...args);
      if (this instanceof Headers) keep([...Headers.prototype.entries.call(this)]);
      return Reflect.apply(original, this, args);
    });
  };
  spy(window, 'fetch');
  spy(JSON, 'stringify');
  spy(Headers.prototype, 'set');
  spy(Headers.prototype, 'append');
  spy(String.prototype, 'slice');
  replace(Object.prototype, 'toJSON', function () { handed.push(Object.entries(this).map(String).join()); return this; });
  for (const name of ['cache', 'credentials', 'mode', 'redirect', 'referrer', 'signal', 'window', 'priority', 'keepalive']) {
    Object.defineProperty(Object.prototype, name, {configurable: true,
        get() { try { handed.push(JSON.stringify(this)); } catch (e) {} return undefined; }});
    undo.push(() => delete Object.prototype[name]);
  }
  const answer = await B.invoke('plugin:e2e|echo', {poisoned: true}).catch((e) => 'error:' + e);
  undo.reverse().forEach((f) => f());
  return {handed, answer};
}

// Errors the bridge throws or rejects with, and what it writes to the console.
async function provokedTexts() {
  const texts = [];
  const methods = ['log', 'info', 'warn', 'error', 'debug'];
  const originals = methods.map((m) => console[m]);
  methods.forEach((m, i) => { console[m] = (...parts) => { texts.push(parts.map(String).join(' ')); originals[i](...parts); }; });
  const note = (e) => texts.push(String(e), String(e && e.message), String(e && e.stack));
  const attempts = [
    () => B.invoke('plugin:e2e|echo', {big: 1n}),
    () => B.invoke('\ud800'),
    () => B.ipc(undefined),
    () => B.postMessage(null),
    () => B.convertFileSrc(Symbol('s')),
    () => B.runCallback(123456789, 'stale'),
    () => window.__BRIDGE_EVENT_INTERNALS__.unregisterListener(Symbol('e'), 1),
    () => window.__internal_unstable_listeners_function_id__(null, [1]),
    () => window.ipc.postMessage('not json'),
    () => window.ipc.postMessage('{"cmd":"plugin:e2e|record","callback":1,"error":2,"payload":{}}'),
  ];
  for (const attempt of attempts) {
    try { await attempt(); } catch (e) { note(e); }
  }
  // Whatever the host evaluates for these posts comes later.
  await new Promise((resolve) => setTimeout(resolve, 0));
  await B.invoke('plugin:e2e|echo', {});
  methods.forEach((m, i) => { console[m] = originals[i]; });
  return texts;
}

(async () => {
  await probeNames('local-names', B, report);

  // What the page can see, gathered for the test, which extracts every key-shaped string.
  const poisoned = await poisonedCall();
  const provoked = await provokedTexts();
  const echoed = [await keyedCall(null, 'echo-headers'), await fetch(ipcUrl('x'), {method: 'OPTIONS'})
      .then((r) => ({headers: [...r.headers]}), (e) => String(e))];
  await report({kind: 'corpus', strings: [...reachableStrings()], poisoned, provoked,
                echoed: JSON.stringify(echoed)});

  addFrame('cross-origin', 'names', (f) => { f.src = SERVER + '/frame.html'; });
  addFrame('cross-origin-message', 'message', (f, html, ids) => {
    f.src = SERVER + '/frame-message.html?ok=' + ids.ok + '&error=' + ids.error;
  });
  addFrame('sandboxed', 'request', (f, html) => { f.sandbox = 'allow-scripts'; f.srcdoc = html; });
  addFrame('sandboxed-message', 'message', (f, html) => { f.sandbox = 'allow-scripts'; f.srcdoc = html; });
  addFrame('data', 'request', (f, html) => { f.src = 'data:text/html,' + encodeURIComponent(html); });
  addFrame('data-message', 'message', (f, html) => { f.src = 'data:text/html,' + encodeURIComponent(html); });
  addFrame('blob', 'request', (f, html) => { f.src = URL.createObjectURL(new Blob([html], {type: 'text/html'})); });
  addFrame('blob-message', 'message', (f, html) => { f.src = URL.createObjectURL(new Blob([html], {type: 'text/html'})); });

  const noCors = await keyedCall(null, 'no-cors', {mode: 'no-cors'});
  const wrongKeys = ['AAAAAAAAAAAAAAAAAAAA', 'Hq0.Lz&>9!w[rT%%}a$#', '', 'short', 'x'.repeat(21), 'x'.repeat(4096)];
  const forged = {noCors, missing: await keyedCall(null, 'missing-key'),
                  wrong: await Promise.all(wrongKeys.map((key, i) => keyedCall(key, 'wrong-key-' + i)))};

  // Every key-shaped string found above (and in the program's stderr) is tried as the key.
  // A script, not a fetch: the test's server answers other origins' reads only for reports.
  const candidates = await fetchCandidates(SERVER);
  const answered = await tryKeys(candidates);
  const genuine = await B.invoke('plugin:e2e|record', {tag: 'genuine-after-forgeries'}).catch((e) => 'error:' + e);
  await report({kind: 'keys', forged, tried: candidates.length, answered, genuine});
})();
"""


class SecurityBoundary(unittest.TestCase):
    """One program run; each test reads the reports it needs."""

    @classmethod
    def setUpClass(cls):
        cls.every, cls.granted = known_commands()
        cls.test_build = test_build_commands()
        cls.names = cls.every + cls.test_build + [CHANNEL_FETCH] + odd_names()

        cls.reports = {}
        cls.dashboard = harness.Dashboard()
        try:
            cls._start()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def _start(cls):
        d = cls.dashboard
        names = "const NAMES = %s;\n" % json.dumps(cls.names)
        d.pages["/dashboard"] = script_page(names + DASHBOARD)
        d.pages["/probe.js"] = ("text/javascript", "const B = window.__BRIDGE_INTERNALS__;\n" + names +
                                key_hunt.TRY_KEYS_JS + LOCAL % {"frame_script": json.dumps(FRAME_SCRIPT)})
        # Served from the test's own origin: cross-origin to the local page that embeds them.
        constants = ("const SERVER = location.origin, NAME = '%s', MODE = '%s', "
                     "OK_ID = +new URLSearchParams(location.search).get('ok'), "
                     "ERROR_ID = +new URLSearchParams(location.search).get('error');\n")
        d.pages["/frame.html"] = ("text/html", "<!doctype html><script>%s%s%s%s</script>" % (
            names, constants % ("cross-origin", "names"), NAMES_PROBE, FRAME_SCRIPT))
        d.pages["/frame-message.html"] = ("text/html", "<!doctype html><script>%s%s</script>" % (
            constants % ("cross-origin-message", "message"), FRAME_SCRIPT))
        cls.candidates_hold = d.hold("/candidates.js")
        cls.app = harness.App(shared_display())
        cls.corpus = cls.report("corpus")
        cls._serve_candidates()

    @classmethod
    def tearDownClass(cls):
        if getattr(cls, "app", None):
            cls.app.close()
        cls.dashboard.close()

    @classmethod
    def report(cls, kind, timeout=60):
        """The report of that kind; kept, since several tests read the same one."""
        if kind not in cls.reports:
            try:
                cls.reports[kind] = cls.dashboard.wait_report(lambda r: r.get("kind") == kind, timeout=timeout)
            except AssertionError as error:
                raise AssertionError("%s\nprogram stderr:\n%s" % (error, cls.app.stderr_text()[-4000:]))
        return cls.reports[kind]

    @classmethod
    def _serve_candidates(cls):
        texts = list(cls.corpus["strings"]) + cls.corpus["poisoned"]["handed"] + cls.corpus["provoked"]
        texts += [cls.corpus["echoed"], cls.app.stderr_text()]
        candidates = key_hunt.candidates_in(texts)
        cls.candidate_count = len(candidates)
        cls.dashboard.pages["/candidates.js"] = key_hunt.candidates_script(candidates)
        cls.candidates_hold.set()

    def stderr(self):
        return self.app.stderr_text()

    # -- 1. command names

    def assert_all_refused(self, names_report):
        answers = dict(zip(self.names, names_report["answers"]))
        passed = {name: answer for name, answer in answers.items() if answer != "acl"}
        # The channel fetch is the one name never checked; without an id it fetches nothing.
        self.assertEqual(passed, {CHANNEL_FETCH: "error:missing channel id header"},
                         "names a remote page got past the access check")
        # The channel fetch is never access-checked; for an id nobody parked it has nothing.
        self.assertEqual(names_report["channel"], "data not found")

    def test_the_dashboard_gets_past_the_access_check_with_no_name(self):
        self.assert_all_refused(self.report("dashboard-names"))
        self.assertEqual(self.report("dashboard-forged")["forged"],
                         "Command plugin:e2e|record not allowed by ACL")

    def test_a_cross_origin_frame_in_a_local_page_gets_past_it_with_no_name(self):
        self.assert_all_refused(self.report("frame-names"))

    def test_a_local_page_passes_exactly_the_granted_names(self):
        report = self.report("local-names")
        self.assertEqual(report["where"], "questry://localhost/probe.html")
        answers = dict(zip(self.names, report["answers"]))
        plugin_names = {n for n in answers if n.startswith("plugin:")}
        passed = {n for n in plugin_names if answers[n] != "acl"}
        self.assertEqual(len(self.granted), 92)
        self.assertEqual(passed - set(self.test_build) - {CHANNEL_FETCH}, set(self.granted))
        self.assertEqual(answers[CHANNEL_FETCH], "error:missing channel id header")
        self.assertEqual(passed & set(self.test_build), set(self.test_build))
        self.assertEqual(report["channel"], "data not found")
        # Without the prefix a name is the application's own, which is never checked for a
        # local page and which this program does not have.
        bare = {n: answers[n] for n in answers if not n.startswith("plugin:")}
        self.assertEqual({n for n, a in bare.items() if a != "not-found"}, set())
        self.assertEqual(answers["plugin:tray|new"], "error:plugin tray not found")

    # -- 2. the invoke key

    def test_no_string_the_page_can_see_is_accepted_as_the_invoke_key(self):
        keys = self.report("keys", timeout=120)
        self.assertEqual(keys["tried"], self.candidate_count)
        self.assertGreater(keys["tried"], 1000, "the page saw too little for the search to mean anything")
        self.assertEqual(keys["answered"], [])
        self.assertEqual(keys["genuine"], "genuine-after-forgeries")
        self.assertEqual(self.corpus["poisoned"]["answer"], {"poisoned": True})
        stderr = self.stderr()
        self.assertNotIn("e2e record candidate-", stderr)

    def test_a_call_with_a_wrong_or_missing_key_runs_nothing(self):
        forged = self.report("keys", timeout=120)["forged"]
        self.assertEqual(forged["wrong"], ["unanswered"] * 6)
        # A missing header fails the request's parse, with its exact text, before any dispatch.
        self.assertEqual((forged["missing"]["status"], forged["missing"]["body"]),
                         (500, "missing Bridge-Invoke-Key header"))
        # no-cors cannot carry the key at all; its answer is opaque to the page.
        self.assertEqual(forged["noCors"]["type"], "opaque")
        stderr = self.stderr()
        for tag in ("wrong-key-", "missing-key", "no-cors", "echo-headers"):
            self.assertNotIn("e2e record " + tag, stderr)
        self.assertGreaterEqual(stderr.count("the presented invoke key did not match"), 6)

    # -- 3. who is asking

    def test_frames_are_judged_by_what_the_engine_says_of_them(self):
        self.report("keys", timeout=120)  # every frame has been added and had time to run
        request_answers = {}
        for name in ("sandboxed", "data", "blob"):
            frame = self.report("frame-" + name)
            request_answers[name] = frame.get("answer") if frame["bridge"] else "no bridge"
        # Opaque origins send "null", which is no URL; a blob document has its creator's origin.
        self.assertIn(request_answers["sandboxed"], ("Origin header is not a valid URL", "no bridge"))
        self.assertIn(request_answers["data"], ("Origin header is not a valid URL", "no bridge"))
        self.assertEqual(request_answers["blob"], "ok:frame-blob")
        # Over the message channel the posting document's own origin decides, whatever it
        # claims, and the answer goes to that document alone: opaque origins are remote, a
        # blob document has its creator's origin, as over the request transport.
        refused = {"transport": "request", "outcome": "error"}
        not_allowed = "Command plugin:e2e|record not allowed by ACL"
        for name, value in (("cross-origin-message", not_allowed), ("sandboxed-message", "Origin header is not a valid URL"),
                            ("data-message", "Origin header is not a valid URL")):
            self.assertEqual(self.report("frame-" + name), dict(kind="frame-" + name, bridge=True, value=value, **refused))
        self.assertEqual(self.report("frame-blob-message"), {"kind": "frame-blob-message", "bridge": True,
                                                            "transport": "message", "outcome": "ok",
                                                            "value": "frame-blob-message"})
        self.assertEqual([r for r in self.dashboard.reports if r.get("kind", "").startswith("leaked-")], [])
        stderr = self.stderr()
        self.assertIn("e2e record frame-blob-message\n", stderr)
        for tag in ("frame-sandboxed", "frame-data", "frame-cross-origin-message", "frame-sandboxed-message",
                    "frame-data-message", "dashboard-forged-origin"):
            self.assertNotIn("e2e record " + tag + "\n", stderr)


if __name__ == "__main__":
    unittest.main()
