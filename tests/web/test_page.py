#!/usr/bin/python3
"""The station's page in Debian's headless chromium, driven through
chromium-driver by selenium, against a station of the tests' own
(web_fake_station) that shoots the simulated camera's pictures.

    test_page.py WEB_FAKE_STATION [--screenshot FILE]

Checks: the latest picture is shown and loaded at its own size, the status
says what the station does, the brightness plot has a point per shot of the
last day, a tap opens the picture at full size, and a shot asked for from
outside appears on the page within its refresh time. With --screenshot the
page is also saved as a PNG."""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

REFRESH = 2  # seconds between the page's questions to the station


def jpeg_size(data):
    """Width and height from a JPEG's frame header."""
    at = 2
    while at < len(data):
        if data[at] != 0xFF:
            raise ValueError("not a JPEG marker at %d" % at)
        marker = data[at + 1]
        length = struct.unpack(">H", data[at + 2:at + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            height, width = struct.unpack(">HH", data[at + 5:at + 9])
            return width, height
        at += 2 + length
    raise ValueError("no frame header")


class Station:
    def __init__(self, program, folder, history, size_code):
        self.folder = folder
        self.token_file = os.path.join(folder, "web-token")
        self.process = subprocess.Popen(
            [program, folder, self.token_file, "0", str(history), str(REFRESH), str(size_code)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().split()
        if len(line) != 2 or line[0] != "port":
            raise RuntimeError("the station did not start: %r" % line)
        self.url = "http://127.0.0.1:%s" % line[1]
        with open(self.token_file) as f:
            self.token = f.read().strip()

    def get(self, path):
        with urllib.request.urlopen(self.url + path, timeout=30) as reply:
            return reply.read()

    def json(self, path):
        return json.loads(self.get(path))

    def shoot(self):
        request = urllib.request.Request(
            self.url + "/api/shoot", data=b"{}", method="POST",
            headers={"Authorization": "Bearer " + self.token, "Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=30) as reply:
            assert reply.status == 202, reply.status

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
                 "--window-size=1280,1200"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # chromium refuses to run as root otherwise
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def wait_for(what, condition, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def shots_of_last_day(station):
    """Saved shots of today's and yesterday's records within the last 24 hours."""
    status = station.json("/api/status")
    now = time.time()
    count = 0
    days = {station.json("/api/shots")["date"]}
    yesterday = time.strftime("%Y-%m-%d", time.localtime(now - 86400))
    days.add(yesterday)
    for day in days:
        for shot in station.json("/api/shots?date=" + day)["shots"]:
            if shot["saved"] and shot["picture"]:
                count += 1
    return count, status


def check_page(station, driver, failures):
    def expect(condition, message):
        if not condition:
            failures.append(message)
            print("FAILED:", message)

    driver.get(station.url + "/")
    latest = driver.find_element(By.ID, "latest")
    width, height = jpeg_size(station.get("/latest.jpg"))
    natural = wait_for("the latest picture", lambda: driver.execute_script(
        "const i = arguments[0]; return i.complete && i.naturalWidth ? i.naturalWidth : 0;", latest))
    expect(natural == width, "the latest picture is %d wide, shown at natural width %d" % (width, natural))

    status = station.json("/api/status")
    shown = wait_for("the status", lambda: driver.find_element(By.ID, "status-text").text)
    expect(shown == status["text"], "status says %r, the station %r" % (shown, status["text"]))
    facts = driver.find_element(By.ID, "status-facts").text
    expect("%d shots, %d missed" % (status["shots_today"], status["missed_today"]) in facts,
           "the facts give today's shots: %r" % facts)

    expected, _ = shots_of_last_day(station)
    # The brightness of each picture is worked out in the background; the
    # page asks again at every refresh until it has them all.
    try:
        points = wait_for("a point per shot", lambda: len(driver.find_elements(
            By.CSS_SELECTOR, "#plot-brightness circle.point")) == expected and expected)
    except AssertionError:
        points = len(driver.find_elements(By.CSS_SELECTOR, "#plot-brightness circle.point"))
    expect(points == expected, "the brightness plot has %s points for %d shots" % (points, expected))
    bars = driver.find_elements(By.CSS_SELECTOR, "#plot-missed rect.bar-missed")
    expect(len(bars) > 0, "missed shots are plotted")
    reasons = driver.find_element(By.ID, "reasons").text
    expect("USB connection to camera lost." in reasons, "the reasons are listed: %r" % reasons)
    strip = driver.find_elements(By.CSS_SELECTOR, "#strip img")
    expect(len(strip) > 0, "today's pictures are in the strip")
    curves = driver.find_elements(By.CSS_SELECTOR, "#histogram polyline.curve-intensity")
    expect(len(curves) == 1, "the histogram is drawn")

    latest.click()
    overlay = driver.find_element(By.ID, "overlay")
    wait_for("the full-size picture", lambda: "open" in overlay.get_attribute("class"))
    full = driver.find_element(By.ID, "full")
    full_width = wait_for("the full-size picture to load", lambda: driver.execute_script(
        "const i = arguments[0]; return i.complete && i.naturalWidth ? i.naturalWidth : 0;", full))
    expect(full_width == width, "tap opens the picture at full size (%d of %d)" % (full_width, width))
    displayed = driver.execute_script("return arguments[0].getBoundingClientRect().width;", full)
    expect(round(displayed) == width, "the full size is shown at 100 %% (%s px)" % displayed)
    overlay.click()
    wait_for("the overlay to close", lambda: "open" not in overlay.get_attribute("class"))

    before = status["last_picture"]["name"]
    station.shoot()
    saved = wait_for("the station to take the shot",
                     lambda: station.json("/api/status")["last_picture"]["name"] != before and time.monotonic())
    new_name = station.json("/api/status")["last_picture"]["name"]
    shown_at = wait_for("the new shot on the page", lambda: latest.get_attribute("data-name") == new_name
                        and driver.execute_script("return arguments[0].complete;", latest) and time.monotonic(),
                        seconds=REFRESH + 20)
    took = shown_at - saved
    print("a new shot was on the page %.1f s after it was saved (refresh %d s)" % (took, REFRESH))
    # Within one refresh, with a second for the page's own requests.
    expect(took <= REFRESH + 1, "the new shot appeared %.1f s after it was saved" % took)
    try:
        wait_for("the new shot in the strip", lambda: len(driver.find_elements(
            By.CSS_SELECTOR, "#strip img")) == len(strip) + 1, seconds=REFRESH + 5)
    except AssertionError:
        expect(False, "the new shot joins the strip")


def main():
    program = sys.argv[1]
    screenshot = sys.argv[sys.argv.index("--screenshot") + 1] if "--screenshot" in sys.argv else None
    work = tempfile.mkdtemp(prefix="station-page-")
    failures = []
    station = None
    driver = None
    try:
        folder = os.path.join(work, "station")
        os.mkdir(folder)
        # A day of history at a picture size a real camera gives (medium)
        # for the screenshot, small ones for the test.
        station = Station(program, folder, 60 if screenshot else 14, 1 if screenshot else 2)
        driver = browser(os.path.join(work, "profile"))
        check_page(station, driver, failures)
        if screenshot:
            driver.set_window_size(1280, 1400)
            time.sleep(REFRESH + 1)
            driver.save_screenshot(screenshot)
            print("saved", screenshot)
    finally:
        if driver:
            driver.quit()
        if station:
            station.stop()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d failed" % len(failures))
        return 1
    print("the page works")
    return 0


if __name__ == "__main__":
    sys.exit(main())
