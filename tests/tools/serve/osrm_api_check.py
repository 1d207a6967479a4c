#!/usr/bin/env python3
"""The version 1 routing endpoints of tarvo serve as their clients use
them: started on a free port, asked over HTTP, stopped by a signal. A table
of good requests with what each answer must hold, a table of malformed
requests with the error code and status each must get, Connection: close
honoured, and a vehicle-routing client's use: one square matrix of 50
points, then single routes with Connection: close between a seeded sample
of its pairs (all 2,500 when they come fast enough), whose durations must
be the matrix's.

Usage: osrm_api_check.py TARVO NETWORK [TARVO_BUILD]
A NETWORK ending in .osm.pbf is an extract, built first with TARVO_BUILD.
Exit status 0 when every check holds, 77 when the network is not there.
Every wait is bounded.
"""
import http.client
import json
import os
import random
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_check import Service, on_network  # noqa: E402

ANSWER_SECONDS = 60
# The vehicle-routing check: points of the matrix, and how long its single
# routes may take in all before the rest of the pairs are left out.
MATRIX_POINTS = 50
ROUTES_SECONDS = 60
SEED = 34

failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text, file=sys.stderr)


def decode_polyline(text, decimals):
    points, values, at = [], [0, 0], 0
    while at < len(text):
        for k in range(2):
            bits, shift = 0, 0
            while True:
                group = ord(text[at]) - 63
                at += 1
                bits |= (group & 0x1F) << shift
                shift += 5
                if group < 0x20:
                    break
            values[k] += ~(bits >> 1) if bits & 1 else bits >> 1
        points.append([values[1] / 10 ** decimals, values[0] / 10 ** decimals])
    return points


def coordinates(points):
    return ";".join(f"{lon:.6f},{lat:.6f}" for lon, lat in points)


def road_points(service, count, rng):
    """Points on roads of the network's main part, from random points in
    its bounds."""
    _, _, health = service.get("/health")
    west, south, east, north = health["bounds"]
    points = []
    for _ in range(count * 20):
        if len(points) == count:
            break
        lon, lat = rng.uniform(west, east), rng.uniform(south, north)
        status, _, answer = service.get(f"/nearest/v1/car/{lon:.6f},{lat:.6f}?radiuses=5000")
        if status == 200 and answer["code"] == "Ok":
            points.append(answer["waypoints"][0]["location"])
    return points


def check_route_shape(route, points, name):
    legs = route["legs"]
    if len(legs) != len(points) - 1:
        fail(f"{name}: {len(legs)} legs for {len(points)} coordinates")
    if abs(sum(leg["distance"] for leg in legs) - route["distance"]) > 0.1 * len(legs) + 0.05:
        fail(f"{name}: the legs' distances do not add up to the route's")
    if abs(sum(leg["duration"] for leg in legs) - route["duration"]) > 0.1 * len(legs) + 0.05:
        fail(f"{name}: the legs' durations do not add up to the route's")
    for leg in legs:
        steps = leg["steps"]
        if not steps:
            continue
        kinds = [step["maneuver"]["type"] for step in steps]
        if kinds[0] != "depart" or kinds[-1] != "arrive" or "depart" in kinds[1:] or "arrive" in kinds[:-1]:
            fail(f"{name}: a leg's steps go {kinds}")
        # Steps cover the leg, each distance rounded to a tenth.
        if abs(sum(step["distance"] for step in steps) - leg["distance"]) > 0.05 * len(steps) + 0.5:
            fail(f"{name}: the steps' distances add up to {sum(s['distance'] for s in steps)}, "
                 f"the leg's is {leg['distance']}")
        if abs(sum(step["duration"] for step in steps) - leg["duration"]) > 0.05 * len(steps) + 0.5:
            fail(f"{name}: the steps' durations do not add up to the leg's")
        for step in steps:
            maneuver = step["maneuver"]
            if step["mode"] != "driving" or not 0 <= maneuver["bearing_after"] < 360:
                fail(f"{name}: step {step}")
            if (maneuver["type"] == "roundabout") != ("exit" in maneuver):
                fail(f"{name}: a roundabout's step and only it has an exit: {maneuver}")
            if maneuver["type"] not in ("depart", "arrive") and maneuver["modifier"] not in (
                    "straight", "slight right", "right", "sharp right", "uturn", "slight left", "left",
                    "sharp left"):
                fail(f"{name}: modifier {maneuver}")
            if step["intersections"][0]["location"] != maneuver["location"]:
                fail(f"{name}: the step's intersection is not where its manoeuvre is")


def good_requests(service, points):
    """Each request a client sends, and what its answer must hold."""
    a, b, c = points[0], points[1], points[2]
    two, three = coordinates([a, b]), coordinates([a, b, c])

    def route_ok(name, answer, path):
        route = answer["routes"][0]
        check_route_shape(route, [a, b, c] if path.count(";") == 2 else [a, b], name)
        for waypoint in answer["waypoints"]:
            if waypoint["hint"] != "" or waypoint["distance"] < 0:
                fail(f"{name}: waypoint {waypoint}")

    def geometries(name, answer, _):
        # The three forms of one route's overview are the same line.
        route = answer["routes"][0]
        _, _, geojson = service.get(f"/route/v1/driving/{two}?overview=full&geometries=geojson")
        line = geojson["routes"][0]["geometry"]["coordinates"]
        for decimals, form in ((5, "polyline"), (6, "polyline6")):
            _, _, other = service.get(f"/route/v1/driving/{two}?overview=full&geometries={form}")
            decoded = decode_polyline(other["routes"][0]["geometry"], decimals)
            if len(decoded) != len(line) or any(abs(p[0] - q[0]) > 10 ** -decimals or abs(p[1] - q[1]) > 10 ** -decimals
                                                for p, q in zip(decoded, line)):
                fail(f"{name}: the {form} line is not the GeoJSON line")
        _, _, simplified = service.get(f"/route/v1/driving/{two}?overview=simplified&geometries=geojson")
        kept = simplified["routes"][0]["geometry"]["coordinates"]
        if not (2 <= len(kept) <= len(line)) or kept[0] != line[0] or kept[-1] != line[-1]:
            fail(f"{name}: the simplified line does not keep the full line's ends")
        if "geometry" in route:
            fail(f"{name}: overview=false still has a geometry")

    def annotated(name, answer, _):
        leg = answer["routes"][0]["legs"][0]
        annotation = leg["annotation"]
        lengths = {key: len(value) for key, value in annotation.items()}
        if set(lengths) != {"distance", "duration", "nodes"} or lengths["nodes"] != lengths["distance"] + 1 or \
                lengths["duration"] != lengths["distance"]:
            fail(f"{name}: annotation lengths {lengths}")
        if abs(sum(annotation["distance"]) - leg["distance"]) > 0.05 * lengths["distance"] + 1.0:
            fail(f"{name}: annotation distances add up to {sum(annotation['distance'])}, not {leg['distance']}")
        if abs(sum(annotation["duration"]) - leg["duration"]) > 0.05 * lengths["duration"] + 1.0:
            fail(f"{name}: annotation durations add up to {sum(annotation['duration'])}, not {leg['duration']}")

    def table_ok(name, answer, _):
        durations, distances = answer["durations"], answer["distances"]
        if len(durations) != 2 or any(len(row) != 1 for row in durations) or len(distances) != 2:
            fail(f"{name}: sources=0;2 destinations=1 gives {durations}")
        _, _, route = service.get(f"/route/v1/driving/{coordinates([c, b])}?overview=false")
        if durations[1][0] != route["routes"][0]["duration"]:
            fail(f"{name}: the table's {durations[1][0]} s is not the route's {route['routes'][0]['duration']} s")
        if len(answer["sources"]) != 2 or len(answer["destinations"]) != 1:
            fail(f"{name}: waypoints {answer['sources']} {answer['destinations']}")

    def table_square(name, answer, _):
        durations = answer["durations"]
        if "distances" in answer or len(durations) != 3 or any(row[i] != 0.0 for i, row in enumerate(durations)):
            fail(f"{name}: a square table's diagonal is not 0: {durations}")

    def nearest_ok(name, answer, _):
        waypoint = answer["waypoints"][0]
        if max(abs(waypoint["location"][0] - a[0]), abs(waypoint["location"][1] - a[1])) > 1e-5:
            fail(f"{name}: a point on a road is its own nearest: {waypoint} for {a}")

    def round_trip(name, answer, _):
        trip = answer["trips"][0]
        indexes = sorted(w["waypoint_index"] for w in answer["waypoints"])
        if indexes != [0, 1, 2] or len(trip["legs"]) != 3 or answer["waypoints"][0]["waypoint_index"] != 0:
            fail(f"{name}: a round trip of three visits {indexes} in {len(trip['legs'])} legs")

    def one_way_trip(name, answer, _):
        waypoints = answer["waypoints"]
        if waypoints[0]["waypoint_index"] != 0 or waypoints[2]["waypoint_index"] != 2 or \
                len(answer["trips"][0]["legs"]) != 2:
            fail(f"{name}: a trip from first to last visits {waypoints}")

    def trip_from_any_start(name, answer, _):
        waypoints = answer["waypoints"]
        _, _, fixed = service.get(f"/trip/v1/driving/{three}?roundtrip=false&source=first&destination=last")
        if waypoints[2]["waypoint_index"] != 2 or sorted(w["waypoint_index"] for w in waypoints) != [0, 1, 2] or \
                answer["trips"][0]["duration"] > fixed["trips"][0]["duration"]:
            fail(f"{name}: a trip from anywhere to the last visits {waypoints}")

    def trip_to_any_end(name, answer, _):
        waypoints = answer["waypoints"]
        _, _, fixed = service.get(f"/trip/v1/driving/{three}?roundtrip=false&source=first&destination=last")
        if waypoints[0]["waypoint_index"] != 0 or sorted(w["waypoint_index"] for w in waypoints) != [0, 1, 2] or \
                answer["trips"][0]["duration"] > fixed["trips"][0]["duration"]:
            fail(f"{name}: a trip from the first to anywhere visits {waypoints} in "
                 f"{answer['trips'][0]['duration']} s, the one to the last takes {fixed['trips'][0]['duration']} s")

    def no_steps(name, answer, _):
        if any(leg["steps"] for leg in answer["routes"][0]["legs"]):
            fail(f"{name}: steps=false still has steps")

    def at_one_spot(name, answer, path):
        # Coordinates that meet the network at one point: a route of 0 m
        # that departs and arrives there, one leg per pair (and the round
        # trip's way back).
        count = path.split("/")[4].split("?")[0].count(";") + 1 + ("trips" in answer)
        route = (answer.get("routes") or answer.get("trips"))[0]
        spot = answer["waypoints"][0]["location"]
        check_route_shape(route, [a] * count, name)
        if route["distance"] != 0 or route["duration"] != 0 or \
                any(w["location"] != spot for w in answer["waypoints"]):
            fail(f"{name}: {answer}")
        for leg in route["legs"]:
            if leg["steps"] and [s["maneuver"]["location"] for s in leg["steps"]] != [spot, spot]:
                fail(f"{name}: the steps are not a departure and an arrival at the spot: {leg['steps']}")

    return [
        ("route with steps", f"/route/v1/driving/{two}?steps=true", route_ok),
        ("route over a via, profile car", f"/route/v1/car/{three}?steps=true&overview=full", route_ok),
        ("route, any profile word, .json", f"/route/v1/bicycle/{two}.json?steps=true", route_ok),
        ("route without steps", f"/route/v1/driving/{two}", no_steps),
        ("route at one spot", f"/route/v1/driving/{coordinates([a, a])}?steps=true&overview=full", at_one_spot),
        ("route at one spot, three times", f"/route/v1/driving/{coordinates([a] * 3)}?steps=true", at_one_spot),
        ("trip at one spot", f"/trip/v1/driving/{coordinates([a, a])}?steps=true", at_one_spot),
        ("geometries", f"/route/v1/driving/{two}?overview=false", geometries),
        ("annotations", f"/route/v1/driving/{two}?annotations=distance,duration,nodes&overview=full", annotated),
        ("accepted and ignored", f"/route/v1/driving/{two}?alternatives=false&continue_straight=false"
                                 f"&bearings=;&hints=;&generate_hints=false&radiuses=unlimited;50", route_ok),
        ("table of sources and destinations",
         f"/table/v1/driving/{three}?sources=0;2&destinations=1&annotations=duration,distance", table_ok),
        ("square table", f"/table/v1/car/{three}", table_square),
        ("nearest", f"/nearest/v1/driving/{coordinates([a])}?number=1", nearest_ok),
        ("round trip", f"/trip/v1/driving/{three}?steps=true", round_trip),
        ("trip from first to last", f"/trip/v1/driving/{three}?roundtrip=false&source=first&destination=last",
         one_way_trip),
        ("trip from first to anywhere", f"/trip/v1/driving/{three}?roundtrip=false&source=first", trip_to_any_end),
        ("trip from anywhere to last", f"/trip/v1/driving/{three}?roundtrip=false&destination=last",
         trip_from_any_start),
    ]


def bad_requests(points):
    """Each malformed or refused request, with its status and code."""
    two = coordinates(points[:2])
    many = coordinates(points[:1] * 26)
    return [
        ("/route/v1/driving/", 400, "InvalidUrl"),
        ("/route/v1/driving", 400, "InvalidUrl"),
        ("/route/v1//1,2;3,4", 400, "InvalidUrl"),
        ("/route/v1/driving/1.5,42.5;abc", 400, "InvalidQuery"),
        ("/route/v1/driving/1.5;1.6", 400, "InvalidQuery"),
        ("/route/v1/driving/1.5,42.5;;1.6,42.6", 400, "InvalidQuery"),
        ("/route/v1/driving/nan,42.5;1.6,42.6", 400, "InvalidQuery"),
        (f"/route/v1/driving/{two}?steps=yes", 400, "InvalidQuery"),
        (f"/route/v1/driving/{two}?geometries=kml", 400, "InvalidQuery"),
        (f"/route/v1/driving/{two}?overview=some", 400, "InvalidQuery"),
        (f"/route/v1/driving/{two}?annotations=colour", 400, "InvalidQuery"),
        (f"/route/v1/driving/{two}?radiuses=-1;5", 400, "InvalidQuery"),
        (f"/route/v1/driving/{two}?unknown=1", 400, "InvalidQuery"),
        (f"/route/v1/driving/{two}?steps=true&steps=false", 400, "InvalidQuery"),
        (f"/route/v1/driving/{two}?radiuses=1e999;5", 400, "InvalidQuery"),
        ("/route/v1/driving/1." + "5" * 100 + ",42.5;1.6,42.6", 400, "InvalidQuery"),
        ("/route/v1/dr%FFving/1.5,42.5;1.6,42.6", 400, "InvalidUrl"),
        (f"/route/v1/driving/{two}?number=3", 400, "InvalidQuery"),
        (f"/table/v1/driving/{two}?sources=x", 400, "InvalidQuery"),
        (f"/table/v1/driving/{two}?annotations=speed", 400, "InvalidQuery"),
        ("/route/v1/driving/181,42.5;1.6,42.6", 400, "InvalidValue"),
        ("/route/v1/driving/1.5,91;1.6,42.6", 400, "InvalidValue"),
        (f"/route/v1/driving/{two}?exclude=toll", 400, "InvalidValue"),
        (f"/route/v1/driving/{coordinates(points[:1])}", 400, "InvalidOptions"),
        (f"/route/v1/driving/{two}?radiuses=10", 400, "InvalidOptions"),
        (f"/route/v1/driving/{two}?bearings=0,20", 400, "InvalidOptions"),
        (f"/table/v1/driving/{two}?sources=2", 400, "InvalidOptions"),
        (f"/table/v1/driving/{two}?destinations=0;5", 400, "InvalidOptions"),
        (f"/nearest/v1/driving/{two}", 400, "InvalidOptions"),
        (f"/nearest/v1/driving/{coordinates(points[:1])}?number=0", 400, "InvalidOptions"),
        (f"/route/v1/driving/{many}", 400, "TooBig"),
        (f"/table/v1/driving/{coordinates(points[:1] * 4)}", 400, "TooBig"),
        (f"/nearest/v1/driving/{coordinates(points[:1])}?number=101", 400, "TooBig"),
        (f"/trip/v1/driving/{two}?roundtrip=false", 400, "NotImplemented"),
        (f"/trip/v1/driving/{two}?destination=last", 400, "NotImplemented"),
        (f"/trip/v1/driving/{two}?roundtrip=false&source=any&destination=any", 400, "NotImplemented"),
        ("/route/v1/driving/0.000001,0.000001;0.000002,0.000002", 400, "NoSegment"),
    ]


def read_to_end(port, path, close):
    """Sends one GET and reads until the service closes the connection or a
    few seconds pass: (whether it closed, the bytes read)."""
    with socket.create_connection(("127.0.0.1", port), timeout=5) as connection:
        header = "Connection: close\r\n" if close else ""
        connection.sendall(f"GET {path} HTTP/1.1\r\nHost: localhost\r\n{header}\r\n".encode())
        received = b""
        # Below the service's keep-alive time of 2 s: a connection kept open
        # is still open when the wait ends.
        connection.settimeout(1)
        try:
            while True:
                chunk = connection.recv(65536)
                if not chunk:
                    return True, received
                received += chunk
        except socket.timeout:
            return False, received


def vehicle_routing_client(service, points):
    """A 50-point square matrix, then single routes with Connection: close
    as a vehicle-routing client asks them, over a seeded sample of pairs."""
    coordinates_text = coordinates(points)
    status, _, table = service.get(f"/table/v1/car/{coordinates_text}?annotations=duration,distance")
    if status != 200 or table["code"] != "Ok":
        fail(f"the {len(points)}-point table: {status} {table}")
        return
    pairs = [(i, j) for i in range(len(points)) for j in range(len(points)) if i != j]
    random.Random(SEED).shuffle(pairs)
    started = time.monotonic()
    asked = 0
    largest = 0.0
    for i, j in pairs:
        if time.monotonic() - started > ROUTES_SECONDS:
            break
        connection = http.client.HTTPConnection("127.0.0.1", service.port, timeout=ANSWER_SECONDS)
        radiuses = ";".join(["20"] * 2)
        connection.request("GET", f"/route/v1/car/{coordinates([points[i], points[j]])}?alternatives=false"
                                  f"&steps=false&overview=full&continue_straight=false&radiuses={radiuses}",
                           headers={"Connection": "close"})
        response = connection.getresponse()
        answer = json.loads(response.read())
        connection.close()
        asked += 1
        duration = table["durations"][i][j]
        if answer["code"] != "Ok":
            # Two coordinates that meet the network at one spot are a route
            # of 0 s, as the table's cell is.
            if duration is not None:
                fail(f"pair {i},{j}: the table has {duration} s, the route {answer}")
            continue
        route = answer["routes"][0]
        if duration is None or abs(route["duration"] - duration) > 0.05:
            fail(f"pair {i},{j}: the table has {duration} s, the route {route['duration']} s")
        # The table adds up the links' stored lengths, the route measures
        # their shapes: the two differ by the stored lengths' rounding (a
        # few metres a link) and the shapes' detail.
        distance = table["distances"][i][j]
        if distance is None or abs(route["distance"] - distance) > 0.1 * distance + 20.0:
            fail(f"pair {i},{j}: the table has {distance} m, the route {route['distance']} m")
        elif distance > 0:
            largest = max(largest, abs(route["distance"] - distance) / distance)
    print(f"{asked} of {len(pairs)} single routes agree with the {len(points)}-point table "
          f"({time.monotonic() - started:.1f} s); distances differ by {100 * largest:.1f} % at most")


def check(tarvo, network):
    service = Service(tarvo, network, "--quiet", "--max-table-size", "3")
    try:
        points = road_points(service, 3, random.Random(SEED))
        if len(points) < 3:
            fail("no three road points found")
            return 1
        for name, path, holds in good_requests(service, points):
            status, _, answer = service.get(path)
            if status != 200 or not answer or answer.get("code") != "Ok":
                fail(f"{name}: {path}: {status} {answer}")
                continue
            holds(name, answer, path)
        for path, status, code in bad_requests(points):
            got, _, answer = service.get(path)
            if got != status or not answer or answer.get("code") != code or not answer.get("message"):
                fail(f"{path}: {got} {answer}, not {status} {code}")
        for close in (True, False):
            closed, received = read_to_end(service.port, f"/nearest/v1/car/{coordinates(points[:1])}", close)
            if closed != close or b'"code":"Ok"' not in received:
                fail(f"Connection: {'close' if close else 'keep-alive'}: closed {closed} after {received[:200]!r}")
    finally:
        if service.stop() != 0:
            fail("tarvo serve did not exit cleanly after SIGTERM")
    service = Service(tarvo, network, "--quiet")
    try:
        vehicle_routing_client(service, road_points(service, MATRIX_POINTS, random.Random(SEED + 1)))
    finally:
        if service.stop() != 0:
            fail("tarvo serve did not exit cleanly after SIGTERM")
    return 1 if failures else 0


def main():
    tarvo, network = sys.argv[1:3]
    builder = sys.argv[3] if len(sys.argv) > 3 else None
    return on_network(network, builder, lambda net: check(tarvo, net))


if __name__ == "__main__":
    sys.exit(main())
