#!/usr/bin/python3
"""The phone's page for the README: headless Chromium at a phone's size (390 x 844 CSS pixels,
one device pixel each) opens the pairing link, starts a game and takes the page while the music
plays and with the countdown held on its first digit, the two looks that are the same on every
run (the digit held the moment it shows, so it is always the first one).

    phone.py LINK OUT_DIR      saves OUT_DIR/phone-playing.png and OUT_DIR/phone-held.png

Exits 1, saying why, when a picture could not be taken as it should look.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "remote"))
from phonebrowser import browser, shown, text, wait  # noqa: E402

LINK, OUT = sys.argv[1], sys.argv[2]
WIDTH, HEIGHT = 390, 844
FIRST_DIGIT = "9"

# Presses Hold within milliseconds of the first digit, from the page itself: a look per WebDriver
# round trip could come late. Resolves with the digit the page showed when it pressed.
HOLD_AT_FIRST_DIGIT = """
const done = arguments[arguments.length - 1];
const end = Date.now() + 40000;
(function look() {
  const digit = document.getElementById("digit").textContent;
  const hold = document.getElementById("hold");
  if (digit !== "" && !hold.hidden) { hold.click(); done(digit); return; }
  if (Date.now() > end) { done(""); return; }
  setTimeout(look, 5);
})();
"""


def fail(why):
    print("phone.py: " + why, file=sys.stderr, flush=True)
    sys.exit(1)


def press(d, name):
    # From the page, so that no pointer rests on a button and no focus ring shows.
    d.execute_script("document.getElementById(arguments[0]).click()", name)


def settled(d, state, buttons):
    return wait(lambda: text(d, "state") == state and shown(d) == buttons, 5)


def take(d, name):
    # One more frame, so that the picture shows the state and not the moment it changed.
    d.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))")
    if not d.save_screenshot(os.path.join(OUT, name + ".png")):
        fail("Chromium saved no picture of " + name)


phone = browser(WIDTH, HEIGHT)
try:
    phone.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                          {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": True})
    phone.set_script_timeout(60)
    phone.get(LINK)
    if not settled(phone, "No game", ["start"]):
        fail("the page did not pair: it shows '%s'" % text(phone, "state"))
    for attempt in range(3):
        press(phone, "start")
        if not settled(phone, "Music playing", ["stop"]):
            fail("Start: the page shows '%s', %s" % (text(phone, "state"), shown(phone)))
        take(phone, "phone-playing")
        held_at = phone.execute_async_script(HOLD_AT_FIRST_DIGIT)
        if not held_at:
            fail("no countdown on the page within 40 s of Start")
        if not settled(phone, "On hold", ["go", "stop"]):
            fail("Hold: the page shows '%s', %s" % (text(phone, "state"), shown(phone)))
        if held_at == FIRST_DIGIT and text(phone, "digit") == FIRST_DIGIT:
            take(phone, "phone-held")
            press(phone, "stop")
            settled(phone, "No game", ["start"])
            break
        print("phone.py: held at %s, not the first digit; once more" % text(phone, "digit"), flush=True)
        press(phone, "stop")
        if not settled(phone, "No game", ["start"]):
            fail("Stop: the page shows '%s'" % text(phone, "state"))
    else:
        fail("the countdown was not held on its first digit in three games")
finally:
    phone.quit()
