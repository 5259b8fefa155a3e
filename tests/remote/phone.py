#!/usr/bin/python3
"""The phone's side of the end-to-end test: headless Chromium in the phone's network namespace
opens the link read from the window's QR code, pairs, and runs a game from the page; every
button is checked at the real player (audtool on the private bus), not only on the page.

    phone.py LINK [STANDIN_LOG]

The player is Audacious on the bus in the environment, or, with STANDIN_LOG, the Windows
tests' stand-in player, whose log ("<ms> <command id>" a line) tells what it was told.
"""
import json
import os
import subprocess
import sys
import time
import urllib.error
import urllib.request

from selenium.webdriver.common.by import By

from phonebrowser import browser, shown, text, wait

LINK = sys.argv[1]
STANDIN_LOG = sys.argv[2] if len(sys.argv) > 2 else None
failures = []

# The stand-in's command ids: play, pause (a toggle), stop.
PLAY, PAUSE, STOP = "40045", "40046", "40047"


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def standin_state():
    """The status the commands so far leave the stand-in in, and whether the last was a stop."""
    status, last = "stopped", None
    with open(STANDIN_LOG) as log:
        for line in log:
            parts = line.split()
            if len(parts) < 2:
                continue
            last = parts[1]
            if last == PLAY:
                status = "playing"
            elif last == PAUSE:
                status = "paused" if status == "playing" else "playing"
            elif last == STOP:
                status = "stopped"
    return status, last


def player():
    if STANDIN_LOG:
        return standin_state()[0]
    out = subprocess.run(["audtool", "playback-status"], capture_output=True, text=True, timeout=5)
    return out.stdout.strip()


def position():
    """Seconds into the track; for the stand-in, 0 once it was told to stop (its top)."""
    if STANDIN_LOG:
        return 0 if standin_state()[1] == STOP else 1
    out = subprocess.run(["audtool", "current-song-output-length-seconds"], capture_output=True,
                         text=True, timeout=5)
    return int(out.stdout.strip() or "-1")


SHOTS = os.environ.get("PHONE_SHOTS", "")


def shoot(d, name):
    """The page as the phone shows it, to look at after the run."""
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        d.save_screenshot(os.path.join(SHOTS, "phone-" + name + ".png"))


def press(d, name):
    d.find_element(By.ID, name).click()


base = LINK.lower().split("/p/")[0]
phone = browser()
try:
    phone.get(LINK)
    check(wait(lambda: text(phone, "state") == "No game", 5), "paired: the page shows No game")
    check(phone.current_url.rstrip("/") == base, "the code has left the address bar: " + phone.current_url)
    check(phone.execute_script("return document.cookie") == "", "the session is not readable by the page")
    cookie = phone.get_cookie("seatrush")
    check(cookie is not None and cookie.get("httpOnly") and cookie.get("sameSite") == "Strict",
          "the session cookie is HttpOnly and SameSite=Strict")
    check(shown(phone) == ["start"], "only Start shows: %s" % shown(phone))
    check(not phone.execute_script("return window.isSecureContext"), "a phone's insecure context")

    # The host's settings from the phone: shorter music, a shorter countdown.
    check(text(phone, "summary") == "Settings: music 10-24 s, countdown from 9",
          "the page shows the settings: " + text(phone, "summary"))
    press(phone, "summary")
    for field, value in (("least", 3), ("most", 5), ("countdown", 4)):
        box = phone.find_element(By.ID, field)
        box.clear()
        box.send_keys(str(value))
    shoot(phone, "settings")
    press(phone, "set")
    check(wait(lambda: text(phone, "summary") == "Settings: music 3-5 s, countdown from 4", 3),
          "Set: the page shows the new settings: " + text(phone, "summary"))
    press(phone, "summary")

    check(player() == "stopped", "the player is stopped before Start")
    press(phone, "start")
    check(wait(lambda: player() == "playing", 5), "Start: the player plays")
    check(wait(lambda: text(phone, "state") == "Music playing", 2), "Start: the page shows Music playing")
    check(shown(phone) == ["stop"], "playing: only Stop shows")
    shoot(phone, "playing")

    # The music plays 3 to 5 s, then the player is paused and the countdown runs, from 4.
    check(wait(lambda: player() == "paused", 30), "the pause: the player is paused")
    check(wait(lambda: text(phone, "digit") != "", 2), "the countdown shows on the phone")
    check(text(phone, "digit") == "4", "the countdown starts from the phone's 4: %s" % text(phone, "digit"))
    check(shown(phone) == ["hold", "stop"], "countdown: Hold and Stop show: %s" % shown(phone))
    press(phone, "hold")
    check(wait(lambda: text(phone, "state") == "On hold", 2), "Hold: the page shows On hold")
    frozen = text(phone, "digit")
    time.sleep(2.5)
    check(text(phone, "digit") == frozen and player() == "paused",
          "held: the digit stays %s and the player stays paused" % frozen)
    check(shown(phone) == ["go", "stop"], "held: Go on and Stop show: %s" % shown(phone))
    shoot(phone, "held")

    # A reload keeps the session and shows the same state.
    phone.refresh()
    check(wait(lambda: text(phone, "state") == "On hold", 3), "a reload shows On hold again")

    # A second client on the Wi-Fi without the session: refused, and the player does not move.
    host = base.split("//")[1]
    request = urllib.request.Request(base + "/api/go", data=b"", method="POST",
                                     headers={"X-Seatrush": "1", "Origin": base, "Host": host})
    try:
        urllib.request.urlopen(request, timeout=5)
        status = 200
    except urllib.error.HTTPError as e:
        status = e.code
    check(status == 401, "a client without the session is refused (%d)" % status)
    time.sleep(1.5)
    check(player() == "paused" and text(phone, "state") == "On hold", "and the game did not move")

    press(phone, "go")
    check(wait(lambda: text(phone, "state") == "Countdown", 2), "Go on: the countdown runs again")

    # The stream cut under the page: the countdown goes on showing, from the stream alone.
    digit = text(phone, "digit")
    cut = subprocess.run(["ss", "-K", "dst", host.split(":")[0]], capture_output=True, text=True)
    if cut.returncode == 0:
        check(wait(lambda: text(phone, "digit") not in ("", digit), 2.5),
              "after the stream was cut, the digit moves on from %s" % digit)
    else:
        print("skip the stream cut: ss -K is not available here", flush=True)

    # A page frozen, as a phone's browser freezes a page in the background, and woken.
    phone.execute_cdp_cmd("Page.setWebLifecycleState", {"state": "frozen"})
    time.sleep(1.5)
    phone.execute_cdp_cmd("Page.setWebLifecycleState", {"state": "active"})
    digit = text(phone, "digit")
    check(wait(lambda: text(phone, "digit") != digit or text(phone, "state") == "Music playing", 2),
          "after the page was frozen, it follows the countdown again")
    check(wait(lambda: player() == "playing", 12), "Go on: the music comes back after the countdown")
    time.sleep(1.5)
    check(player() == "playing" and position() >= 1, "the music plays on from where it was")
    press(phone, "stop")
    # The game's stop: the music halts at the top of its track.
    check(wait(lambda: player() != "playing" and position() == 0, 5),
          "Stop: the player halts at the top of the track (%s, %d s)" % (player(), position()))
    check(wait(lambda: text(phone, "state") == "No game", 2), "Stop: the page shows No game")

    # The used code pairs no second browser.
    other = browser()
    try:
        other.get(LINK)
        check(wait(lambda: "scan the code again" in other.page_source, 5),
              "the used code: a second browser is told to scan the code again")
        check(other.get_cookie("seatrush") is None, "and gets no session")
    finally:
        other.quit()

    state = json.loads(phone.execute_script(
        "return fetch('/api/state').then(r => r.text())"))
    check(state["phones"] == 1, "one phone holds the remote")
finally:
    phone.quit()

print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
