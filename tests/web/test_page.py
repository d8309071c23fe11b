#!/usr/bin/python3
"""The station's page in Debian's headless chromium, driven through
chromium-driver by selenium, against a station of the tests' own
(web_fake_station) that shoots the simulated camera's pictures.

    test_page.py WEB_FAKE_STATION [--screenshot FILE]
    test_page.py --station SHOTLINKER_CLI
    test_page.py --remote WEB_FAKE_STATION

With --remote the station listens on an address others could reach (in a
network namespace of the test's own, 192.0.2.1 on its loopback device): the
page must ask for the token once, keep it, and then work as on loopback.

With --station the page is that of a real station: `shotlinker-cli station
run` with the simulated camera, in a home folder of the test's own.

Checks: the latest picture is shown and loaded at its own size, the status
says what the station does, the brightness plot has a point per shot of the
last day, a tap opens the picture at full size, and a shot asked for from
outside appears on the page within its refresh time. With --screenshot the
page is also saved as a PNG."""

import ctypes
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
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
    def __init__(self, program, folder, history, size_code, host="127.0.0.1"):
        self.folder = folder
        self.token_file = os.path.join(folder, "web-token")
        self.process = subprocess.Popen(
            [program, folder, self.token_file, "0", str(history), str(REFRESH), str(size_code), host],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().split()
        if len(line) != 2 or line[0] != "port":
            raise RuntimeError("the station did not start: %r" % line)
        self.url = "http://%s:%s" % (host, line[1])
        with open(self.token_file) as f:
            self.token = f.read().strip()

    def get(self, path):
        request = urllib.request.Request(self.url + path, headers={"Authorization": "Bearer " + self.token})
        with urllib.request.urlopen(request, timeout=30) as reply:
            return reply.read()

    def json(self, path):
        return json.loads(self.get(path))

    expected_reason = "USB connection to camera lost."

    def shoot(self):
        self.control("shoot")

    def control(self, action):
        request = urllib.request.Request(
            self.url + "/api/" + action, data=b"{}", method="POST",
            headers={"Authorization": "Bearer " + self.token, "Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=30) as reply:
            assert reply.status == 202, reply.status

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class RealStation(Station):
    """shotlinker-cli station run with the simulated camera, shooting every
    few seconds, its page on a free port of 127.0.0.1."""

    def __init__(self, cli, work):
        home = os.path.join(work, "home")
        os.mkdir(home)
        self.env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local/share"), LC_ALL="C")
        subprocess.run([cli, "camera", "set", "shutter-lag-ms", "0", "processing-ms", "0",
                        "transfer-kbps", "0", "auto-power-off-ms", "0"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL)
        folder = os.path.join(work, "pictures")
        port = free_port()
        station_file = os.path.join(work, "station.toml")
        with open(station_file, "w") as f:
            f.write('folder = "%s"\n[camera]\nbackend = "simulated"\n'
                    '[[window]]\nfrom = "00:00"\nto = "23:59"\ninterval = 4\n'
                    '[publish]\nlatest = "%s/latest.jpg"\n[web]\nlisten = "127.0.0.1:%d"\n'
                    % (folder, folder, port))
        self.process = subprocess.Popen([cli, "station", "run", station_file], env=self.env,
                                        stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        end = time.monotonic() + 60
        while time.monotonic() < end:
            line = self.process.stderr.readline()
            if not line:
                raise RuntimeError("the station ended before its page was up")
            if "web page on" in line:
                break
        self.url = "http://127.0.0.1:%d" % port
        with open(os.path.join(folder, ".station", "token")) as f:
            self.token = f.read().strip()
        # Its log is read on, so it never blocks on a full pipe.
        threading.Thread(target=self.process.stderr.read, daemon=True).start()
        wait_for("two shots", lambda: self.json("/api/status")["shots_today"] >= 2, seconds=60)
        # A shot missed while paused, for the plot of missed shots.
        self.control("pause")
        wait_for("a shot missed", lambda: self.json("/api/status")["missed_today"] >= 1, seconds=60)
        self.control("resume")
        wait_for("shooting again", lambda: not self.json("/api/status")["paused"], seconds=60)

    expected_reason = "paused"

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=60)


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
                 "--window-size=1280,1200"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # chromium refuses to run as root otherwise
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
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


def enter_private_network():
    """A network namespace of this process's own with 192.0.2.1 (a
    documentation address) on its loopback device; nothing outside reaches it."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(0x40000000) != 0:  # CLONE_NEWNET
        raise RuntimeError("no network namespace: %s" % os.strerror(ctypes.get_errno()))
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    subprocess.run(["ip", "addr", "add", "192.0.2.1/32", "dev", "lo"], check=True)


def give_token(station, driver, expect):
    """The page opened without the token asks for it; once given, it is kept."""
    driver.get(station.url + "/")
    form = driver.find_element(By.ID, "token-form")
    wait_for("the page to ask for the token", lambda: "open" in form.get_attribute("class"))
    expect(driver.find_element(By.ID, "status-text").text == "Asking the station...",
           "nothing of the station's is shown without the token")
    driver.find_element(By.ID, "token").send_keys(station.token)
    form.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
    wait_for("the page with the token", lambda: "open" not in form.get_attribute("class")
             and driver.find_element(By.ID, "status-text").text != "Asking the station...")
    kept = driver.execute_script("return localStorage.getItem('shotlinker-station-token');")
    expect(kept == station.token, "the page keeps the token")


def check_page(station, driver, failures, remote=False):
    def expect(condition, message):
        if not condition:
            failures.append(message)
            print("FAILED:", message)

    if remote:
        give_token(station, driver, expect)
    driver.get(station.url + "/")
    if remote:
        form = driver.find_element(By.ID, "token-form")
        time.sleep(1)
        expect("open" not in form.get_attribute("class"), "a page opened again does not ask again")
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
    expect(station.expected_reason in reasons, "the reasons are listed: %r" % reasons)
    strip = driver.find_elements(By.CSS_SELECTOR, "#strip img")
    expect(len(strip) > 0, "today's pictures are in the strip")
    if strip:
        thumb = wait_for("a thumbnail", lambda: driver.execute_script(
            "const i = arguments[0]; return i.complete && i.naturalWidth ? i.naturalWidth : 0;", strip[0]))
        expect(thumb == 160, "the strip shows thumbnails (%d px wide)" % thumb)
    curves = driver.find_elements(By.CSS_SELECTOR, "#histogram polyline.curve-intensity")
    expect(len(curves) == 1, "the histogram is drawn")

    driver.find_element(By.ID, "range-week").click()
    try:
        week = wait_for("the week's plot", lambda: len(driver.find_elements(
            By.CSS_SELECTOR, "#plot-brightness circle.point")) >= expected and driver.find_element(
            By.ID, "range-week").get_attribute("aria-pressed") == "true")
    except AssertionError:
        week = False
    expect(week, "the week's plot has at least the day's points")
    driver.find_element(By.ID, "range-day").click()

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

    refresh = status["refresh"]
    before = status["last_picture"]["name"]
    station.shoot()
    saved = wait_for("the station to take the shot",
                     lambda: station.json("/api/status")["last_picture"]["name"] != before and time.monotonic())
    new_name = station.json("/api/status")["last_picture"]["name"]
    # The page shows that picture or, on a station that shoots meanwhile, a later one.
    shown_at = wait_for("the new shot on the page", lambda: (latest.get_attribute("data-name") or "") >= new_name
                        and driver.execute_script("return arguments[0].complete;", latest) and time.monotonic(),
                        seconds=refresh + 20)
    took = shown_at - saved
    print("a new shot was on the page %.1f s after it was saved (refresh %d s)" % (took, refresh))
    # Within one refresh, with a second for the page's own requests.
    expect(took <= refresh + 1, "the new shot appeared %.1f s after it was saved" % took)
    errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"
              and "401" not in entry["message"]]
    expect(not errors, "the page runs without script errors: %r" % errors)
    try:
        wait_for("the new shot in the strip", lambda: len(driver.find_elements(
            By.CSS_SELECTOR, "#strip img")) > len(strip), seconds=refresh + 5)
    except AssertionError:
        expect(False, "the new shot joins the strip")


def main():
    real = sys.argv[1] == "--station"
    remote = sys.argv[1] == "--remote"
    program = sys.argv[2] if real or remote else sys.argv[1]
    if remote:
        enter_private_network()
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
        if real:
            station = RealStation(program, work)
        elif remote:
            station = Station(program, folder, 14, 2, "192.0.2.1")
        else:
            station = Station(program, folder, 60 if screenshot else 14, 1 if screenshot else 2)
        driver = browser(os.path.join(work, "profile"))
        check_page(station, driver, failures, remote)
        if screenshot:
            # The desktop, and beside it a phone's width to look at.
            for width, height, path in ((1280, 1500, screenshot),
                                        (412, 2200, screenshot.replace(".png", "-phone.png"))):
                driver.set_window_size(width, height)
                time.sleep(REFRESH + 1)
                driver.save_screenshot(path)
                print("saved", path)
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
