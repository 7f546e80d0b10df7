"""Native menus built by a local page: a real menu bar above the web view, chosen with the
keyboard, its click reported on the page's channel."""
import subprocess
import unittest

import harness
from program_test import ProgramTest

MENU_PAGE = """
const settle = (p) => p.then(v => ({ok: v}), e => ({error: e}));
const layout = async () => ({position: await B.invoke('plugin:webview|webview_position'),
                             size: await B.invoke('plugin:webview|webview_size'),
                             inner: await B.invoke('plugin:window|inner_size')});
const clicks = B.transformCallback((event) => {
  if ('message' in event) report({kind: 'clicked', message: event.message, index: event.index});
});
(async () => {
  const before = await layout();
  const [menu] = await B.invoke('plugin:menu|new', {kind: 'Menu', handler: '__CHANNEL__:' + clicks, options: {
      items: [{text: 'File', items: [{id: 'say-hello', text: 'Hello'}]}]}});
  // The bar takes its room with the next layout; the page sees that as a resize. Each wait is
  // armed before the layout is read, so a resize that lands during the read is not missed.
  const nextResize = () => new Promise((resolve) => window.addEventListener('resize', resolve, {once: true}));
  let resized = nextResize();
  await B.invoke('plugin:menu|set_as_window_menu', {rid: menu, window: 'main'});
  let after = await layout();
  while (after.position.y === 0) {
    await resized;
    resized = nextResize();
    after = await layout();
  }
  report({kind: 'shown', before, after,
          never_created: await settle(B.invoke('plugin:menu|items', {rid: 424242, kind: 'Menu'})),
          tray: await settle(B.invoke('plugin:tray|set_tooltip', {rid: 1, tooltip: 'hi'}))});
})();
"""


class Menus(ProgramTest):
    def test_a_menu_bar_sits_above_the_page_and_reports_a_chosen_item(self):
        wid = self.start_local(MENU_PAGE)
        shown = self.report("shown")
        x, y, width, height = harness.client_geometry(self.display, wid)

        # Without a bar the web view fills the client area, as it always did.
        self.assertEqual(shown["before"], {"position": {"x": 0, "y": 0},
                                           "size": {"width": width, "height": height},
                                           "inner": {"width": width, "height": height}})
        # With one, the window keeps its size and the page shrinks by the bar's height.
        bar = shown["after"]["position"]["y"]
        self.assertGreater(bar, 10)
        self.assertEqual(shown["after"], {"position": {"x": 0, "y": bar},
                                          "size": {"width": width, "height": height - bar},
                                          "inner": {"width": width, "height": height}})
        self.assertEqual(harness.client_geometry(self.display, wid), (x, y, width, height))

        self.assertEqual(shown["never_created"], {"error": "The resource id 424242 is invalid."})
        self.assertEqual(shown["tray"], {"error": "plugin tray not found"})

        # F10 selects the bar's first menu, Down opens it on its first item.
        subprocess.run(["xdotool", "windowactivate", "--sync", str(wid), "key", "--delay", "200", "F10", "Down", "Return"],
                       env=self.display.env, check=True, timeout=10)
        self.assertEqual(self.report("clicked"), {"kind": "clicked", "message": "say-hello", "index": 0})


if __name__ == "__main__":
    unittest.main()
