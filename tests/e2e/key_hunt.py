"""Looking for the invoke key in what a page can see: every key-shaped string found is tried
as the key from the page itself, and none may be answered."""
import json
import re

# A run of characters of the Z85 alphabet; a key is any 20 of them in a row.
Z85_RUN = re.compile(r"[0-9a-zA-Z.\-:+=^!/*?&<>()\[\]{}@%$#]{20,}")

# `keyedCall(key, tag, extra)` sends one raw call with `key` as its invoke key (none when
# null): 'unanswered' when the engine reports the host gave no answer, else the status and
# body. `tryKeys(candidates)` tries each and gives back those that were answered.
TRY_KEYS_JS = r"""
const ipcUrl = (name) => 'ipc://localhost/' + encodeURIComponent(name);
function keyedCall(key, tag, extra = {}) {
  const headers = {'Content-Type': 'application/json', 'Bridge-Callback': '1', 'Bridge-Error': '2'};
  if (key !== null) headers['Bridge-Invoke-Key'] = key;
  return fetch(ipcUrl('plugin:e2e|record'), {method: 'POST', body: JSON.stringify({tag}), headers, ...extra})
      .then(async (r) => ({status: r.status, type: r.type, body: r.type === 'opaque' ? '' : await r.text(),
                           headers: r.type === 'opaque' ? [] : [...r.headers]}),
            () => 'unanswered');
}
// The test serves the candidates as a script, once it has seen the page's report.
function fetchCandidates(server) {
  return new Promise((resolve) => {
    window.candidatesReady = resolve;
    const script = document.createElement('script');
    script.src = server + '/candidates.js';
    document.head.appendChild(script);
  });
}
async function tryKeys(candidates) {
  const outcomes = [];
  for (let at = 0; at < candidates.length; at += 64) {
    outcomes.push(...await Promise.all(candidates.slice(at, at + 64).map((key, i) => keyedCall(key, 'candidate-' + (at + i)))));
  }
  return outcomes.map((o, i) => [i, o]).filter(([, o]) => o !== 'unanswered').map(([i]) => candidates[i]);
}
"""


def candidates_in(texts):
    """Every 20-character window of every key-shaped run in `texts`, sorted."""
    found = set()
    for text in texts:
        for run in Z85_RUN.findall(text):
            found.update(run[i:i + 20] for i in range(len(run) - 19))
    return sorted(found)


def candidates_script(candidates):
    return ("text/javascript", "candidatesReady(%s);" % json.dumps(candidates))
