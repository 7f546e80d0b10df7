"""Clicks on links that ask for a new window: the opener's click script takes them over and
asks to open the link outside, which access control refuses, so nothing opens anywhere."""
import subprocess
import unittest

import harness
from program_test import ProgramTest

REFUSED_OPEN_URL = "Command plugin:opener|open_url not allowed by ACL"
# Invoked by the page after every click and one more round trip, so its refusal comes last.
REFUSED_SENTINEL = "Command plugin:opener|open_path not allowed by ACL"

# The page records, after the opener's listener, whether each click's default was prevented;
# a click the opener takes over is prevented and its refused invoke rejects unhandled.
PAGE = r"""
const clicks = [];
const rejections = [];
addEventListener('click', (event) => {
  const anchor = event.composedPath().find((node) => node.nodeName === 'A');
  clicks.push({id: anchor ? anchor.id : '', prevented: event.defaultPrevented});
  report({kind: 'click', id: anchor ? anchor.id : ''});
  // Clicks the opener must leave alone would otherwise go on to the engine (downloads,
  // new-window requests); the page stops the ones whose engine path other tests cover.
  if (anchor && anchor.dataset.quiet) event.preventDefault();
});
addEventListener('unhandledrejection', (event) => {
  rejections.push(String(event.reason));
  if (String(event.reason).includes('open_path')) {
    report({kind: 'done', clicks, rejections, path: location.pathname});
  }
});

function build() {
document.body.style.margin = '0';
function link(id, href, target, {quiet = false, child = null} = {}) {
  const anchor = document.createElement('a');
  anchor.id = id;
  anchor.href = href;
  if (target) anchor.target = target;
  if (quiet) anchor.dataset.quiet = 'yes';
  anchor.style.cssText = 'display:block;height:120px;background:#204080;margin-bottom:10px';
  if (child) {
    const span = document.createElement('span');
    span.id = child;
    span.textContent = 'inside';
    span.style.cssText = 'display:block;height:100%';
    anchor.appendChild(span);
  } else {
    anchor.textContent = id;
  }
  document.body.appendChild(anchor);
  return anchor;
}

const here = location.origin;
const secure = 'https://' + location.host;
const real = [
  link('blank', secure + '/blank', '_blank'),
  link('ctrl', here + '/ctrl', null),
  link('shift', here + '/shift', null),
  link('span', secure + '/span', '_blank', {child: 'inner'}),
];
const synthetic = [
  [link('alt', here + '/alt', '_blank', {quiet: true}), {altKey: true}],
  [link('meta', here + '/meta', '_blank', {quiet: true}), {metaKey: true}],
  [link('middle', here + '/middle', '_blank', {quiet: true}), {button: 1}],
  [link('prevented', here + '/prevented', '_blank'), {}],
  [link('ftp', 'ftp://127.0.0.1/file', '_blank'), {}],
  [link('upper', here + '/upper', '_BLANK', {quiet: true}), {}],
  [link('upper-ctrl', here + '/upper-ctrl', '_BLANK'), {ctrlKey: true}],
];
document.getElementById('prevented').addEventListener('click', (event) => event.preventDefault());

const centre = (element) => {
  const box = element.getBoundingClientRect();
  return {id: element.id, x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2)};
};
report({kind: 'ready', targets: real.map(centre)})
  .then(() => fetch('/synthetic'))
  .then(() => {
    for (const [anchor, init] of synthetic) {
      anchor.dispatchEvent(new MouseEvent('click',
          Object.assign({bubbles: true, cancelable: true, composed: true, view: window}, init)));
    }
    // A full round trip first, so the clicks' refusals are in before the sentinel's.
    return fetch('/ping');
  })
  .then(() => { window.__BRIDGE_INTERNALS__.invoke('plugin:opener|open_path', {path: '/'}); });
}
// The script runs in the document's head: the links go into the body once it exists.
addEventListener('DOMContentLoaded', build);
"""

# id, the X modifier held, whether the opener takes the click over.
REAL_CLICKS = [("blank", None), ("ctrl", "ctrl"), ("shift", "shift"), ("span", None)]
EXPECTED_PREVENTED = {
    "blank": True, "ctrl": True, "shift": True, "span": True,
    "alt": False, "meta": False, "middle": False,
    "prevented": True,  # by the page itself; the opener must not add an invoke
    "ftp": False, "upper": False, "upper-ctrl": True,
}
TAKEN_OVER = ["blank", "ctrl", "shift", "span", "upper-ctrl"]


class LinkInterception(ProgramTest):
    def test_new_window_link_clicks_are_taken_over_and_open_nothing(self):
        synthetic_phase = self.dashboard.hold("/synthetic")
        self.addCleanup(synthetic_phase.set)
        self.dashboard.pages["/synthetic"] = ("text/plain", "go")
        self.dashboard.pages["/ping"] = ("text/plain", "pong")
        wid = self.start(PAGE)
        targets = self.report("ready")["targets"]

        x0, y0, _, _ = harness.client_geometry(self.display, wid)
        for target, (link_id, modifier) in zip(targets, REAL_CLICKS):
            self.assertEqual(target["id"], link_id)
            argv = ["xdotool", "mousemove", str(x0 + target["x"]), str(y0 + target["y"])]
            argv += ["keydown", modifier, "click", "1", "keyup", modifier] if modifier else ["click", "1"]
            subprocess.run(argv, env=self.display.env, check=True, timeout=10)
            self.dashboard.wait_report(lambda r, link_id=link_id: r.get("kind") == "click" and r["id"] == link_id)
        synthetic_phase.set()
        done = self.report("done")

        self.assertEqual({c["id"]: c["prevented"] for c in done["clicks"]}, EXPECTED_PREVENTED)
        self.assertEqual(done["rejections"], [REFUSED_OPEN_URL] * len(TAKEN_OVER) + [REFUSED_SENTINEL])
        self.assertEqual(done["path"], "/dashboard")
        followed = [path for path in self.dashboard.requested_paths if path.strip("/") in EXPECTED_PREVENTED]
        self.assertEqual(followed, [])
        self.assertEqual(self.app.windows(), [wid])
        self.assertEqual(self.app.external_opens(), [])


if __name__ == "__main__":
    unittest.main()
