#!/usr/bin/env python3
"""The shop-floor page's figures in headless Chromium over loopback, against the real server.

usage: bench/phone_page.py [NCRDESK_SERVER] [RUNS]     (default build/server/ncrdesk-server, 5)

Prints, as the median of RUNS fresh browser profiles:
  first visit: bytes transferred (page, scripts, styles, manifest, icon) and the time from
  navigation to the form being usable (the page's "ncr-ready" mark);
  repeat visit with the network off: the time to usable, served by the service worker;
  sending a report with two 4 MB photos: from "Göndər" to the server's confirmation (the page's
  "ncr-send" and "ncr-sent" marks), beside the same upload sent by curl (the anchor).
Any failure stops the run with an error and prints no figure.
"""
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import tst_phonepage as page  # noqa: E402  (the test's server and browser helpers)
from selenium.webdriver.common.by import By  # noqa: E402


def noise_jpeg(path, megabytes):
    """A JPEG of about the given size: random pixels barely compress."""
    from PIL import Image
    side = 1400
    while True:
        img = Image.frombytes("RGB", (side, side), random.randbytes(side * side * 3))
        img.save(path, "JPEG", quality=95)
        size = os.path.getsize(path)
        if size >= megabytes * 1024 * 1024:
            return size
        side = int(side * 1.15)


def measure(server, photos):
    tmp = tempfile.mkdtemp(prefix="ncr-phone-bench-")
    driver = page.browser(360, 740, os.path.join(tmp, "profile"))
    try:
        driver.execute_cdp_cmd("Network.enable", {})
        driver.get(server.page)
        ready = driver.execute_script("return performance.getEntriesByName('ncr-ready')[0]?.startTime")
        if ready is None:
            raise RuntimeError("the page never became usable")
        transferred = driver.execute_script(
            "const n = performance.getEntriesByType('navigation')[0];"
            "return n.transferSize + performance.getEntriesByType('resource')"
            ".filter(r => r.name.includes('/m/')).reduce((s, r) => s + r.transferSize, 0);")
        t0 = time.time()
        while not driver.execute_script("return !!navigator.serviceWorker.controller"):
            if time.time() - t0 > 20:
                raise RuntimeError("the service worker never took the page")
            time.sleep(0.05)
        driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                               {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        driver.refresh()
        offline_ready = driver.execute_script("return performance.getEntriesByName('ncr-ready')[0]?.startTime")
        if offline_ready is None:
            raise RuntimeError("the page did not open offline")
        driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                               {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        driver.refresh()
        t = page.PhonePage("run")
        t.driver, t.server, t.photos = driver, server, photos
        t.sign_in()
        t.fill("Ölçü hesabatı")
        t.send()
        t.wait_text("send-status", r"Göndərildi: № (\d+)", 60)
        sent = driver.execute_script(
            "const a = performance.getEntriesByName('ncr-send').pop(), b = performance.getEntriesByName('ncr-sent').pop();"
            "return b.startTime - a.startTime;")
        return transferred, ready, offline_ready, sent
    finally:
        driver.quit()


def curl_anchor(server, photos):
    token = server.token(page.USER)
    report = ('{"date":"2027-01-05","initiator":"x","persons":["A B"],"raisedTo":"Tədarükçü","section":"PORTAL",'
              '"area":"3p","title":"Ölçü","findingType":"MÜŞAHİDƏ","description":"d","rcaRequired":false}')
    cmd = ["curl", "-fsS", "-o", "/dev/null", "-w", "%{time_total}", "-H", f"Authorization: Bearer {token}",
           "-H", f"Idempotency-Key: {__import__('uuid').uuid4()}",
           "-F", f"report={report};type=application/json"]
    for p in photos:
        cmd += ["-F", f"photo=@{p};type=image/jpeg"]
    cmd.append(f"{server.base}/reports")
    out = subprocess.run(cmd, capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError(f"curl upload failed: {out.stderr.strip()}")
    return float(out.stdout) * 1000


def main():
    page.SERVER = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/server/ncrdesk-server")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    tmp = tempfile.mkdtemp(prefix="ncr-phone-photos-")
    photos = [os.path.join(tmp, f"foto-{i}.jpg") for i in (1, 2)]
    sizes = [noise_jpeg(p, 4) for p in photos]
    server = page.Server()
    try:
        results = [measure(server, photos) for _ in range(runs)]
        anchors = [curl_anchor(server, photos) for _ in range(runs)]
    finally:
        server.stop()
    med = lambda i: statistics.median(r[i] for r in results)
    anchor = statistics.median(anchors)
    print(f"runs: {runs} (photos {sizes[0] / 1048576:.1f} + {sizes[1] / 1048576:.1f} MiB)")
    print(f"first visit transferred: {med(0) / 1024:.1f} KiB (goal <= 150 KB)")
    print(f"first visit, navigation to usable form: {med(1):.0f} ms (goal <= 500 ms)")
    print(f"repeat visit offline, to usable form: {med(2):.0f} ms (goal <= 300 ms)")
    print(f"sending two 4 MB photos, Göndər to confirmation: {med(3):.0f} ms (goal <= 1000 ms); "
          f"curl, the same upload: {anchor:.0f} ms; ratio {med(3) / anchor:.2f}x")


if __name__ == "__main__":
    try:
        main()
    except Exception as e:  # a benchmark that meets an error prints no figure
        sys.exit(f"phone_page: {e}")
