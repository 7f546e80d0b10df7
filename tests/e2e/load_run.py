"""The bridge under load in the real engine, shared by the load test and the load benchmark: a
local page keeps thousands of invokes in flight and reads many channels at once, while the
window is moved and resized and the UI thread is pinged."""
import subprocess
import time

import harness

# The page starts the load when the window moves to this x; probes stay clear of it.
GO_X = 40

_LOAD_PAGE = """
const INVOKES = %(invokes)d, IN_FLIGHT = %(in_flight)d, CHANNELS = %(channels)d, PER_CHANNEL = %(per_channel)d;
const GO_X = %(go_x)d;
const main = {kind: 'Window', label: 'main'};
function listen(name, callback) {
  return B.invoke('plugin:event|listen', {event: name, target: main, handler: B.transformCallback(callback)});
}

// An answer for a callback that is already gone (a second answer to one call) lands here.
let strayAnswers = 0;
const warn = console.warn.bind(console);
console.warn = (...args) => {
  if (String(args[0]).startsWith('Bridge: no callback with id')) strayAnswers++;
  warn(...args);
};

// The host's JSON objects come back with their keys sorted: compare with sorted keys.
function canonical(value) {
  return JSON.stringify(value, (_key, v) => v && typeof v === 'object' && !Array.isArray(v)
    ? Object.fromEntries(Object.keys(v).sort().map((k) => [k, v[k]])) : v);
}
const failures = [];
function fail(text) { if (failures.length < 20) failures.push(text); }
const yieldToEvents = () => new Promise((resolve) => setTimeout(resolve, 0));

// Call i: the version, a refusal with its exact text, bytes, or a JSON value that varies in
// shape and size; `check` says whether the settled value is the right one.
const refusal = 'invalid args `tag` for command `record`: command record missing required key tag';
function call(i, version) {
  switch (i %% 10) {
    case 0: return {promise: B.invoke('plugin:app|version'), rejects: false, check: (v) => v === version};
    case 1: return {promise: B.invoke('plugin:e2e|record', {}), rejects: true, check: (v) => v === refusal};
    case 2: {
      const bytes = Uint8Array.from({length: i %% 300}, (_, k) => (i + k) %% 256);
      return {promise: B.invoke('plugin:e2e|echo', bytes), rejects: false,
              check: (v) => v instanceof ArrayBuffer && v.byteLength === bytes.length
                            && new Uint8Array(v).every((b, k) => b === bytes[k])};
    }
    default: {
      const payload = {i, text: 'é"\\\\\\n'.repeat(i %% 40) + i, list: [i, -i, i / 7], nested: {deep: [String(i), null, true]}};
      if (i %% 1000 === 3) payload.large = 'y'.repeat(20000 + i %% 1000);
      const expected = canonical(payload);
      return {promise: B.invoke('plugin:e2e|echo', payload), rejects: false, check: (v) => canonical(v) === expected};
    }
  }
}

// How far the load has come, reported every second so a stalled load shows where it stands.
const progress = {invokesStarted: 0, invokesSettled: 0, channelsRead: 0};
let settles = new Uint8Array(INVOKES);
function unsettledCalls() {
  const calls = [];
  for (let i = 0; i < progress.invokesStarted && calls.length < 10; i++) if (!settles[i]) calls.push(i);
  return calls;
}
function runInvokes(version) {
  return new Promise((resolve) => {
    let started = 0, settled = 0, inFlight = 0, maxInFlight = 0;
    function start() {
      const i = started++;
      progress.invokesStarted = started;
      inFlight++;
      maxInFlight = Math.max(maxInFlight, inFlight);
      const {promise, rejects, check} = call(i, version);
      const done = (rejected) => (value) => {
        if (settles[i]++) fail('call ' + i + ' settled twice');
        if (rejected !== rejects || !check(value)) fail('call ' + i + ' got ' + JSON.stringify(value).slice(0, 200));
        inFlight--;
        settled++;
        progress.invokesSettled = settled;
        if (started < INVOKES) start();
        if (settled === INVOKES) resolve({maxInFlight, unsettled: settles.filter((n) => n !== 1).length});
      };
      promise.then(done(false), done(true));
    }
    // Filled in slices, so the page keeps handling events while the first calls go out.
    (async () => {
      while (started < IN_FLIGHT) {
        for (let k = 0; k < 500 && started < IN_FLIGHT; k++) start();
        await yieldToEvents();
      }
    })();
  });
}

// Channel c: JSON or bytes, inline or parked for fetching (JSON from 8192 bytes of text,
// bytes from 1024).
function channelShape(c) {
  if (c %% 20 === 0) return {raw: false, size: 8200 + c, parked: true};
  if (c %% 20 === 10) return {raw: true, size: 1500 + c, parked: true};
  if (c %% 20 === 5) return {raw: true, size: 300 + c, parked: false};
  return {raw: false, size: 20 + c, parked: false};
}
function expectedText(index, size) { return (String(index) + 'x'.repeat(size)).slice(0, size); }
function intact(message, index, shape) {
  const text = expectedText(index, shape.size);
  if (!shape.raw) return message === text;
  if (!(message instanceof ArrayBuffer) || message.byteLength !== shape.size) return false;
  const bytes = new Uint8Array(message);
  for (let k = 0; k < bytes.length; k++) if (bytes[k] !== text.charCodeAt(k)) return false;
  return true;
}

// Reads one channel as the page library does: messages are taken in index order, a message
// that comes early waits until all lower indexes are in, and the end marker gives the total.
function readChannel(c) {
  return new Promise((resolve) => {
    const shape = channelShape(c);
    const early = new Map();
    let next = 0, total = null, arrivalsOutOfOrder = 0, lastArrival = -1;
    const id = B.transformCallback((message) => {
      if (message.end) {
        total = message.index;
      } else {
        const index = message.index;
        if (!Number.isInteger(index) || index < next || early.has(index)) fail('channel ' + c + ' repeated index ' + index);
        if (index < lastArrival) arrivalsOutOfOrder++;
        lastArrival = index;
        early.set(index, message.message);
        while (early.has(next)) {
          if (!intact(early.get(next), next, shape)) fail('channel ' + c + ' message ' + next + ' is not intact');
          early.delete(next);
          next++;
        }
      }
      if (total !== null && next === total && early.size === 0) {
        B.unregisterCallback(id);
        progress.channelsRead++;
        resolve({total, arrivalsOutOfOrder, parked: shape.parked});
      }
    });
    B.invoke('plugin:e2e|stream', {channel: '__CHANNEL__:' + id, count: PER_CHANNEL, size: shape.size, raw: shape.raw})
      .catch((e) => fail('stream ' + c + ' refused: ' + e));
  });
}

async function runChannels() {
  const reads = [];
  for (let c = 0; c < CHANNELS; c++) {
    reads.push(readChannel(c));
    if (c %% 10 === 9) await yieldToEvents();
  }
  return Promise.all(reads);
}

function tables() {
  return B.invoke('plugin:e2e|tables').then((host) => ({callbacks: B.callbacks.size, ...host}));
}

let started = false;
async function runLoad() {
  const version = await B.invoke('plugin:app|version');
  const before = await tables();
  const began = Date.now();
  const reporting = setInterval(() => {
    const unsettled = unsettledCalls();
    tables().then((host) => report({kind: 'progress', ...progress, unsettled, host}));
  }, 1000);
  const [invokes, channels] = await Promise.all([runInvokes(version), runChannels()]);
  const loadMs = Date.now() - began;
  clearInterval(reporting);
  await report({kind: 'loaded'});
  const after = await tables();
  report({kind: 'result', loadMs, invokes, before, after, strayAnswers, failures,
          totals: channels.map((r) => r.total),
          inlineArrivalsOutOfOrder: channels.filter((r) => !r.parked).reduce((n, r) => n + r.arrivalsOutOfOrder, 0),
          parkedArrivalsOutOfOrder: channels.filter((r) => r.parked).reduce((n, r) => n + r.arrivalsOutOfOrder, 0)});
}

Promise.all([
  listen('bridge://move', (event) => {
    const seen = Date.now();
    if (event.payload.x === GO_X && !started) { started = true; runLoad(); }
    report({kind: 'moved', x: event.payload.x, seen});
  }),
  listen('bridge://resize', (event) => report({kind: 'resized', width: event.payload.width, seen: Date.now()})),
]).then(() => report({kind: 'listening'}));
"""


def load_page(invokes=100_000, in_flight=10_000, channels=100, per_channel=1000):
    """The load page's script, run with the bridge as `B` and `report` defined."""
    return _LOAD_PAGE % {"go_x": GO_X, "invokes": invokes, "in_flight": in_flight, "channels": channels,
                         "per_channel": per_channel}


class LoadRun:
    """Drives a program that shows the load page (window `wid`) through one load."""

    def __init__(self, display, dashboard, app, wid):
        self.display = display
        self.dashboard = dashboard
        self.app = app
        self.wid = wid

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.display.env, check=True, timeout=10)

    def window_event_ms(self, n):
        """Moves or resizes the window and returns the milliseconds until the page saw it,
        counted from when the request had gone out (so the tool's start-up is not counted)."""
        if n % 2 == 0:
            command, kind, key, value = "windowmove", "moved", "x", 200 + n % 300
            args = (str(value), "100")
        else:
            command, kind, key, value = "windowsize", "resized", "width", 1000 + n % 200
            args = (str(value), "700")
        # A page clock is coarse to the millisecond; reports older than this are from earlier probes.
        asked = time.time() * 1000 - 1
        self.xdotool(command, str(self.wid), *args)
        sent = time.time() * 1000
        seen = self.dashboard.wait_report(
            lambda r: r.get("kind") == kind and r[key] == value and r["seen"] >= asked, timeout=60)
        return seen["seen"] - sent

    def run(self, deadline_s):
        """The figures of one load: window event and ping times, idle and under load, the UI
        process's memory before and after, and the page's own result."""
        # Reports of an earlier run on the same dashboard do not count.
        first_report = len(self.dashboard.reports)
        self.dashboard.wait_report(lambda r: r.get("kind") == "listening")
        idle_events = [self.window_event_ms(n) for n in range(4)]
        idle_pings = [harness.ping_ms(self.display, self.wid) for _ in range(4)]

        rss_before = harness.resident_kib(self.app.pid)
        began = time.monotonic()
        self.xdotool("windowmove", str(self.wid), str(GO_X), "100")
        events, pings = [], []
        # Each round moves or resizes the window, waits until the page saw it, and pings.
        while not any(r.get("kind") == "loaded" for r in self.dashboard.reports[first_report:]):
            events.append(self.window_event_ms(len(events)))
            pings.append(harness.ping_ms(self.display, self.wid))
            if not self.app.running():
                raise AssertionError("program exited during the load:\n" + self.app.stderr_text()[-4000:])
            if time.monotonic() - began > deadline_s:
                progress = [r for r in self.dashboard.reports if r.get("kind") == "progress"]
                raise AssertionError("the load did not end within %d s; last progress %r" % (deadline_s, progress[-1:]))
        result = self.dashboard.wait_report(lambda r: r.get("kind") == "result", timeout=120)
        return {"load_s": time.monotonic() - began, "events_ms": events, "pings_ms": pings,
                "idle_events_ms": idle_events, "idle_pings_ms": idle_pings, "rss_before_kib": rss_before,
                "rss_after_kib": harness.resident_kib(self.app.pid), "result": result}
