#!/usr/bin/env python3
"""The shop-floor page ({base}/m/) in a real headless Chromium against the real server.

usage: tst_phonepage.py NCRDESK_SERVER [SCREENSHOT_DIR]

Each case starts its own ncrdesk-server on 127.0.0.1 with a throw-away SQLite database
and the sample users, and drives Debian's chromium through chromedriver (Selenium).
The network is switched off and on through the DevTools protocol.
"""
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request

try:
    from PIL import Image
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError as e:  # a missing package fails the test by name, it is never skipped
    sys.exit(f"tst_phonepage: {e} (scripts/setup.sh installs python3-selenium and python3-pil)")

SERVER = None
SHOTS = None
PASSWORD = "Sample#2026"
USER = "user@ncrdesk.az"
ADMIN = "admin@ncrdesk.az"


def jpeg(color, size=(640, 480)):
    out = io.BytesIO()
    Image.new("RGB", size, color).save(out, "JPEG", quality=90)
    return out.getvalue()


class Server:
    def __init__(self, *extra):
        self.dir = tempfile.mkdtemp(prefix="ncr-phone-")
        self.proc = subprocess.Popen(
            [SERVER, "--listen", "127.0.0.1", "--port", "0", "--database", f"sqlite:{self.dir}/db.sqlite",
             "--photo-dir", f"{self.dir}/photos", "--sample-data", *extra],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.log = []
        deadline = time.time() + 30
        self.base = None
        self.page = None
        while time.time() < deadline:
            line = self.proc.stdout.readline()
            if not line:
                break
            self.log.append(line)
            m = re.match(r"listening on (http://[^\s]+)", line)
            if m:
                self.base = m.group(1)
            m = re.match(r"shop-floor page for phones: (\S+)", line)
            if m:
                self.page = m.group(1)
                break
        if not self.page:
            self.stop()
            raise RuntimeError("the server did not start with its phone page:\n" + "".join(self.log))

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        self.proc.stdout.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def request(self, method, path, token=None, form=None):
        data = urllib.parse.urlencode(form).encode() if form else None
        req = urllib.request.Request(f"{self.base}/{path}", data=data, method=method)
        if token:
            req.add_header("Authorization", f"Bearer {token}")
        if form:
            req.add_header("Content-Type", "application/x-www-form-urlencoded")
        try:
            with urllib.request.urlopen(req, timeout=10) as r:
                return r.status, r.read(), dict(r.headers)
        except urllib.error.HTTPError as e:
            return e.code, e.read(), dict(e.headers)

    def token(self, mail=ADMIN):
        status, body, _ = self.request("POST", "auth/login", form={"mail": mail, "password": PASSWORD})
        assert status == 200, body
        return json.loads(body)["token"]

    def reports(self, token):
        items, cursor = [], None
        while True:
            path = "reports?limit=200" + (f"&cursor={urllib.parse.quote(cursor)}" if cursor else "")
            status, body, _ = self.request("GET", path, token)
            assert status == 200, body
            page = json.loads(body)
            items += page["items"]
            cursor = page["nextCursor"]
            if not cursor:
                return items


def browser(width, height, downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 f"--window-size={width},{height}", f"--user-data-dir={downloads}", "--lang=az"):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium does not start as root otherwise
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                              options=options)
    driver.set_window_size(width, height)
    return driver


class PhonePage(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="ncr-phone-browser-")
        self.server = Server(*getattr(self, "server_args", ()))
        self.driver = browser(360, 740, os.path.join(self.tmp, "profile"))
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.photos = []
        for i, color in enumerate(((200, 30, 30), (30, 120, 220))):
            path = os.path.join(self.tmp, f"foto-{i + 1}.jpg")
            with open(path, "wb") as f:
                f.write(jpeg(color))
            self.photos.append(path)

    def tearDown(self):
        try:
            # Script errors and refused scripts or styles (the page's own policy); a
            # route that answers 404 or a switched-off network is no fault of the page.
            severe = [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE" and e.get("source") != "network"]
            self.assertEqual(severe, [], "the page logged errors (a refused script or style counts)")
        finally:
            self.driver.quit()
            self.server.stop()
            shutil.rmtree(self.tmp, ignore_errors=True)

    # --- helpers -------------------------------------------------------------
    def by(self, id_):
        return self.driver.find_element(By.ID, id_)

    def wait(self, condition, timeout=15, what="condition"):
        return WebDriverWait(self.driver, timeout).until(lambda d: condition(), what)

    def wait_text(self, id_, pattern, timeout=15):
        self.wait(lambda: re.search(pattern, self.by(id_).text), timeout, f"#{id_} to read {pattern!r}")
        return self.by(id_).text

    def network(self, online):
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": not online, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})

    def sign_in(self, mail=USER):
        self.wait(lambda: self.by("signin").is_displayed(), what="the sign-in form")
        self.by("mail").clear()
        self.by("mail").send_keys(mail)
        self.by("password").send_keys(PASSWORD)
        self.by("signin-button").click()
        self.wait(lambda: self.by("report").is_displayed(), what="the report form after signing in")

    def type(self, id_, text):
        field = self.by(id_)
        field.clear()
        field.send_keys(text)

    def choose(self, id_, index):
        select = Select(self.by(id_))
        option = select.options[index]
        select.select_by_index(index)
        return option.text

    def fill(self, title):
        """Fills every field, choosing from the organisation's lists by position; returns what was chosen."""
        self.chosen = {"title": title}
        self.type("person-search", "")
        first = self.choose("person-pick", 0)
        self.by("person-add").click()
        second = self.choose("person-pick", 1)
        self.by("person-add").click()
        self.chosen["persons"] = [first, second]
        self.assertEqual([li.text.rstrip("×").strip() for li in self.driver.find_elements(By.CSS_SELECTOR, "#persons li")],
                         [first, second])
        self.chosen["raisedTo"] = self.choose("raised", len(Select(self.by("raised")).options) - 1)
        self.chosen["section"] = self.choose("section", 2)
        self.chosen["area"] = self.choose("area", len(Select(self.by("area")).options) - 1)
        self.type("title", title)
        self.driver.find_element(By.CSS_SELECTOR, "#finding input[value='MÜŞAHİDƏ']").click()
        self.type("description", "Qaynaq tikişində çat.\nİkinci sətir.")
        self.type("standard", "ISO 3834-2 maddə 7")
        self.driver.find_element(By.CSS_SELECTOR, "#root input[value='Bəli']").click()
        self.by("photo-input").send_keys("\n".join(self.photos))
        self.wait(lambda: len(self.driver.find_elements(By.CSS_SELECTOR, "#photos img")) == 2, what="two tiles")

    def send(self):
        self.by("send").click()

    def stored_draft_title(self):
        """The title of the draft the page keeps in IndexedDB (None without one)."""
        return self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const open = indexedDB.open("ncrdesk-m");
            open.onerror = () => done(null);
            open.onsuccess = () => {
              const db = open.result;
              if (!db.objectStoreNames.contains("draft")) { db.close(); return done(null); }
              const get = db.transaction("draft").objectStore("draft").get("current");
              get.onsuccess = () => { db.close(); done(get.result ? get.result.title : null); };
              get.onerror = () => { db.close(); done(null); };
            };""")

    def service_worker_ready(self):
        self.wait(lambda: self.driver.execute_script("return !!navigator.serviceWorker.controller"), 20,
                  "the service worker to control the page")

    def check_filed(self, number, title):
        """The report on the server holds what fill() chose, and the two photos byte for byte."""
        token = self.server.token()
        status, body, _ = self.server.request("GET", f"reports/{number}", token)
        self.assertEqual(status, 200, body)
        report = json.loads(body)
        names = lambda v: [p if isinstance(p, str) else p.get("name") for p in v]
        text = lambda v: v if isinstance(v, str) else (v or {}).get("name")
        self.assertEqual(report["title"], title)
        self.assertEqual(names(report["persons"]), self.chosen["persons"])
        self.assertEqual(text(report["raisedTo"]), self.chosen["raisedTo"])
        self.assertEqual(text(report["section"]).replace("\n", " "), self.chosen["section"].replace("\n", " "))
        self.assertEqual(text(report["area"]), self.chosen["area"])
        self.assertEqual(report["findingType"], "MÜŞAHİDƏ")
        self.assertEqual(report["description"], "Qaynaq tikişində çat.\nİkinci sətir.")
        self.assertEqual(report["standardClause"], "ISO 3834-2 maddə 7")
        self.assertIs(report["rcaRequired"], True)
        self.assertEqual(len(report["photos"]), 2)
        base_path = urllib.parse.urlparse(self.server.base).path
        for photo, path in zip(report["photos"], self.photos):
            status, data, _ = self.server.request("GET", photo["url"][len(base_path) + 1:], token)
            self.assertEqual(status, 200)
            with open(path, "rb") as f:
                self.assertEqual(data, f.read(), "the photo arrived byte for byte")
        return report

    def count(self, title):
        return sum(1 for r in self.server.reports(self.server.token()) if r["basliq"] == title)

    def shot(self, name):
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            self.driver.save_screenshot(os.path.join(SHOTS, name))


class Filing(PhonePage):
    def test_signIn_fill_send_arrivesOnceWithItsPhotos(self):
        self.driver.get(self.server.page)
        self.shot("phone-signin-360x740.png")
        status, _, headers = self.server.request("GET", "m/")
        self.assertEqual(status, 200)
        self.assertIn("default-src 'self'", headers.get("Content-Security-Policy", ""))
        self.assertEqual(headers.get("X-Content-Type-Options"), "nosniff")
        # A wrong password: the address stays, the message is read out.
        self.type("mail", USER)
        self.type("password", "Wrong#2026")
        self.by("signin-button").click()
        self.wait_text("signin-message", "E-poçt və ya şifrə yanlışdır")
        self.assertEqual(self.by("mail").get_attribute("value"), USER)
        self.type("mail", "")
        self.sign_in()
        self.shot("phone-form-top-360x740.png")
        initiator = self.by("initiator").text
        self.assertTrue(initiator.strip() and initiator != "Rovan Dalbeyov", initiator)
        self.fill("Çat qaynaq tikişində")
        self.shot("phone-form-360x740.png")
        self.send()
        text = self.wait_text("send-status", r"Göndərildi: № (\d+)")
        number = int(re.search(r"№ (\d+)", text).group(1))
        self.check_filed(number, "Çat qaynaq tikişində")
        self.assertEqual(self.count("Çat qaynaq tikişində"), 1)
        # The person's own list shows it, newest first.
        self.wait(lambda: f"№ {number}" in self.by("mine").text, what="the report in Mənim hesabatlarım")
        self.assertTrue(self.by("mine").text.startswith(f"№ {number}"))
        # The form is empty again, ready for the next report.
        self.assertEqual(self.by("title").get_attribute("value"), "")
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#photos img")), 0)
        self.driver.set_window_size(768, 1024)
        self.shot("phone-sent-768x1024.png")

    def test_badInput_showsTheFormsMessages_andSendsNothing(self):
        self.driver.set_window_size(320, 640)  # the narrowest phone: nothing runs off to the side
        self.driver.get(self.server.page)
        self.sign_in()
        self.assertLessEqual(self.driver.execute_script("return document.documentElement.scrollWidth"),
                             self.driver.execute_script("return document.documentElement.clientWidth"))
        before = len(self.server.reports(self.server.token()))
        self.type("title", "ab")
        self.wait_text("title-message", "Ən az 3 hərf olmalıdır")
        self.send()
        self.wait_text("persons-message", "Ən az bir nəfər seçin")
        self.assertEqual(self.by("section-message").text, "Bölmə seçin")
        self.assertEqual(self.by("description-message").text, "Açıqlama boş ola bilməz")
        self.assertEqual(self.by("title-message").text, "Ən az 3 hərf olmalıdır")
        # A photo over the limit is refused when chosen, with a message; nothing is attached.
        big = os.path.join(self.tmp, "boyuk.jpg")
        with open(big, "wb") as f:
            f.write(jpeg((0, 0, 0), (32, 32)))
            f.truncate(21 * 1024 * 1024)
        self.by("photo-input").send_keys(big)
        self.wait_text("photos-message", "şəkil çox böyükdür")
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#photos img")), 0)
        self.shot("phone-errors-360x740.png")
        time.sleep(0.5)
        self.assertEqual(len(self.server.reports(self.server.token())), before, "nothing was sent")


class Offline(PhonePage):
    def test_offline_queues_reloadsFromTheWorker_keepsTheDraft_thenArrivesOnce(self):
        self.driver.get(self.server.page)
        self.service_worker_ready()
        self.sign_in()
        self.fill("Şəbəkəsiz hesabat")
        self.network(False)
        self.wait(lambda: self.by("net").text == "Şəbəkə yoxdur", what="the page to see the network is off")
        self.send()
        self.wait_text("send-status", "Hələ göndərilməyib")
        self.wait_text("queue", "Şəbəkəsiz hesabat")
        self.shot("phone-queued-360x740.png")
        # A new draft, then a reload with no network: the worker serves the page.
        self.type("title", "Yarımçıq qaralama")
        self.wait(lambda: self.stored_draft_title() == "Yarımçıq qaralama", what="the draft to be kept")
        self.driver.refresh()
        self.wait(lambda: self.by("signin").is_displayed(), what="the page served offline")
        self.assertEqual(self.count("Şəbəkəsiz hesabat"), 0, "nothing reached the server while offline")
        # Back online: after signing in the queued report goes, exactly once, and the draft is back.
        self.network(True)
        self.sign_in()
        text = self.wait_text("send-status", r"Göndərildi: № (\d+)", 20)
        number = int(re.search(r"№ (\d+)", text).group(1))
        self.assertEqual(self.by("title").get_attribute("value"), "Yarımçıq qaralama")
        self.check_filed(number, "Şəbəkəsiz hesabat")
        self.driver.refresh()
        self.sign_in()
        time.sleep(1)
        self.assertEqual(self.count("Şəbəkəsiz hesabat"), 1, "delivered exactly once")
        self.assertTrue(self.by("queue-section").get_attribute("hidden") is not None)


class ExpiredSession(PhonePage):
    server_args = ("--session-idle", "3s")

    def test_sessionEndsWhileQueued_waitsForSignIn_thenSends(self):
        self.driver.get(self.server.page)
        self.sign_in()
        self.fill("Sessiya bitdi")
        self.network(False)
        self.send()
        self.wait_text("send-status", "Hələ göndərilməyib")
        time.sleep(4.5)  # longer than the session's idle time
        self.network(True)  # back online, the page tries at once and hears that the session is over
        self.wait_text("signin-message", "Sessiyanın vaxtı bitdi, yenidən daxil olun")
        self.assertEqual(self.count("Sessiya bitdi"), 0, "the expired session filed nothing")
        self.sign_in()
        text = self.wait_text("send-status", r"Göndərildi: № (\d+)", 20)
        self.check_filed(int(re.search(r"№ (\d+)", text).group(1)), "Sessiya bitdi")
        self.assertEqual(self.count("Sessiya bitdi"), 1)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    SERVER = os.path.abspath(sys.argv[1])
    SHOTS = sys.argv[2] if len(sys.argv) > 2 else os.environ.get("NCR_PHONE_SHOTS")
    for tool in ("chromium", "chromedriver"):
        if not shutil.which(tool):
            sys.exit(f"tst_phonepage: {tool} not found (scripts/setup.sh installs chromium and chromium-driver)")
    unittest.main(argv=[sys.argv[0], "-v"])
