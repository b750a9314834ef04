#!/usr/bin/python3
"""The sandbox's pages in a real browser: headless Chromium over WebDriver.

Called by the browser test (BrowserTest.cpp), which files the class's work
through the client and hands over, as one JSON argument, the sandbox's
address and trainer token, the payment page a QR code held, and what the
pages must show. The trainer logs in, finds the class's filing, watches a
phone pay on the payment page, moves the sandbox's day and sees the late
fee grow; a hostile taxpayer name shows as text. Exits non-zero with the
reason when a page does not behave; screenshots go to the given folder.
"""
import json
import os
import shutil
import sys
import tempfile

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException, StaleElementReferenceException, TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

# Generous: two shared cores, and the console refreshes every 3 seconds.
WAIT_SECONDS = 60
DESKTOP = (1280, 900)
PHONE = (390, 844)

# Cell texts of a table's rows, read in one step so that a refresh of the
# lists cannot swap rows between two reads.
ROWS_SCRIPT = """
return Array.from(document.querySelectorAll(arguments[0] + ' tbody tr'))
    .map(row => Array.from(row.cells).map(cell => cell.textContent.trim()));
"""

# The shown text of the first element a selector finds, read in one step:
# an element found first and read afterwards may be gone by then (the lists'
# refresh, a form's answer loading the next page).
TEXT_SCRIPT = """
var found = document.querySelector(arguments[0]);
return found ? found.innerText.trim() : null;
"""


class PageFault(Exception):
    pass


def start_browser(case, profile):
    options = webdriver.ChromeOptions()
    options.binary_location = case["chromium"]
    # Headless as root on a closed network: without these it waits for a
    # sandbox, a GPU and servers it cannot reach.
    for argument in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-dev-shm-usage", "--lang=zh-CN", "--user-data-dir=" + profile):
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service(case["chromedriver"]), options=options)
    driver.set_window_size(*DESKTOP)
    return driver


class Check:
    def __init__(self, driver, case):
        self.driver = driver
        self.case = case
        self.base = case["base"]

    def wait(self, what, condition):
        """Waits until condition(driver) is true; `what` names it when it never is."""
        last = {}

        def probe(driver):
            last["value"] = condition(driver)
            return last["value"]

        try:
            # An element the page replaced while it was being read is looked
            # for again at the next probe.
            return WebDriverWait(self.driver, WAIT_SECONDS,
                                 ignored_exceptions=(StaleElementReferenceException,)).until(probe)
        except TimeoutException:
            raise PageFault("%s: not so after %d s (last seen: %r)" % (what, WAIT_SECONDS, last.get("value")))

    def text(self, css):
        return self.driver.execute_script(TEXT_SCRIPT, css)

    def rows(self, table):
        return self.driver.execute_script(ROWS_SCRIPT, table)

    def row(self, table, column, value):
        for cells in self.rows(table):
            if len(cells) > column and cells[column] == value:
                return cells
        return None

    def shot(self, name):
        self.driver.save_screenshot(os.path.join(self.case["shots"], name))

    def button(self, caption):
        def find(driver):
            for element in driver.find_elements(By.TAG_NAME, "button"):
                if element.text.strip() == caption:
                    return element
            return None
        try:
            return WebDriverWait(self.driver, 5, ignored_exceptions=(StaleElementReferenceException,)).until(find)
        except TimeoutException:
            raise PageFault("no button %r on %s" % (caption, self.driver.current_url))

    def search(self, text):
        box = self.driver.find_element(By.ID, "q")
        box.clear()
        box.send_keys(text)

    def narrowed_to(self, vin):
        """The lists show the car's filing and nothing that does not match it."""
        filings = self.rows("#filings")
        return bool(filings) and all(cells[2] == vin for cells in filings) and not self.rows("#taxpayers")

    def console_is_refused_without_the_token(self):
        self.driver.get(self.base + "/console")
        self.wait("the console asks for the token", lambda d: self.text("label[for=token]") == "培训口令")
        if self.driver.find_elements(By.ID, "tables"):
            raise PageFault("the console shows its lists before the token was given")
        self.shot("console-login.png")
        self.driver.get(self.base + "/console/tables")
        if "需要培训口令" not in self.text("body"):
            raise PageFault("the lists answer without the token: %r" % self.text("body")[:200])

        self.driver.get(self.base + "/console")
        self.driver.find_element(By.ID, "token").send_keys("not-the-token")
        self.button("进入控制台").click()
        self.wait("a wrong token is refused", lambda d: "口令不正确" in (self.text("[role=alert]") or ""))
        if self.driver.find_elements(By.ID, "tables"):
            raise PageFault("a wrong token opened the console")

    def log_in(self):
        self.driver.find_element(By.ID, "token").send_keys(self.case["token"])
        self.button("进入控制台").click()
        self.wait("the console opens with the token", lambda d: d.find_elements(By.ID, "tables"))

    def pay_on_the_phone_while_the_console_watches(self):
        paid = self.case["paid"]
        self.search(paid["vin"])
        self.wait("the search narrows the lists to the car", lambda d: self.narrowed_to(paid["vin"]))
        self.wait("the ticket waits for payment", lambda d: (self.row("#tickets", 0, paid["ticket"]) or [None] * 6)[5] == "待缴款")
        console = self.driver.current_window_handle

        self.driver.switch_to.new_window("tab")
        self.driver.set_window_size(*PHONE)
        self.driver.get(paid["page"])
        self.wait("the payment page opens", lambda d: self.text("h1") == "车辆购置税缴款")
        facts = self.text("dl.facts")
        for fact in (paid["name"], paid["vin"], paid["ticket"]):
            if fact not in facts:
                raise PageFault("the payment page does not show %r: %r" % (fact, facts))
        if paid["amount"] + " 元" not in self.text(".amount strong"):
            raise PageFault("the payment page shows the amount %r, not %r" % (self.text(".amount strong"), paid["amount"]))
        self.shot("payment.png")
        self.button("确认支付").click()
        self.wait("the payment is confirmed", lambda d: "缴款成功" in (self.text(".notice.ok") or ""))
        if any(b.text == "确认支付" for b in self.driver.find_elements(By.TAG_NAME, "button")):
            raise PageFault("the paid page still offers to pay")
        self.shot("payment-paid.png")
        self.driver.close()

        self.driver.switch_to.window(console)
        self.driver.set_window_size(*DESKTOP)
        # No reload: the live refresh brings the payment to the console.
        self.wait("the console shows the ticket paid", lambda d: (self.row("#tickets", 0, paid["ticket"]) or [None] * 6)[5] == "已缴款")
        self.wait("the console shows the tax paid", lambda d: (self.row("#taxdue", 3, paid["vin"]) or [None] * 9)[8] == "已缴")

    def late_fee_grows_with_the_sandbox_day(self):
        late = self.case["late"]
        self.search(late["vin"])
        self.wait("the search narrows the lists to the car", lambda d: self.narrowed_to(late["vin"]))
        fee_and_total = lambda d: tuple((self.row("#taxdue", 3, late["vin"]) or [None] * 7)[5:7])
        self.wait("the tax due before the deadline has no late fee",
                  lambda d: fee_and_total(d) == (late["feeBefore"], late["totalBefore"]))
        day = self.driver.find_element(By.ID, "day")
        day.clear()
        day.send_keys(late["day"])
        self.button("设定日期").click()
        self.wait("the console shows the new day", lambda d: self.text("#sandbox-day strong") == late["day"])
        if self.driver.find_element(By.ID, "q").get_attribute("value") != late["vin"]:
            raise PageFault("setting the day lost the search")
        self.wait("the late fee has grown", lambda d: fee_and_total(d) == (late["feeAfter"], late["totalAfter"]))
        self.shot("console.png")

    def hostile_name_shows_as_text(self):
        hostile = self.case["hostile"]
        self.search(hostile["id"])
        self.wait("the hostile taxpayer is listed", lambda d: self.row("#taxpayers", 2, hostile["id"]))
        shown = self.row("#taxpayers", 2, hostile["id"])[1]
        if shown != hostile["name"]:
            raise PageFault("the name shows as %r, not as the text %r" % (shown, hostile["name"]))
        try:
            alert = self.driver.switch_to.alert
            raise PageFault("the name ran as a script: alert %r" % alert.text)
        except NoAlertPresentException:
            pass
        scripts = self.driver.execute_script("return Array.from(document.scripts).map(s => s.src)")
        if scripts != [self.base + "/web/console.js"]:
            raise PageFault("the console holds scripts of its own and more: %r" % scripts)


def main():
    case = json.loads(sys.argv[1])
    os.makedirs(case["shots"], exist_ok=True)
    failure = os.path.join(case["shots"], "failure.png")
    if os.path.exists(failure):
        os.remove(failure)
    profile = tempfile.mkdtemp(prefix="sandbox-browser-")
    driver = None
    try:
        driver = start_browser(case, profile)
        check = Check(driver, case)
        check.console_is_refused_without_the_token()
        check.log_in()
        check.pay_on_the_phone_while_the_console_watches()
        check.late_fee_grows_with_the_sandbox_day()
        check.hostile_name_shows_as_text()
    except PageFault as fault:
        if driver:
            driver.save_screenshot(failure)
        print("browser check failed: %s" % fault, file=sys.stderr)
        return 1
    finally:
        if driver:
            driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
