"""Large request bodies in the real engine. A page keeps sending 40 MB POSTs that carry no
valid invoke key, or calls whose body is past the 64 MiB limit, one after another until the
test stops it; each is refused as the transport says, and the window keeps answering the
window manager's pings while they go on. How fast it answers is printed, not judged."""
import time
import unittest

import harness
from program_test import ProgramTest

# Far beyond a loaded machine's time for a few requests; only a stalled program gets here.
DEADLINE_S = 180

# Sends `send()` again and again until the test lets /stop through, reporting each settled
# call, then reports how the calls ended, counted by outcome.
REPEAT_JS = r"""
async function repeat(send, finish = async () => ({})) {
  let stop = false;
  const stopped = () => { stop = true; };
  fetch(SERVER + '/stop', {mode: 'no-cors'}).then(stopped, stopped);
  const outcomes = {};
  let settled = 0;
  await report({kind: 'started'});
  while (!stop) {
    const outcome = await send(settled);
    outcomes[outcome] = (outcomes[outcome] || 0) + 1;
    await report({kind: 'settled', settled: ++settled});
  }
  await report({kind: 'outcomes', outcomes, ...await finish()});
}
"""

# A hostile remote page: 40 MB of JSON, thirteen million empty objects that would cost the JSON
# reader many seconds and about a gigabyte, to a command, with a wrong invoke key or none.
NO_VALID_KEY = REPEAT_JS + r"""
const SERVER = location.origin;
const body = '[' + '{},'.repeat(40 * 1000 * 1000 / 3 - 1) + '{}]';
function post(key) {
  const headers = {'Content-Type': 'application/json', 'Bridge-Callback': '1', 'Bridge-Error': '2'};
  if (key !== null) headers['Bridge-Invoke-Key'] = key;
  return fetch('ipc://localhost/' + encodeURIComponent('plugin:e2e|echo'), {method: 'POST', body, headers})
      .then(async (r) => r.status + ' ' + await r.text(), () => 'unanswered');
}
repeat((n) => post(n % 2 ? null : 'AAAAAAAAAAAAAAAAAAAA'));
"""

# A local page with the key: bytes one past the limit, through the bridge as any call goes.
PAST_THE_LIMIT = REPEAT_JS + r"""
const bytes = new Uint8Array(64 * 1024 * 1024 + 1);
repeat(() => B.invoke('plugin:e2e|echo', bytes).then(() => 'answered', (e) => String(e)),
       async () => ({tables: await B.invoke('plugin:e2e|tables')}));
"""


class LargeRequests(ProgramTest):
    def refused_while_pinged(self, wid):
        """Pings the window until at least two calls have settled after the first ping, then
        stops the page; returns its report of the outcomes."""
        def settled():
            return max((r["settled"] for r in self.dashboard.reports if r.get("kind") == "settled"), default=0)
        self.report("started")
        rss_before = harness.resident_kib(self.app.pid)
        began = time.monotonic()
        pings, first = [], None
        while first is None or settled() < first + 2:
            pings.append(harness.ping_ms(self.display, wid))
            first = settled() if first is None else first
            if not self.app.running():
                self.fail("program exited during the requests:\n" + self.app.stderr_text()[-4000:])
            if time.monotonic() - began > DEADLINE_S:
                self.fail("calls stopped settling: %d settled within %d s" % (settled(), DEADLINE_S))
        self.stop.set()
        outcomes = self.report("outcomes", timeout=120)
        print("\nlarge requests (%s): %d pings while %d calls settled; ping ms %s; UI process RSS %d -> %d KiB"
              % (self.id().rsplit(".", 1)[-1], len(pings), settled() - first, harness.spread(pings), rss_before,
                 harness.resident_kib(self.app.pid)), flush=True)
        return outcomes

    def setUp(self):
        super().setUp()
        self.dashboard.pages["/stop"] = ("text/plain", "stop")
        self.stop = self.dashboard.hold("/stop")

    def test_posts_of_forty_megabytes_without_a_valid_key_are_refused_unread(self):
        wid = self.start(NO_VALID_KEY)
        outcomes = self.refused_while_pinged(wid)["outcomes"]
        self.assertEqual(set(outcomes), {"unanswered", "500 missing Bridge-Invoke-Key header"}, outcomes)
        # One line for each call with the wrong key, which never reached the dispatcher's command.
        self.assertEqual(self.app.stderr_text().count("the presented invoke key did not match"), outcomes["unanswered"])

    def test_a_call_past_the_body_limit_is_refused_with_its_text(self):
        wid = self.start_local(PAST_THE_LIMIT)
        report = self.refused_while_pinged(wid)
        self.assertEqual(list(report["outcomes"]), ["request body exceeds the 64 MiB limit"])
        # Nothing of the refused calls is kept waiting for an answer.
        self.assertEqual(report["tables"], {"parked": 0, "pendingAnswers": 0})


if __name__ == "__main__":
    unittest.main()
