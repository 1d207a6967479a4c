#!/usr/bin/env python3
"""The service's map page in a real browser (headless chromium driven by
chromedriver through selenium), used as a dispatcher uses it: the base map
drawn from the network by road class with place names, the attribution and
scale bar, a route set by clicks with its summary and directions, a click
away from every road that leaves the route as it was, pans and zooms that
keep the network under the route, dragged and removed stops, place search,
the isochrone's legend, and nothing loaded from outside the service. A
second service with --tiles draws the tiles of a local tile server with
their attribution line. Screenshots of each stage go to SCREENSHOTS.

Usage: serve_page_check.py TARVO NETWORK SCREENSHOTS FROM TO VIA [TARVO_BUILD]
NETWORK is a .NET file, or an .osm.pbf extract that TARVO_BUILD makes one
of first. FROM, TO and VIA are place names of the network; clicks land
where they lie. Exit status 0 when every check holds, 77 when chromium,
chromedriver, selenium or the extract is not there. Every wait is bounded.
"""
import http.server
import json
import os
import re
import select
import shutil
import struct
import subprocess
import sys
import threading
import urllib.parse
import urllib.request
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_check import on_network  # noqa: E402

SYSTEM_PYTHON = "/usr/bin/python3"

try:
    from selenium import webdriver
    from selenium.common.exceptions import TimeoutException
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
# A number with decimals, as coordinates are written: never shown to a user.
COORDINATE = re.compile(r"-?\d+\.\d{3,}")


class Failures(list):
    def check(self, holds, text):
        if not holds:
            self.append(text)
        return holds


def start_service(tarvo, network, *options):
    service = subprocess.Popen([tarvo, "serve", network, "--port", "0", "--quiet", *options], stdout=subprocess.PIPE)
    ready, _, _ = select.select([service.stdout], [], [], 60)
    line = service.stdout.readline().decode() if ready else ""
    found = re.search(r"(http://[^/]+)/", line)
    if not found:
        service.kill()
        raise RuntimeError(f"tarvo serve did not start: {line!r}")
    return service, found.group(1)


def stop_service(service):
    service.terminate()
    service.wait(timeout=30)


def open_browser(chromium, driver_path):
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1200,800"):
        options.add_argument(argument)
    # Every request the page makes shows in the performance log.
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    browser = webdriver.Chrome(service=ChromeService(executable_path=driver_path), options=options)
    browser.set_page_load_timeout(WAIT_SECONDS)
    browser.set_script_timeout(WAIT_SECONDS)
    return browser


def requested_urls(browser):
    urls = []
    for entry in browser.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message.get("method") == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls


def one_pixel_png():
    """A 1 x 1 grey PNG, the local tile server's only tile."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"\x00\x80")) + chunk(b"IEND", b""))


class TileServer(http.server.ThreadingHTTPServer):
    """A tile server on a free loopback port that counts the tiles asked."""
    def __init__(self):
        self.asked = []
        tile = one_pixel_png()
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                outer.asked.append(self.path)
                self.send_response(200)
                self.send_header("Content-Type", "image/png")
                self.send_header("Content-Length", str(len(tile)))
                self.end_headers()
                self.wfile.write(tile)

            def log_message(self, *args):
                pass

        super().__init__(("127.0.0.1", 0), Handler)


class Page:
    """The map page in the browser, with what the checks ask of it."""
    def __init__(self, browser, base):
        self.browser = browser
        self.base = base
        self.wait = WebDriverWait(browser, WAIT_SECONDS)

    def js(self, script, *arguments):
        return self.browser.execute_script(script, *arguments)

    def get(self, path):
        with urllib.request.urlopen(self.base + path, timeout=WAIT_SECONDS) as answer:
            return json.load(answer)

    def place(self, name):
        return self.get(f"/places?q={urllib.parse.quote(name)}&limit=1")["places"][0]["location"]

    def pixel(self, lon, lat):
        return self.js("const p = map.latLngToContainerPoint([arguments[0], arguments[1]]); return [p.x, p.y];",
                       lat, lon)

    def settle(self):
        """Until the map stands still: positions on the screen hold."""
        self.until(lambda: self.js("return !map._animatingZoom && !(map._panAnim && map._panAnim._inProgress);"),
                   "the map to stop moving")

    def click_at(self, lon, lat):
        self.settle()
        map_box = self.browser.find_element(By.ID, "map")
        x, y = self.pixel(lon, lat)
        size = map_box.size
        if not (0 <= x < size["width"] and 0 <= y < size["height"]):
            raise AssertionError(f"{lon},{lat} lies outside the map, at pixel {x},{y} of {size}")
        ActionChains(self.browser).move_to_element_with_offset(
            map_box, int(x - size["width"] / 2), int(y - size["height"] / 2)).click().perform()

    # Read in one script each: the page rebuilds these lists as it answers.
    def status(self):
        return self.js("return document.getElementById('status').innerText;")

    def stop_names(self):
        return self.js("return [...document.querySelectorAll('#stops li .name')].map(e => e.innerText);")

    def steps(self):
        """The instruction and road of each step."""
        return self.js("return [...document.querySelectorAll('#steps tr.step')]"
                       ".map(r => [...r.cells].slice(1, 3).map(c => c.innerText));")

    def until(self, condition, what):
        try:
            return self.wait.until(lambda b: condition())
        except TimeoutException:
            raise AssertionError(f"waited {WAIT_SECONDS} s for {what}; the status says {self.status()!r}")

    def until_idle(self):
        """Until no request of the page is in flight: the status no longer
        says it is finding something."""
        self.until(lambda: not self.status().endswith("…"), "the page's answer")

    def route_json(self):
        stops = [urllib.parse.quote(stop, safe=",:") for stop in self.js("return stops.map(s => service.stopText(s));")]
        vias = ";".join(stops[1:-1])
        return self.get(f"/route?from={stops[0]}&to={stops[-1]}" + (f"&via={vias}" if vias else ""))

    def screenshot(self, folder, name):
        self.settle()
        self.browser.save_screenshot(os.path.join(folder, name + ".png"))


def km_text(metres):
    return f"{metres / 1000:.{2 if metres < 10000 else 1}f}"


def hours_minutes(seconds):
    minutes = round(seconds / 60)
    return f"{minutes // 60}:{minutes % 60:02d}"


def check_base_map(page, failures):
    page.until(lambda: page.js("return document.querySelectorAll('.leaflet-basemap-pane path').length") > 0,
               "the roads of the base map")
    widths = page.js("return [...new Set([...document.querySelectorAll('.leaflet-basemap-pane path')]"
                     ".map(p => p.getAttribute('stroke-width')))];")
    failures.check(len(widths) >= 4, f"the road classes are drawn alike: stroke widths {widths}")
    page.until(lambda: page.js("return document.querySelectorAll('.leaflet-labels-pane .place-label').length") > 0,
               "place names on the base map")
    boxes = page.js("return [...document.querySelectorAll('.leaflet-labels-pane .place-label span')].map(e => {"
                    "const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; });")
    overlapping = [(a, b) for i, a in enumerate(boxes) for b in boxes[i + 1:]
                   if a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]]
    failures.check(not overlapping, f"place names drawn over each other: {overlapping}")
    attribution = page.browser.find_element(By.CSS_SELECTOR, ".leaflet-control-attribution").text
    failures.check("© OpenStreetMap contributors" in attribution, f"the attribution says {attribution!r}")
    failures.check(page.browser.find_elements(By.CSS_SELECTOR, ".leaflet-control-scale-line"), "no scale bar")
    icon = page.js("const l = document.querySelector('link[rel=icon]'); return l ? l.href : '';")
    failures.check(icon.startswith("data:image/svg+xml"), f"the favicon is {icon!r}")


def road_sign(road):
    """The road's number as the page shows it beside the instruction: the
    ref of "name (ref)", or a name that is a number alone."""
    ref = re.search(r"\(([^()]+)\)$", road)
    if ref:
        return ref.group(1)
    return road if re.search(r"\d", road) and not re.search(r"\s", road) else ""


def check_route(page, failures, start, end):
    for lon, lat in (page.place(start), page.place(end)):
        page.click_at(lon, lat)
        page.until_idle()
    page.until(lambda: page.browser.find_elements(By.CSS_SELECTOR, "#steps tr.step"), "the route's steps")
    route = page.route_json()
    names = page.stop_names()
    # A browser shows runs of spaces as one; the arrival at a point is told
    # with the stop's name, not its coordinates.
    expected = [[" ".join(step["instruction"].split()), road_sign(step["road"])]
                for leg in route["legs"] for step in leg["steps"]]
    arrivals = [i for i, step in enumerate(expected) if step[0].startswith("Arrive at")]
    for leg, i in enumerate(arrivals):
        if COORDINATE.search(expected[i][0]):
            expected[i][0] = "Arrive at " + names[leg + 1]
    shown = [[" ".join(text.split()) for text in row] for row in page.steps()]
    failures.check(shown == expected, f"the page shows {shown}, the route's steps are {expected}")
    failures.check(not any(COORDINATE.search(text) for row in shown for text in row),
                   f"the steps show coordinates: {shown}")
    distance = page.browser.find_element(By.ID, "distance").text
    duration = page.browser.find_element(By.ID, "duration").text
    failures.check(distance == km_text(route["distance"]) and duration == hours_minutes(route["duration"]),
                   f"the summary says {distance} km, {duration} h:min for {route['distance']} m, {route['duration']} s")
    manoeuvres = page.js("return [...document.querySelectorAll('#steps tr.step')].map(r => r.dataset.manoeuvre);")
    icons = page.js("return document.querySelectorAll('#steps tr.step td.icon svg').length;")
    failures.check(manoeuvres[0] == "depart" and manoeuvres[-1] == "arrive" and icons == len(manoeuvres),
                   f"the steps' manoeuvres are {manoeuvres} with {icons} icons")
    fitted = page.js("const b = L.geoJSON(arguments[0]).getBounds(); return map.getBounds().contains(b);",
                     route["geometry"])
    failures.check(fitted, "the map is not fitted to the route")
    return route


def route_on_top(page, route):
    """What is drawn topmost at vertices along the route: "route" where it
    is the route or a marker, else the pane that covers it. Every path is
    made to take the pointer for this, so that the browser names the
    topmost one."""
    page.settle()
    page.js("if (!document.getElementById('hit')) document.head.insertAdjacentHTML('beforeend',"
            "'<style id=hit>.leaflet-pane svg path { pointer-events: visiblePainted !important; }</style>');")
    points = route["geometry"]["coordinates"][1:-1]
    on_top = []
    for lon, lat in points[:: max(1, len(points) // 8)]:
        on_top.append(page.js(
            "const p = map.latLngToContainerPoint([arguments[0], arguments[1]]);"
            "const r = document.getElementById('map').getBoundingClientRect();"
            "const e = document.elementFromPoint(r.left + p.x, r.top + p.y);"
            "const pane = e && e.closest('.leaflet-pane:not(.leaflet-map-pane)');"
            "if (pane && pane.matches('.leaflet-route-pane, .leaflet-marker-pane')) return 'route';"
            "return pane ? pane.className : e.className || String(e);",
            lat, lon))
    return on_top


def base_map_drawn(page):
    return page.js("return base.zoom === map.getZoom() && base.box !== null && base.box.contains(map.getBounds()) &&"
                   " document.querySelectorAll('.leaflet-basemap-pane path').length > 0;")


def check_pan_and_zoom(page, failures, route):
    before = route_on_top(page, route)
    failures.check(before and all(t == "route" for t in before), f"before a pan, the route is under {before}")
    for move in ("map.panBy([120, 60], {animate: false});", "map.zoomIn(1, {animate: false});",
                 "map.zoomOut(2, {animate: false});"):
        page.settle()
        page.js(move)
        page.until(lambda: base_map_drawn(page), "the network redrawn after " + move)
        page.settle()
        page.js("map.fitBounds(L.geoJSON(arguments[0]).getBounds(), {animate: false});", route["geometry"])
        page.until(lambda: base_map_drawn(page), "the network redrawn at the route after " + move)
        after = route_on_top(page, route)
        failures.check(after and all(t == "route" for t in after), f"after {move} the route is under {after}")


def far_from_roads(page):
    """A point some 6 km outside the network's box, with the map showing it."""
    bounds = page.get("/health")["bounds"]
    # North-east, clear of the zoom buttons and the attribution.
    lon, lat = bounds[2] + 0.055, bounds[3] + 0.055
    page.settle()
    page.js("map.fitBounds([[arguments[0], arguments[1]], [arguments[2], arguments[3]]],"
            " {animate: false, padding: [60, 60]});",
            bounds[1], bounds[0], lat, lon)
    return lon, lat


def check_click_away_from_roads(page, failures, route, via):
    names = page.stop_names()
    last_step = page.steps()[-1]
    lon, lat = far_from_roads(page)
    page.click_at(lon, lat)
    page.until(lambda: "road" in page.status() and "unchanged" in page.status(), "the page to say no road is near")
    status = page.status()
    failures.check(not COORDINATE.search(status), f"the error shows coordinates: {status!r}")
    failures.check(page.stop_names() == names, f"a click away from the roads changed the stops to {page.stop_names()}")
    # The next click, on a road, adds a stop on the way: the route still
    # ends where it ended.
    page.click_at(*page.place(via))
    page.until(lambda: len(page.stop_names()) == len(names) + 1, "the stop on the way")
    page.until_idle()
    failures.check(page.steps()[-1] == last_step,
                   f"after a click away from the roads the route ends with {page.steps()[-1]}, not {last_step}")
    failures.check(page.route_json()["distance"] != route["distance"], "the stop on the way did not change the route")


def check_drag_and_remove(page, failures, start, end, via):
    before = page.route_json()
    markers = page.browser.find_elements(By.CSS_SELECTOR, ".leaflet-marker-pane .stop-end")
    if not failures.check(len(markers) == 1, f"{len(markers)} end markers"):
        return
    # The end is dragged to a place that is not a stop yet.
    west, south, east, north = page.get("/health")["bounds"]
    box = [west - 0.02, south - 0.02, east + 0.02, north + 0.02]
    places = page.get("/basemap?zoom=14&bbox=" + ",".join(map(str, box)))["features"]
    # The most important place that is not a stop yet: a town on the roads.
    towns = sorted((f for f in places
                    if f["geometry"]["type"] == "Point" and f["properties"]["name"] not in (start, end, via)),
                   key=lambda f: -f["properties"]["rank"])
    target = towns[0]["geometry"]["coordinates"]
    page.settle()
    page.js("map.fitBounds([[arguments[1], arguments[0]], [arguments[3], arguments[2]]], {animate: false});", *box)
    page.settle()
    page.settle()
    markers = page.browser.find_elements(By.CSS_SELECTOR, ".leaflet-marker-pane .stop-end")
    x0, y0 = page.pixel(*page.js("return stops[stops.length - 1].at;"))
    x1, y1 = page.pixel(*target)
    dx, dy = int(x1 - x0), int(y1 - y0)
    ActionChains(page.browser).click_and_hold(markers[0]).pause(0.1).move_by_offset(dx // 2, dy // 2).pause(0.1) \
        .move_by_offset(dx - dx // 2, dy - dy // 2).pause(0.1).release().perform()
    page.until(lambda: page.route_json()["distance"] != before["distance"], "a route to the dragged end")
    page.until_idle()
    failures.check(len(page.stop_names()) == len(before["joins"]),
                   f"dragging the end made the stops {page.stop_names()} from {len(before['joins'])}")
    failures.check(not COORDINATE.search(page.stop_names()[-1]), f"the dragged stop is named {page.stop_names()[-1]!r}")
    # Removing the stop on the way leaves the start and the dragged end.
    page.browser.find_elements(By.CSS_SELECTOR, "#stops li button")[1].click()
    page.until(lambda: len(page.stop_names()) == 2, "the stop on the way removed")
    page.until_idle()
    failures.check(len(page.route_json()["joins"]) == 2, "the route still has a stop on the way")


def check_search(page, failures, start, end):
    page.browser.find_element(By.ID, "clear").click()
    for name in (start, end):
        box = page.browser.find_element(By.ID, "search")
        typed = name[:max(3, len(name) - 2)]
        box.send_keys(typed)
        page.until(lambda: page.browser.find_elements(By.CSS_SELECTOR, "#suggestions li[role=option]"),
                   f"suggestions for {typed!r}")
        offered = [e.text for e in page.browser.find_elements(By.CSS_SELECTOR, "#suggestions li[role=option]")]
        matching = [i for i, text in enumerate(offered) if text.startswith(name)]
        if not failures.check(matching, f"{name} is not among the suggestions {offered}"):
            return
        page.browser.find_elements(By.CSS_SELECTOR, "#suggestions li[role=option]")[matching[0]].click()
        page.until(lambda: name in page.stop_names(), f"{name} as a stop")
        page.until_idle()
    failures.check(page.stop_names() == [start, end], f"the stops are {page.stop_names()}")
    steps = page.steps()
    failures.check(steps and steps[-1][0].startswith("Arrive"), f"the route found by search ends with {steps[-1:]}")
    distance = page.route_json()["distance"]
    page.browser.find_element(By.ID, "reverse").click()
    page.until(lambda: page.stop_names() == [end, start], "the route reversed")
    page.until_idle()
    failures.check(page.route_json()["distance"] > 0 and page.steps()[-1][0].startswith("Arrive"),
                   f"the reversed route ends with {page.steps()[-1:]}")
    page.browser.find_element(By.ID, "reverse").click()
    page.until(lambda: page.stop_names() == [start, end], "the route reversed again")
    page.until_idle()
    failures.check(page.route_json()["distance"] == distance, "reversed twice, the route is not the one found")
    page.browser.find_element(By.ID, "search").send_keys("Qzx")
    page.until(lambda: page.browser.find_elements(By.CSS_SELECTOR, "#suggestions li.none"), "no suggestion for Qzx")
    page.browser.find_element(By.ID, "search").clear()


def check_isochrone(page, failures, at, folder):
    page.browser.find_element(By.CSS_SELECTOR, "input[name=mode][value=isochrone]").find_element(By.XPATH, "..").click()
    page.settle()
    west, south, east, north = page.get("/health")["bounds"]
    page.js("map.fitBounds([[arguments[0], arguments[1]], [arguments[2], arguments[3]]], {animate: false});",
            south, west, north, east)
    page.click_at(*page.place(at))
    page.until(lambda: page.browser.find_elements(By.CSS_SELECTOR, "#legend tr"), "the isochrone's legend")
    rows = [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")[1:]]
            for row in page.browser.find_elements(By.CSS_SELECTOR, "#legend tr")]
    minutes = [row[0] for row in rows]
    areas = [float(row[1].split()[0]) for row in rows if row[1].endswith("km²")]
    failures.check(minutes == ["within 5 min", "within 10 min", "within 15 min"], f"the legend says {minutes}")
    failures.check(len(areas) == 3 and 0 < areas[0] <= areas[1] <= areas[2], f"the bands' areas are {rows}")
    failures.check(page.js("return document.querySelectorAll('.leaflet-areas-pane path').length") >= 1,
                   "no isochrone drawn")
    page.screenshot(folder, "isochrone")
    page.browser.find_element(By.ID, "limits").clear()
    page.browser.find_element(By.ID, "limits").send_keys("5, 500\n")
    page.until(lambda: "120" in page.status(), "the page to refuse 500 minutes")


def check_outside_loads(urls, base, failures, tiles=None):
    """Every request of the page goes to the service (or is a data: URL),
    and to the tile server when one is given."""
    inside = [base + "/", "data:"] + ([tiles] if tiles else [])
    outside = [u for u in urls if not any(u.startswith(prefix) for prefix in inside)]
    failures.check(not outside, f"the page loaded from outside the service: {outside}")
    failures.check(any(u.startswith(base + "/leaflet/") for u in urls), f"Leaflet not loaded from the service: {urls}")


def check_tiles(tarvo, network, chromium, driver_path, folder, failures):
    tiles = TileServer()
    threading.Thread(target=tiles.serve_forever, daemon=True).start()
    tile_base = f"http://127.0.0.1:{tiles.server_address[1]}"
    service, base = start_service(tarvo, network, "--tiles", tile_base + "/tiles/{z}/{x}/{y}.png",
                                  "--tiles-attribution", "Tiles <b>of our own</b>")
    browser = open_browser(chromium, driver_path)
    try:
        page = Page(browser, base)
        browser.get(base + "/")
        page.until(lambda: tiles.asked, "a tile from the tile server")
        attribution = browser.find_element(By.CSS_SELECTOR, ".leaflet-control-attribution").text
        # The attribution line is HTML, as tile servers give it (with links).
        bold = browser.find_elements(By.CSS_SELECTOR, ".leaflet-control-attribution b")
        failures.check("Tiles of our own" in attribution and "© OpenStreetMap contributors" in attribution and bold,
                       f"with tiles the attribution says {attribution!r}")
        failures.check(all(re.fullmatch(r"/tiles/\d+/\d+/\d+\.png", p) for p in tiles.asked),
                       f"tiles asked as {tiles.asked[:5]}")
        page.screenshot(folder, "tiles")
        check_outside_loads(requested_urls(browser), base, failures, tiles=tile_base + "/tiles/")
    finally:
        browser.quit()
        stop_service(service)
        tiles.shutdown()


def main():
    builder = sys.argv[7] if len(sys.argv) > 7 else None
    return on_network(sys.argv[2], builder, lambda net: check(net, *sys.argv[3:7]))


def check(network, folder, start, end, via):
    tarvo = sys.argv[1]
    chromium = shutil.which("chromium")
    driver_path = shutil.which("chromedriver")
    if not chromium or not driver_path:
        print("chromium or chromedriver is not there", file=sys.stderr)
        return 77
    os.makedirs(folder, exist_ok=True)
    failures = Failures()
    service, base = start_service(tarvo, network)
    browser = open_browser(chromium, driver_path)
    try:
        page = Page(browser, base)
        browser.get(base + "/")
        check_base_map(page, failures)
        page.screenshot(folder, "base-map")
        route = check_route(page, failures, start, end)
        page.screenshot(folder, "route")
        check_pan_and_zoom(page, failures, route)
        check_click_away_from_roads(page, failures, route, via)
        page.screenshot(folder, "route-with-stop-on-the-way")
        check_drag_and_remove(page, failures, start, end, via)
        page.screenshot(folder, "dragged")
        check_search(page, failures, start, end)
        page.screenshot(folder, "searched")
        # Clicking a step zooms to where it begins.
        before = page.js("return map.getZoom();")
        browser.find_elements(By.CSS_SELECTOR, "#steps tr.step")[-2].click()
        page.until(lambda: page.js("return map.getZoom();") != before, "the zoom to a step")
        check_isochrone(page, failures, via, folder)
        check_outside_loads(requested_urls(browser), base, failures)
        # The service answers 404 where no road is near and no place
        # matches, as the checks above ask; the browser logs those answers.
        errors = [entry for entry in browser.get_log("browser") if entry["level"] == "SEVERE" and
                  not re.search(r"/(nearest|places)\?.* status of 404", entry["message"])]
        failures.check(not errors, f"the page logged errors: {errors}")
    except AssertionError as e:
        failures.append(str(e))
        browser.save_screenshot(os.path.join(folder, "failed.png"))
    finally:
        browser.quit()
        stop_service(service)
    check_tiles(tarvo, network, chromium, driver_path, folder, failures)
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
