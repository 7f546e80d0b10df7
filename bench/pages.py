"""The pages the whole-process benchmarks load: the same work written once for the program's
bridge and once for the bare engine's raw scheme and message handler.

Page clocks are coarsened to 1 ms, so single calls are never timed: calls run in batches of
BATCH and each batch's time divided by BATCH is one sample.
"""

BATCH = 100

DASHBOARD = """<!doctype html><meta charset="utf-8"><title>dashboard</title>
<body style="background:#0E0F16;color:#ddd;font:14px sans-serif">
<h1>Workspace</h1><p>Loaded.</p>
<script>
addEventListener('load', () => fetch('/report', {method: 'POST', body: JSON.stringify({kind: 'loaded'})}));
</script>"""

# Shared by both subjects: `call()` makes one round trip and resolves when it is answered;
# `fetchBig()` resolves with the byte length of one 10 MB answer; each of `channels` does the
# same through a channel.
_MEASURE = """
const BATCH = %(batch)d;
function median(xs) { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; }
function quantile(xs, q) { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(q * s.length))]; }

async function sequential(call, count) {
  for (let i = 0; i < Math.min(count, BATCH); i++) await call();  // warm-up
  const samples = [];
  const started = performance.now();
  for (let done = 0; done < count; done += BATCH) {
    const t0 = performance.now();
    for (let i = 0; i < BATCH; i++) await call();
    samples.push((performance.now() - t0) * 1000 / BATCH);
  }
  const seconds = (performance.now() - started) / 1000;
  return {median_us: median(samples), p99_us: quantile(samples, 0.99), calls_per_s: count / seconds};
}

async function burst(call, count) {
  const settled = new Array(count).fill(0);
  const t0 = performance.now();
  await Promise.all(Array.from({length: count}, (_, i) =>
      call().then(() => { settled[i]++; }, () => { settled[i]++; })));
  const ms = performance.now() - t0;
  return {ms, settled_once: settled.every((n) => n === 1), settled: settled.filter((n) => n > 0).length};
}

async function transfer(fetchBig, runs) {
  const rates = [];
  let bytes = 0;
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    bytes = await fetchBig();
    rates.push(bytes / 1e6 / ((performance.now() - t0) / 1000));
  }
  return {median_mb_s: median(rates), bytes};
}

async function measure(params, call, fetchBig, channels) {
  const result = {kind: 'measured'};
  if (params.calls) result.sequential = await sequential(call, params.calls);
  if (params.burst) result.burst = await burst(call, params.burst);
  if (params.transfers) {
    result.transfer = await transfer(fetchBig, params.transfers);
    for (const [name, fetchOne] of Object.entries(channels)) result[name] = await transfer(fetchOne, params.transfers);
  }
  return result;
}

const PARAMS = Object.fromEntries(new URLSearchParams(location.search));
for (const key of Object.keys(PARAMS)) PARAMS[key] = Number(PARAMS[key]);
function finish(work) {
  work.then((value) => report(value), (error) => report({kind: 'failed', error: String(error)}));
}
"""


def measure_script(batch=BATCH):
    return _MEASURE % {"batch": batch}


# Runs on questry://localhost/probe.html (request transport) or probe-no-ipc.html (the
# request transport is blocked, so every call takes the message transport).
PROGRAM_PROBE = """
const BIG = 10000000;
function call() { return B.invoke('plugin:app|version'); }
function fetchBig() { return B.invoke('plugin:e2e|big', {size: BIG, raw: true}).then((b) => b.byteLength); }
// One message of BIG bytes, parked and fetched: raw bytes, or a JSON string of BIG - 2
// characters (BIG bytes of JSON) that the page parses.
function channelTransfer(raw) {
  return () => new Promise((resolve) => {
    // The end marker can overtake the message, which is fetched separately.
    let length = 0, received = 0, total = null;
    const id = B.transformCallback((message) => {
      if (message.end) total = message.index;
      else { received++; length += raw ? message.message.byteLength : message.message.length + 2; }
      if (total !== null && received === total) resolve(length);
    });
    B.invoke('plugin:e2e|stream', {channel: '__CHANNEL__:' + id, count: 1, size: raw ? BIG : BIG - 2, raw});
  });
}
finish(measure(PARAMS, call, fetchBig, {channel: channelTransfer(true), json_channel: channelTransfer(false)}));
"""

# Runs in the floor, on a loopback page: raw fetches to its scheme, raw message + evaluate
# round trips (with `named`, each answer script names its call), or messages answered by their
# reply.
FLOOR_PROBE = """
// With `headers`, each fetch carries the four headers every bridge request carries.
const BRIDGE_HEADERS = {'Content-Type': 'application/json', 'Bridge-Callback': '1234567890',
                        'Bridge-Error': '987654321', 'Bridge-Invoke-Key': 'x'.repeat(20)};
function fetchCall() {
  const init = {method: 'POST', body: '{}', headers: PARAMS.headers ? BRIDGE_HEADERS : {}};
  return fetch('floor://localhost/version', init).then((r) => r.json());
}
const waiting = [];
window.__floorAnswer = (message) => (PARAMS.named ? takeNamed(Number(message)) : waiting.shift())();
// With `named`, each message carries a number of its own and its answer names it, so no two
// answer scripts are alike, as no two of the program's are.
const named = new Map();
let lastCall = 0;
function takeNamed(call) {
  const resolve = named.get(call);
  named.delete(call);
  return resolve;
}
function messageCall() {
  return new Promise((resolve) => {
    if (!PARAMS.named) {
      waiting.push(resolve);
      window.webkit.messageHandlers.floor.postMessage('{}');
      return;
    }
    const call = ++lastCall;
    named.set(call, resolve);
    window.webkit.messageHandlers.floor.postMessage(String(call));
  });
}
function replyCall() { return window.webkit.messageHandlers.floorReply.postMessage('{}'); }
function fetchBig() { return fetch('floor://localhost/big').then((r) => r.arrayBuffer()).then((b) => b.byteLength); }
finish(measure(PARAMS, PARAMS.reply ? replyCall : PARAMS.message ? messageCall : fetchCall, fetchBig, {}));
"""

FLOOR_PAGE = """<!doctype html><meta charset="utf-8"><title>floor probe</title>
<script>function report(v) { return fetch('/report', {method: 'POST', body: JSON.stringify(v)}); }</script>
<script src="/floor-probe.js"></script>"""
