#!/usr/bin/env python3
"""The service's map page in a real browser (headless chromium driven by
chromedriver through selenium): it loads offline, draws the network, and
two clicks on the map give a route whose directions list shows exactly the
steps of the JSON route between the same two points. A screenshot of the
page is written to SCREENSHOT.

Usage: serve_page_check.py TARVO NETWORK.NET SCREENSHOT FROM TO
FROM and TO are place names; the clicks land where the places lie.
Exit status 0 when every check holds, 77 when chromium, chromedriver or
selenium is not there. Every wait is bounded.
"""
import json
import os
import re
import select
import shutil
import subprocess
import sys
import urllib.parse
import urllib.request

SYSTEM_PYTHON = "/usr/bin/python3"

try:
    from selenium import webdriver
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.chrome.service import Service as ChromeService
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    # Debian's python3-selenium is the system interpreter's; another python3
    # first on the PATH hands over to it.
    if os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON) and os.path.exists(SYSTEM_PYTHON):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
    print("selenium is not there (Debian's python3-selenium)", file=sys.stderr)
    sys.exit(77)

WAIT_SECONDS = 30


def main():
    tarvo, network, screenshot, start, end = sys.argv[1:6]
    chromium = shutil.which("chromium")
    driver_path = shutil.which("chromedriver")
    if not chromium or not driver_path:
        print("chromium or chromedriver is not there", file=sys.stderr)
        return 77
    service = subprocess.Popen([tarvo, "serve", network, "--port", "0", "--quiet"], stdout=subprocess.PIPE)
    ready, _, _ = select.select([service.stdout], [], [], 60)
    line = service.stdout.readline().decode() if ready else ""
    found = re.search(r"(http://[^/]+)/", line)
    if not found:
        service.kill()
        print(f"tarvo serve did not start: {line!r}", file=sys.stderr)
        return 1
    base = found.group(1)
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1200,800"):
        options.add_argument(argument)
    browser = webdriver.Chrome(service=ChromeService(executable_path=driver_path), options=options)
    browser.set_page_load_timeout(WAIT_SECONDS)
    browser.set_script_timeout(WAIT_SECONDS)
    failures = []
    try:
        browser.get(base + "/")
        wait = WebDriverWait(browser, WAIT_SECONDS)
        wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, "#map path.leaflet-interactive, #map svg path"))

        def place(name):
            with urllib.request.urlopen(f"{base}/places?q={urllib.parse.quote(name)}&limit=1", timeout=30) as a:
                return json.load(a)["places"][0]["location"]

        map_box = browser.find_element(By.ID, "map")
        for lon, lat in (place(start), place(end)):
            x, y = browser.execute_script(
                "const p = map.latLngToContainerPoint([arguments[0], arguments[1]]); return [p.x, p.y];", lat, lon)
            size = map_box.size
            ActionChains(browser).move_to_element_with_offset(
                map_box, int(x - size["width"] / 2), int(y - size["height"] / 2)).click().perform()
        wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, "#steps tr.step"))
        shown = [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")[:2]]
                 for row in browser.find_elements(By.CSS_SELECTOR, "#steps tr.step")]
        asked = browser.execute_script("return stops.map(stopText);")
        with urllib.request.urlopen(f"{base}/route?from={asked[0]}&to={asked[-1]}", timeout=30) as answer:
            route = json.load(answer)
        # A browser shows runs of spaces as one.
        expected = [[" ".join(step[key].split()) for key in ("instruction", "road")]
                    for leg in route["legs"] for step in leg["steps"]]
        if [[" ".join(text.split()) for text in row] for row in shown] != expected:
            failures.append(f"the page shows {shown}, the route's steps are {expected}")
        browser.save_screenshot(screenshot)
        # Clicking a step zooms to where it begins.
        before = browser.execute_script("return map.getZoom();")
        browser.find_elements(By.CSS_SELECTOR, "#steps tr.step")[-2].click()
        wait.until(lambda b: b.execute_script("return map.getZoom();") != before)
        errors = [entry for entry in browser.get_log("browser") if entry["level"] == "SEVERE" and "favicon" not in entry["message"]]
        if errors:
            failures.append(f"the page logged errors: {errors}")
    finally:
        browser.quit()
        service.terminate()
        service.wait(timeout=30)
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
