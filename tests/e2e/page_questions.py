"""The program's questions over the page: found on the screen, answered with real clicks."""
import subprocess

import harness

BAR = "#1A1C27"
BAR_TOLERANCE = 2
# Every question sits in the top strip of the page.
STRIP_HEIGHT = 120
# Letters and words of one piece of text sit closer than buttons do to each other.
JOIN_GAP = 6
ACCENT = "#6C5CE7"
ACCENT_TOLERANCE = 6
# Around a button's centre: its label and the background on both sides of it.
ARMED_PROBE = (60, 6)


def _is_bar(colour):
    return all(abs(int(colour[i:i + 2], 16) - int(BAR[i:i + 2], 16)) <= BAR_TOLERANCE for i in (1, 3, 5))


def _pieces(shot, y, left, right):
    """(start, end) of the runs of the row that are not the bar's colour, near runs joined."""
    runs = []
    for x in range(left, right + 1):
        if _is_bar(shot.colour_at(x, y)):
            continue
        if runs and x - runs[-1][1] <= JOIN_GAP:
            runs[-1][1] = x
        else:
            runs.append([x, x])
    return runs


def find_question(shot):
    """(left, top, right, bottom) of the question bar in the shot, or None."""
    boxes = [box for box in shot.bands(BAR, BAR_TOLERANCE) if box[2] - box[0] > shot.width // 2]
    return boxes[0] if boxes and boxes[0][3] - boxes[0][1] > 20 else None


def wait_notices(display, wid, count=1):
    """How many bars stand over the top half of the page, once there are at least `count`."""
    left, top, width, height = harness.client_geometry(display, wid)
    found = []

    def shown(shot):
        found[:] = [box for box in shot.bands(BAR, BAR_TOLERANCE) if box[2] - box[0] > shot.width // 2]
        return len(found) >= count
    harness.wait_screenshot(display, (left, top, width, height // 2), shown, message="%d bars over the page" % count)
    return len(found)


def wait_question(display, wid):
    """Centres, in root coordinates, of the question's refusing and accepting buttons (the two
    rightmost pieces of its middle row), once one is on the screen."""
    left, top, width, _ = harness.client_geometry(display, wid)
    rect = (left, top, width, STRIP_HEIGHT)
    found = {}

    def shown(shot):
        bar = find_question(shot)
        if not bar:
            return False
        middle = (bar[1] + bar[3]) // 2
        pieces = _pieces(shot, middle, bar[0] + 4, bar[2] - 4)
        if len(pieces) < 3:
            return False
        found["buttons"] = [(left + (start + end) // 2, top + middle) for start, end in pieces[-2:]]
        return True
    harness.wait_screenshot(display, rect, shown, message="a question over the page")
    return found["buttons"]


def wait_no_question(display, wid):
    left, top, width, _ = harness.client_geometry(display, wid)
    harness.wait_screenshot(display, (left, top, width, STRIP_HEIGHT), lambda shot: find_question(shot) is None,
                            message="no question over the page")


def click(display, point):
    subprocess.run(["xdotool", "mousemove", str(point[0]), str(point[1]), "click", "1", "mousemove", "0", "0"],
                   env=display.env, check=True, timeout=10)


def wait_armed(display, button):
    """Once the accepting button centred at `button` shows the accent colour it takes only
    once it accepts clicks, a moment after it appeared."""
    rect = (button[0] - ARMED_PROBE[0] // 2, button[1] - ARMED_PROBE[1] // 2) + ARMED_PROBE
    harness.wait_screenshot(display, rect, lambda shot: shot.count(ACCENT, ACCENT_TOLERANCE) > 0,
                            message="the accepting button active")


def answer(display, wid, accept):
    """Clicks the question's accepting (or refusing) button, the accepting one once it is active."""
    refuse_button, accept_button = wait_question(display, wid)
    if accept:
        wait_armed(display, accept_button)
    click(display, accept_button if accept else refuse_button)
