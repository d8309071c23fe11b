#!/usr/bin/python3
"""Movies of the simulated camera's time-lapse, as `shotlinker-cli movie`
writes them, played by Debian's headless chromium (driven through
chromium-driver by selenium): the MP4 (H.264) and the WebM (VP9) each load
in a <video> to the end of their data, with the length and size they were
made with, and play without an error.

    test_movie_in_chromium.py SHOTLINKER_CLI"""

import http.server
import os
import subprocess
import sys
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait


def run(cli, home, *arguments):
    environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config",
                       XDG_DATA_HOME=home + "/.local/share")
    done = subprocess.run([cli, *arguments], env=environment, capture_output=True, text=True,
                          timeout=120)
    if done.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(arguments), done.returncode, done.stderr))
    return done.stdout


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    # A profile of the test's own: other chromium runs of the suite go on beside it.
    for flag in ("--headless=new", "--autoplay-policy=no-user-gesture-required", "--disable-gpu",
                 "--no-first-run", "--disable-background-networking", "--disable-sync",
                 "--user-data-dir=" + profile):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # chromium refuses to run as root otherwise
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def main():
    cli = sys.argv[1]
    with tempfile.TemporaryDirectory() as home:
        run(cli, home, "settings", "set", "Backend", "simulated")
        run(cli, home, "camera", "set", "shutter-lag-ms", "0", "processing-ms", "0",
            "transfer-kbps", "0", "auto-power-off-ms", "0")
        run(cli, home, "-q", "timelapse", "--shots", "3", "--interval", "1")
        pictures = os.path.join(home, "V1Azudar")
        served = os.path.join(home, "served")
        os.mkdir(served)
        run(cli, home, "movie", pictures, "-o", os.path.join(served, "movie.mp4"),
            "--fps", "2", "--size", "640x480")
        run(cli, home, "movie", pictures, "-o", os.path.join(served, "movie.webm"),
            "--fps", "2", "--size", "640x480")
        with open(os.path.join(served, "page.html"), "w") as page:
            page.write("<!doctype html><video id=v muted></video>")

        class Quiet(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=served, **kwargs)

            def log_message(self, *args):
                pass

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Quiet)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        driver = browser(os.path.join(home, "chromium"))
        failures = []
        try:
            for name in ("movie.mp4", "movie.webm"):
                driver.get("http://127.0.0.1:%d/page.html" % server.server_address[1])
                driver.execute_script(
                    "const v = document.getElementById('v'); v.src = arguments[0]; "
                    "v.play().catch(() => {});", "/" + name)
                WebDriverWait(driver, 30).until(lambda d: d.execute_script(
                    "const v = document.getElementById('v'); return v.readyState >= 4 || v.error;"))
                facts = driver.execute_script(
                    "const v = document.getElementById('v'); "
                    "return [v.error && v.error.code, v.duration, v.videoWidth, v.videoHeight];")
                # Three frames at two a second; the pictures' own shape in 640 x 480.
                if facts[0] is not None or abs(facts[1] - 1.5) > 0.05 or facts[2:] != [640, 480]:
                    failures.append("%s: error %s, %s s, %s x %s" % (name, *facts))
                else:
                    print("%s plays: %.2f s, %d x %d" % (name, facts[1], facts[2], facts[3]))
        finally:
            driver.quit()
            server.shutdown()
        if failures:
            sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
