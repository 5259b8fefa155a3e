"""Headless Chromium as a guest's phone, for the end-to-end test and the README's pictures: the
browser, and the few looks at the page both make. Imported, never run."""
import atexit
import os
import shutil
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By


def browser(width=412, height=915):
    profile = tempfile.mkdtemp(prefix="phone-")
    # After every browser has quit (the callers quit theirs in a finally).
    atexit.register(shutil.rmtree, profile, True)
    opts = Options()
    opts.binary_location = "/usr/bin/chromium"
    opts.add_argument("--headless=new")
    opts.add_argument("--window-size=%d,%d" % (width, height))
    opts.add_argument("--user-data-dir=" + profile)
    opts.add_argument("--disable-gpu")
    opts.add_argument("--no-first-run")
    if os.geteuid() == 0:
        opts.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)


def wait(predicate, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            if predicate():
                return True
        except Exception:  # a page between states
            pass
        time.sleep(0.05)
    return False


def text(d, element):
    return d.find_element(By.ID, element).text


def shown(d):
    return [b.get_attribute("data-c") for b in d.find_elements(By.CSS_SELECTOR, "#buttons button")
            if b.is_displayed()]
