"""The web view's own shortcuts stay off: no zooming, no developer tools."""
import subprocess
import unittest

from harness import App, Dashboard, Display, REPORT_JS, wait_pixel

PAGE = """<!doctype html><html><body style="margin:0;background:#208020;height:3000px"><script>""" + REPORT_JS + """
function snapshot(tag) {
  report({tag, width: innerWidth, ratio: devicePixelRatio, scale: visualViewport.scale});
}
addEventListener('load', () => snapshot('loaded'));
addEventListener('keydown', (event) => { if (event.key === 'z') snapshot('after'); });
</script></body></html>"""


class WebviewShortcuts(unittest.TestCase):
    def test_zoom_keys_wheel_and_developer_tools_do_nothing(self):
        with Display() as display, Dashboard() as dashboard:
            dashboard.pages["/dashboard"] = ("text/html", PAGE)
            with App(display) as app:
                app.wait_window()
                before = dashboard.wait_report(lambda r: r["tag"] == "loaded")
                wait_pixel(display, 960, 540, "#208020", timeout=30)

                def xdotool(*args):
                    subprocess.run(["xdotool", *args], env=display.env, check=True, timeout=10)

                xdotool("mousemove", "960", "540")
                xdotool("keydown", "ctrl")
                xdotool("click", "4")
                xdotool("click", "4")
                xdotool("key", "plus")
                xdotool("key", "equal")
                xdotool("keyup", "ctrl")
                xdotool("key", "F12")
                xdotool("key", "ctrl+shift+i")
                # The page's own key handler answers once every key above has been processed.
                xdotool("key", "z")
                after = dashboard.wait_report(lambda r: r["tag"] == "after")

                for key in ("width", "ratio", "scale"):
                    self.assertEqual(after[key], before[key], key)
                self.assertEqual(len(app.windows()), 1)


if __name__ == "__main__":
    unittest.main()
