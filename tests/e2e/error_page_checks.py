"""What the end-to-end tests look for on the program's error page: its look, read from the
screen, and its Retry button, clicked as the user would."""
import subprocess

import harness

BACKGROUND = "#0E0F16"
TEXT = "#E6E7EE"
ACCENT = "#6C5CE7"
ACCENT_TOLERANCE = 40   # anti-aliased edges of the word and the button's rounded corners
TEXT_TOLERANCE = 24     # the cores of anti-aliased glyphs
MIN_TEXT_PIXELS = 150   # a heading and a sentence, not a stray dot
MIN_CONTRAST = 7.0
BUTTON_MIN_HEIGHT = 40


def luminance(colour):
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (int(colour.lstrip("#")[i:i + 2], 16) for i in (0, 2, 4))
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(first, second):
    lighter, darker = sorted((luminance(first), luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def retry_button(shot):
    """(left, top, right, bottom) of the Retry button: the last accent band, below the mark's
    "Questry", and as tall as a button; None while there is none."""
    accents = shot.bands(ACCENT, ACCENT_TOLERANCE)
    if len(accents) < 2 or accents[-1][3] - accents[-1][1] + 1 < BUTTON_MIN_HEIGHT:
        return None
    return accents[-1]


def light_text_above(shot, bottom):
    """Index of the first pixel drawn in the text colour above row `bottom`, and how many are."""
    mask = shot.mask(TEXT, TEXT_TOLERANCE)[:bottom * shot.width]
    return mask.find(1), mask.count(1)


def error_page_shown(shot):
    button = retry_button(shot)
    return button is not None and light_text_above(shot, button[1])[1] >= MIN_TEXT_PIXELS


def wait_error_page(test, display, wid, name):
    """Waits for the error page on the window's client area, checks its look, and returns the
    client rectangle and the screenshot."""
    # Keep the pointer off the button, whose hover colour differs.
    subprocess.run(["xdotool", "mousemove", "0", "0"], env=display.env, check=True, timeout=10)
    rect = harness.client_geometry(display, wid)
    shot = harness.wait_screenshot(display, rect, error_page_shown, message="the error page of the %s case" % name)
    shot.save_png("/tmp/questry-error-page-%s.png" % name.replace(" ", "-"))
    background = shot.colour_at(2, 2)
    test.assertEqual(background, BACKGROUND)
    first, count = light_text_above(shot, retry_button(shot)[1])
    test.assertGreaterEqual(count, MIN_TEXT_PIXELS)
    text = shot.colour_at(first % shot.width, first // shot.width)
    test.assertGreaterEqual(contrast(text, background), MIN_CONTRAST, (text, background))
    return rect, shot


def click_retry(display, rect, shot):
    left, top, right, bottom = retry_button(shot)
    x, y = rect[0] + (left + right) // 2, rect[1] + (top + bottom) // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=display.env, check=True, timeout=10)
