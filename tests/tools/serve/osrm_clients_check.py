#!/usr/bin/env python3
"""The version 1 routing endpoints with the clients that use them, as
installed from the npm registry: the text-instructions client words every
step of 200 random routes without an error, in words of the step's own kind
(a turn is worded as a turn, a roundabout as a roundabout, an arrival as
an arrival); and the routing machine's OSRM v1 router on a small map page
(Leaflet from Debian's libjs-leaflet) in headless chromium shows a route
and its itinerary between two points, and routes anew when a waypoint is
dragged.

Usage: osrm_clients_check.py TARVO NETWORK CLIENTS_FOLDER [TARVO_BUILD]
The clients are installed under CLIENTS_FOLDER. A NETWORK ending in
.osm.pbf is an extract, built first with TARVO_BUILD. Exit status 0 when
every check holds, 77 when the network, node, npm or the registry is not
there (the browser check alone is skipped without chromium, chromedriver or
selenium). Every wait is bounded.
"""
import functools
import http.server
import json
import os
import random
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_check import on_network  # noqa: E402

SYSTEM_PYTHON = "/usr/bin/python3"
HERE = os.path.dirname(os.path.abspath(__file__))
CLIENTS = ["osrm-text-instructions@0.15", "leaflet-routing-machine@3.2"]
LEAFLET_FOLDER = "/usr/share/javascript/leaflet"
START_SECONDS = 60
ANSWER_SECONDS = 60
INSTALL_SECONDS = 180
WAIT_SECONDS = 30
ROUTES = 200
SEED = 34

# The words each kind of step must be worded with (English).
KIND_WORDS = {
    "depart": ("Head",),
    "arrive": ("arrive", "destination"),
    "turn": ("Turn", "Make a", "Go straight", "Continue"),
    "continue": ("Turn", "Make a", "Go straight", "Continue"),
    "new name": ("Continue", "Head"),
    "roundabout": ("roundabout",),
    "on ramp": ("ramp",),
    "off ramp": ("ramp", "exit"),
    "merge": ("Merge",),
}

failures = []


def kind_of(text):
    """The kind of manoeuvre an English instruction words."""
    lower = text.lower()
    for kind, words in (("roundabout", ("roundabout", "rotary")), ("depart", ("head ",)),
                        ("arrive", ("arrive", "destination")), ("ramp", ("ramp", "take the exit")),
                        ("merge", ("merge",))):
        if any(lower.startswith(w) if w == "head " else w in lower for w in words):
            return kind
    return "turn"


def fail(text):
    failures.append(text)
    print("FAIL: " + text, file=sys.stderr)


def install_clients(folder):
    """Whether the clients are there, installed now or before."""
    npm, node = shutil.which("npm"), shutil.which("node")
    if not npm or not node:
        print("node or npm is not there", file=sys.stderr)
        return False
    try:
        done = subprocess.run([npm, "install", "--prefix", folder, "--no-audit", "--no-fund", "--no-save"] + CLIENTS,
                              capture_output=True, timeout=INSTALL_SECONDS)
    except subprocess.TimeoutExpired:
        print("npm install did not finish", file=sys.stderr)
        return False
    if done.returncode != 0:
        print(f"npm install failed (no registry?): {done.stderr.decode()[-2000:]}", file=sys.stderr)
        return False
    return True


class Service:
    def __init__(self, tarvo, network):
        self.process = subprocess.Popen([tarvo, "serve", network, "--port", "0", "--quiet"], stdout=subprocess.PIPE)
        ready, _, _ = select.select([self.process.stdout], [], [], START_SECONDS)
        line = self.process.stdout.readline().decode() if ready else ""
        found = re.search(r"http://([^/]+):(\d+)/", line)
        if not found:
            self.process.kill()
            raise RuntimeError(f"tarvo serve did not say where it listens: {line!r}")
        self.base = f"http://127.0.0.1:{found.group(2)}"

    def get(self, path):
        try:
            with urllib.request.urlopen(self.base + path, timeout=ANSWER_SECONDS) as answer:
                return json.loads(answer.read())
        except urllib.error.HTTPError as e:
            return json.loads(e.read())

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return self.process.wait()


def road_points(service, count, rng):
    west, south, east, north = service.get("/health")["bounds"]
    points = []
    for _ in range(count * 20):
        if len(points) == count:
            break
        lon, lat = rng.uniform(west, east), rng.uniform(south, north)
        answer = service.get(f"/nearest/v1/car/{lon:.6f},{lat:.6f}?radiuses=5000")
        if answer["code"] == "Ok":
            points.append(answer["waypoints"][0]["location"])
    return points


def check_text_instructions(service, modules):
    rng = random.Random(SEED)
    points = road_points(service, 60, rng)
    routes, ends = [], []
    for _ in range(ROUTES * 5):
        if len(routes) == ROUTES:
            break
        a, b = rng.sample(points, 2)
        answer = service.get(f"/route/v1/driving/{a[0]},{a[1]};{b[0]},{b[1]}?steps=true&overview=false")
        if answer["code"] == "Ok":
            routes.append(answer["routes"][0])
            ends.append((a, b))
    if len(routes) < ROUTES:
        fail(f"only {len(routes)} routes between random road points")
    with tempfile.NamedTemporaryFile("w", suffix=".json") as saved:
        json.dump(routes, saved)
        saved.flush()
        done = subprocess.run(["node", os.path.join(HERE, "text_instructions.js"), modules, saved.name],
                              capture_output=True, timeout=120)
    if done.returncode != 0:
        fail(f"the text-instructions client failed: {done.stderr.decode()[-2000:]}")
        return
    kinds = {}
    same = 0
    for (a, b), steps in zip(ends, json.loads(done.stdout)):
        for kind, modifier, text in steps:
            kinds[kind] = kinds.get(kind, 0) + 1
            if not text or not any(word in text for word in KIND_WORDS.get(kind, ("\0",))):
                fail(f"a {kind} {modifier} step is worded {text!r}")
        # The service's own route between the same points words the same
        # manoeuvres, one step each, in the same kind of words.
        ours = [step["instruction"] for leg in service.get(f"/route?from={a[0]},{a[1]}&to={b[0]},{b[1]}")["legs"]
                for step in leg["steps"]]
        theirs = [text for _, _, text in steps]
        if len(ours) != len(theirs) or any(kind_of(o) != kind_of(t) for o, t in zip(ours, theirs)):
            fail(f"the service words {ours}, the text-instructions client {theirs}")
        same += sum(o == t for o, t in zip(ours, theirs))
    print(f"{sum(kinds.values())} steps of {len(routes)} routes worded: {kinds}; "
          f"{same} worded alike by the service and the client")
    for kind in ("depart", "turn", "roundabout", "arrive"):
        if kind not in kinds:
            fail(f"no {kind} step in {len(routes)} routes")


def serve_folder(folder):
    """An HTTP server on a free loopback port for the test page's folder."""
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
    handler.func.log_message = lambda *args: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def check_routing_machine(service, modules, points):
    try:
        from selenium import webdriver
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.chrome.service import Service as ChromeService
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support.ui import WebDriverWait
    except ImportError:
        # Debian's python3-selenium is the system interpreter's.
        print("selenium is not there (Debian's python3-selenium for the system python3): "
              "the browser check is skipped", file=sys.stderr)
        return
    chromium, driver_path = shutil.which("chromium"), shutil.which("chromedriver")
    if not chromium or not driver_path or not os.path.isdir(LEAFLET_FOLDER):
        print("chromium, chromedriver or libjs-leaflet is not there: the browser check is skipped", file=sys.stderr)
        return
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(os.path.join(HERE, "routing_client_page", "index.html"), folder)
        shutil.copytree(LEAFLET_FOLDER, os.path.join(folder, "leaflet"))
        shutil.copytree(os.path.join(modules, "leaflet-routing-machine", "dist"), os.path.join(folder, "lrm"))
        page = serve_folder(folder)
        options = webdriver.ChromeOptions()
        options.binary_location = chromium
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1200,800"):
            options.add_argument(argument)
        browser = webdriver.Chrome(service=ChromeService(executable_path=driver_path), options=options)
        browser.set_page_load_timeout(WAIT_SECONDS)
        try:
            (lon1, lat1), (lon2, lat2) = points
            browser.get(f"http://127.0.0.1:{page.server_address[1]}/index.html?service={service.base}"
                        f"&from={lat1},{lon1}&to={lat2},{lon2}")
            wait = WebDriverWait(browser, WAIT_SECONDS)
            wait.until(lambda b: b.execute_script("return window.found.length + window.failures.length") > 0)
            failed = browser.execute_script("return window.failures")
            if failed:
                fail(f"the routing machine found no route: {failed}")
                return
            rows = browser.find_elements(By.CSS_SELECTOR, ".leaflet-routing-alt tr")
            lines = browser.find_elements(By.CSS_SELECTOR, "path.leaflet-interactive")
            first = browser.execute_script("return window.found[0]")
            if len(rows) < 2 or not lines or first["points"] < 2:
                fail(f"the itinerary has {len(rows)} rows and the map {len(lines)} lines: {first}")
            # The JSON route between the same points.
            route = service.get(f"/route/v1/driving/{lon1},{lat1};{lon2},{lat2}?steps=true")["routes"][0]
            if abs(first["distance"] - route["distance"]) > 1.0 or len(rows) != first["instructions"]:
                fail(f"the page shows {first}, the route is {route['distance']} m")
            # The end marker dragged away re-routes; the map has settled on
            # the route first.
            time.sleep(1)
            # It goes halfway towards the start, onto other roads.
            markers = browser.find_elements(By.CSS_SELECTOR, ".leaflet-marker-icon")
            start, end = markers[0].location, markers[-1].location
            step_x, step_y = (start["x"] - end["x"]) / 20, (start["y"] - end["y"]) / 20
            drag = ActionChains(browser).click_and_hold(markers[-1])
            for _ in range(10):
                drag.move_by_offset(int(step_x), int(step_y)).pause(0.05)
            drag.release().perform()
            wait.until(lambda b: b.execute_script("return window.found.length + window.failures.length") > 1)
            found = browser.execute_script("return window.found")
            if len(found) < 2 or found[-1]["distance"] == first["distance"]:
                fail(f"dragging the end marker did not route anew: {found} "
                     f"{browser.execute_script('return window.failures')}")
            browser.save_screenshot(os.path.join(os.path.dirname(os.path.abspath(modules)), "routing_machine.png"))
            print(f"the routing machine routed {first['distance']:.0f} m, then {found[-1]['distance']:.0f} m "
                  f"after the drag")
        finally:
            browser.quit()
            page.shutdown()


def check(tarvo, network, clients):
    if not install_clients(clients):
        return 77
    modules = os.path.join(os.path.abspath(clients), "node_modules")
    service = Service(tarvo, network)
    try:
        check_text_instructions(service, modules)
        check_routing_machine(service, modules, road_points(service, 2, random.Random(SEED + 2)))
    finally:
        if service.stop() != 0:
            fail("tarvo serve did not exit cleanly after SIGTERM")
    return 1 if failures else 0


def main():
    # Debian's python3-selenium is the system interpreter's; another python3
    # first on the PATH hands over to it.
    try:
        import selenium  # noqa: F401
    except ImportError:
        if os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON) and os.path.exists(SYSTEM_PYTHON):
            os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
    tarvo, network, clients = sys.argv[1:4]
    builder = sys.argv[4] if len(sys.argv) > 4 else None
    return on_network(network, builder, lambda net: check(tarvo, net, clients))


if __name__ == "__main__":
    sys.exit(main())
