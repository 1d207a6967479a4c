#!/usr/bin/env python3
"""Runs every tarvo command that answers in JSON on one network and checks
each answer against its schema in docs/schemas, that every position lies in
the extract's bounding box, that --json FILE writes what --format json
prints, that a failure prints no JSON, that a route's distances are its
line's length and its steps' metres add up to it, and that isochrone
polygons cover the nodes reached and leave out the nodes well beyond the
limit.

Usage: json_answers_check.py TARVO SCHEMAS NETWORK WEST,SOUTH,EAST,NORTH CASES [TARVO_BUILD]
CASES names the places and points to use: sample or andorra. A NETWORK
ending in .osm.pbf is an extract, built first with TARVO_BUILD.
Exit status 0 when every check holds, 77 when the network is not there.
"""
import json
import math
import os
import subprocess
import sys
import tempfile

import jsonschema

# Polygons reach past the outermost road by the buffer drawn around each
# road (25 m); a little more than that in degrees.
POLYGON_MARGIN_DEGREES = 0.001
# A node whose cost is beyond the limit by more than this (minutes) must be
# outside the limit's polygons...
BEYOND_LIMIT_MARGIN_MINUTES = 1.0
# ...except a node that lies within the buffer's width of a reached road it
# has no way onto (a road crossing on a bridge, a parallel street): the
# answer does not say which roads were reached, so those are allowed as a
# share of the nodes beyond. On Andorra: 2 of about 1,000 at 10 minutes.
BEYOND_LIMIT_INSIDE_SHARE = 0.005

CASES = {
    "sample": {
        "places": ["Br", "2"],
        "route": ["Aldmoor", "Eastholt"],
        "point_route": ["20.0201,10.0422", "Eastholt"],
        "trip": ["Aldmoor", "Eastholt", "Fellgate", "Dunmere"],
        "chart": ["Aldmoor", "Fellgate", "Eastholt"],
        "isochrone": "Brackwater",
        "limits": [5, 10, 15],
        "nearest": "20.0201,10.0422",
        "missing": "Zzz",
    },
    "andorra": {
        "places": ["Sant", "5"],
        "route": ["Sant Julià", "Encamp"],
        "point_route": ["1.5200,42.5038", "1.5801,42.5345"],
        "trip": ["Sant Julià", "Canillo", "Ordino", "Encamp"],
        "chart": ["Sant Julià", "Encamp", "Ordino", "Canillo"],
        "isochrone": "Andorra la Vella",
        "limits": [5, 10, 15],
        "nearest": "1.5211,42.5078",
        "missing": "Zzzz",
    },
}

failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text, file=sys.stderr)


def run(tarvo, arguments):
    done = subprocess.run([tarvo] + arguments, capture_output=True, timeout=600)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def answer(tarvo, arguments, schema, box):
    """Runs the command with --format json and with --json FILE, checks both
    and returns the answer (or None)."""
    shown = " ".join(arguments)
    status, out, err = run(tarvo, arguments + ["--format", "json"])
    if status != 0:
        fail(f"tarvo {shown} --format json: status {status}: {err}")
        return None
    try:
        value = json.loads(out)
    except json.JSONDecodeError as e:
        fail(f"tarvo {shown} --format json: not JSON ({e}): {out[:200]}")
        return None
    for error in jsonschema.Draft202012Validator(schema).iter_errors(value):
        fail(f"tarvo {shown}: {error.json_path}: {error.message}")
    check_positions(shown, value, box)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "answer.json")
        status, _, err = run(tarvo, arguments + ["--json", path])
        if status != 0:
            fail(f"tarvo {shown} --json FILE: status {status}: {err}")
        else:
            with open(path, encoding="utf-8") as f:
                if json.load(f) != value:
                    fail(f"tarvo {shown}: --json FILE differs from --format json")
    return value


def positions(value, key=None):
    """Every [longitude, latitude] of an answer, with whether it is a
    polygon's."""
    if isinstance(value, dict):
        if "type" in value and "coordinates" in value:
            depth = {"LineString": 0, "MultiPoint": 0, "MultiPolygon": 2}[value["type"]]
            yield from flatten(value["coordinates"], depth, value["type"] == "MultiPolygon")
            return
        for k, v in value.items():
            yield from positions(v, k)
    elif isinstance(value, list):
        if key in ("start", "end", "position", "asked", "location", "origin"):
            yield value, False
        elif key in ("joins", "sources", "destinations"):
            for position in value:
                yield position, False
        else:
            for v in value:
                yield from positions(v)


def flatten(coordinates, depth, polygon):
    if depth == 0:
        for position in coordinates:
            yield position, polygon
    else:
        for part in coordinates:
            yield from flatten(part, depth - 1, polygon)


def check_positions(shown, value, box):
    west, south, east, north = box
    count = 0
    for (lon, lat), polygon in positions(value):
        count += 1
        margin = POLYGON_MARGIN_DEGREES if polygon else 0.0
        if not (west - margin <= lon <= east + margin and south - margin <= lat <= north + margin):
            fail(f"tarvo {shown}: [{lon}, {lat}] lies outside the extract's box {box}")
            return
        for number in (lon, lat):
            text = repr(number)
            if "." in text and len(text.split(".")[1]) > 6:
                fail(f"tarvo {shown}: {text} has more than six decimals")
                return
    if count == 0:
        fail(f"tarvo {shown}: no positions at all")


class RingIndex:
    """A polygon ring's edges in strips of latitude, so that a point is
    tested against the few edges of its strip."""

    STRIPS = 256

    def __init__(self, ring):
        lats = [p[1] for p in ring]
        self.south, self.north = min(lats), max(lats)
        self.height = max(self.north - self.south, 1e-12) / self.STRIPS
        self.strips = [[] for _ in range(self.STRIPS)]
        for a, b in zip(ring, ring[1:]):
            low, high = sorted((a[1], b[1]))
            for s in range(self.strip(low), self.strip(high) + 1):
                self.strips[s].append((a, b))

    def strip(self, lat):
        return min(self.STRIPS - 1, max(0, int((lat - self.south) / self.height)))

    def contains(self, lon, lat):
        if not self.south <= lat <= self.north:
            return False
        inside = False
        for (x1, y1), (x2, y2) in self.strips[self.strip(lat)]:
            if (y1 > lat) != (y2 > lat) and lon < (x2 - x1) * (lat - y1) / (y2 - y1) + x1:
                inside = not inside
        return inside


def cover(multipolygon):
    return [[RingIndex(ring) for ring in polygon] for polygon in multipolygon["coordinates"]]


def covered(polygons, point):
    lon, lat = point
    for outer, *holes in polygons:
        if outer.contains(lon, lat) and not any(h.contains(lon, lat) for h in holes):
            return True
    return False


def line_metres(coordinates):
    """A line's length on the sphere, in metres."""
    total = 0.0
    for (lon1, lat1), (lon2, lat2) in zip(coordinates, coordinates[1:]):
        a = (math.sin(math.radians(lat2 - lat1) / 2) ** 2 + math.cos(math.radians(lat1)) * math.cos(
            math.radians(lat2)) * math.sin(math.radians(lon2 - lon1) / 2) ** 2)
        total += 2 * 6371008.8 * math.asin(math.sqrt(a))
    return total


def check_route_metres(shown, route):
    """The route's and each leg's distance is its line's length, which its
    steps' metres add up to: within 1 %, or a metre on a short line."""
    def near(a, b):
        return abs(a - b) <= max(0.01 * b, 1.0)

    if route is None:
        return
    if not near(route["distance"], line_metres(route["geometry"]["coordinates"])):
        fail(f"{shown}: distance {route['distance']} m, but the line is "
             f"{line_metres(route['geometry']['coordinates']):.1f} m")
    for i, leg in enumerate(route["legs"]):
        line = line_metres(leg["geometry"]["coordinates"])
        steps = sum(step["distance"] for step in leg["steps"])
        if not near(leg["distance"], line) or not near(steps, line):
            fail(f"{shown}: leg {i}: distance {leg['distance']} m, steps {steps:.1f} m, line {line:.1f} m")
        if not leg["steps"] or not leg["steps"][-1]["instruction"].startswith("Arrive at "):
            fail(f"{shown}: leg {i} does not end with its arrival")


def check_isochrone(tarvo, network, case, schema, box):
    place = case["isochrone"]
    limits = case["limits"]
    value = answer(tarvo, ["isochrone", network, place, ",".join(map(str, limits))], schema, box)
    if value is None:
        return
    bands = value["bands"]
    if [b["limit"] for b in bands] != [60.0 * limit for limit in limits] or value["unit"] != "seconds":
        fail(f"isochrone of {place}: limits {[b['limit'] for b in bands]} {value['unit']}, asked {limits} minutes")
        return
    covers = [cover(b["polygons"]) for b in bands]
    for i, band in enumerate(bands):
        if len(band["nodes"]) != len(band["reached"]["coordinates"]):
            fail(f"isochrone of {place}: {len(band['nodes'])} nodes but {len(band['reached']['coordinates'])} positions")
        if not band["nodes"]:
            fail(f"isochrone of {place}: nothing reached within {band['limit']} s")
        # Every node is in its own band's polygons and in every larger one's.
        for j in range(i, len(bands)):
            outside = [n for n, p in zip(band["nodes"], band["reached"]["coordinates"]) if not covered(covers[j], p)]
            if outside:
                fail(f"isochrone of {place}: nodes {outside[:10]} reached within {band['limit']} s lie outside "
                     f"the polygons of {bands[j]['limit']} s")
        if i > 0 and not set(bands[i - 1]["nodes"]) <= set(band["nodes"]):
            fail(f"isochrone of {place}: band {band['limit']} s lacks nodes of the band before")

    # Nodes beyond a limit by more than the margin are outside its polygons:
    # the nodes of a large band that a band of the limit plus the margin
    # does not reach.
    for limit in limits:
        far = max(limits) * 3
        wider = answer(tarvo, ["isochrone", network, place, f"{limit},{limit + BEYOND_LIMIT_MARGIN_MINUTES},{far}"],
                       schema, box)
        if wider is None:
            return
        near, margin, beyond = wider["bands"]
        within = set(margin["nodes"])
        polygons = cover(near["polygons"])
        inside = [n for n, p in zip(beyond["nodes"], beyond["reached"]["coordinates"])
                  if n not in within and covered(polygons, p)]
        print(f"isochrone of {place}, {limit} min: {len(near['nodes'])} nodes reached, "
              f"{len(beyond['nodes']) - len(within)} beyond {limit + BEYOND_LIMIT_MARGIN_MINUTES} min, "
              f"{len(inside)} of them inside")
        if len(inside) > BEYOND_LIMIT_INSIDE_SHARE * (len(beyond["nodes"]) - len(within)):
            fail(f"isochrone of {place}: nodes {inside[:10]} beyond {limit + BEYOND_LIMIT_MARGIN_MINUTES} min lie "
                 f"inside the polygons of {limit} min")


def main():
    tarvo, schemas, network, box, case_name = sys.argv[1:6]
    if not os.path.exists(network):
        print(f"{network} is not there", file=sys.stderr)
        return 77
    if network.endswith(".osm.pbf"):
        with tempfile.TemporaryDirectory() as folder:
            built = os.path.join(folder, "NETWORK.NET")
            done = subprocess.run([sys.argv[6], "--quiet", network, built], capture_output=True)
            if done.returncode != 0:
                print(f"cannot build {network}: {done.stderr.decode()}", file=sys.stderr)
                return 1
            return check(tarvo, schemas, built, box, case_name)
    return check(tarvo, schemas, network, box, case_name)


def check(tarvo, schemas, network, box, case_name):
    box = tuple(float(x) for x in box.split(","))
    case = CASES[case_name]

    def schema(name):
        with open(os.path.join(schemas, name + ".schema.json"), encoding="utf-8") as f:
            return json.load(f)

    answer(tarvo, ["places", network] + case["places"], schema("places"), box)
    for stops in (case["route"], case["point_route"]):
        check_route_metres("route " + " ".join(stops), answer(tarvo, ["route", network] + stops, schema("route"), box))
    trip = answer(tarvo, ["optimise", network] + case["trip"], schema("trip"), box)
    check_route_metres("optimise", trip and trip["route"])
    with tempfile.TemporaryDirectory() as folder:
        table = answer(tarvo, ["chart", network, os.path.join(folder, "c.csv")] + case["chart"], schema("table"), box)
    if table is not None:
        count = len(case["chart"])
        if [len(table["durations"]), len(table["distances"])] != [count, count] or any(
                table["durations"][i][i] != 0 for i in range(count)):
            fail(f"chart of {case['chart']}: not a square table with 0 on its diagonal: {table['durations']}")
    answer(tarvo, ["nearest", network, case["nearest"]], schema("nearest"), box)
    check_isochrone(tarvo, network, case, schema("isochrone"), box)

    # A failure prints no JSON, partial or whole.
    for arguments in (["route", network, case["route"][0], case["missing"]],
                      ["isochrone", network, case["missing"], "5"],
                      ["places", network, case["missing"]]):
        status, out, _ = run(tarvo, arguments + ["--format", "json"])
        if status == 0 or out:
            fail(f"tarvo {' '.join(arguments)} --format json: status {status}, printed {out[:100]!r}")

    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
