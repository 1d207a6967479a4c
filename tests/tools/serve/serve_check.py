#!/usr/bin/env python3
"""Runs tarvo serve as a client uses it: started on a free port, spoken to
over HTTP, stopped by a signal. Checks every endpoint's answer against the
schemas in docs/schemas and against what the tarvo command answers for the
same query, every class of bad request, more parallel requests than engines
and queue, a client that leaves mid-request, and SIGTERM with a request in
flight.

Usage: serve_check.py TARVO SCHEMAS NETWORK CASES [TARVO_BUILD]
CASES names the places and points to use: sample or andorra. A NETWORK
ending in .osm.pbf is an extract, built first with TARVO_BUILD.
Exit status 0 when every check holds, 77 when the network is not there.
Every wait is bounded, so that a hang fails instead of stalling.
"""
import concurrent.futures
import http.client
import json
import os
import re
import select
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.parse
import urllib.request

import jsonschema

# Bounds on waits: a service that does not answer in these fails the test.
START_SECONDS = 60
ANSWER_SECONDS = 60
EXIT_SECONDS = 30
# The load: clients at once, each sending this many requests in turn.
LOAD_CLIENTS = 16
LOAD_REQUESTS = 200
# How much the service's memory may grow over the load after a warm-up of
# the same mix: answers freed must be given back, not kept per thread.
LOAD_GROWTH = 0.10
# How long the service may take to exit after SIGTERM under load.
STOP_UNDER_LOAD_SECONDS = 15

CASES = {
    "sample": {
        "from": "place:Aldmoor",
        "to": "place:Eastholt",
        "via": "20.0201,10.0422",
        "trip": ["place:Aldmoor", "place:Eastholt", "place:Fellgate", "place:Dunmere"],
        "table": ["place:Aldmoor", "place:Fellgate", "place:Eastholt"],
        "isochrone": "place:Brackwater",
        "nearest": "20.0201,10.0422",
        "places": "Br",
        "bbox": "19.99,9.99,20.09,10.05",
        "far": "0,0",
        # Isochrone limits of the concurrent mix, and of the burst that
        # keeps the one engine busy while the others are refused.
        "mix_limits": "5,10",
        "burst_limits": "10,15,20,25,30",
    },
    "andorra": {
        "from": "place:Sant Julià",
        "to": "place:Encamp",
        "via": "1.5211,42.5078",
        "trip": ["place:Sant Julià", "place:Canillo", "place:Ordino", "place:Encamp"],
        "table": ["place:Sant Julià", "place:Encamp", "place:Ordino", "place:Canillo"],
        "isochrone": "place:Andorra la Vella",
        "nearest": "1.5211,42.5078",
        "places": "Sant",
        "bbox": "1.50,42.50,1.53,42.52",
        "far": "1.0,41.0",
        # A route over a roundabout onto a road whose name has a letter
        # beyond ASCII.
        "roundabout": ("place:Canillo", "place:Ordino"),
        "mix_limits": "2",
        "burst_limits": "5,10",
    },
}

failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text, file=sys.stderr)


class Service:
    """tarvo serve on a free port (or the port given), its standard error
    kept."""

    def __init__(self, tarvo, network, *options, port=0):
        self.process = subprocess.Popen([tarvo, "serve", network, "--port", str(port)] + list(options),
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.errors = []
        ready, _, _ = select.select([self.process.stdout], [], [], START_SECONDS)
        line = self.process.stdout.readline().decode() if ready else ""
        found = re.search(r"http://([^/]+):(\d+)/", line)
        if not found:
            self.process.kill()
            raise RuntimeError(f"tarvo serve did not say where it listens: {line!r} "
                               f"{self.process.stderr.read().decode()}")
        self.port = int(found.group(2))
        self.base = f"http://127.0.0.1:{self.port}"
        threading.Thread(target=self._keep_errors, daemon=True).start()

    def _keep_errors(self):
        for line in self.process.stderr:
            self.errors.append(line.decode("utf-8", "replace"))

    def get(self, path, timeout=ANSWER_SECONDS):
        """(status, headers, JSON answer or None)."""
        try:
            with urllib.request.urlopen(self.base + path, timeout=timeout) as answer:
                return answer.status, answer.headers, json.loads(answer.read())
        except urllib.error.HTTPError as e:
            body = e.read()
            try:
                return e.code, e.headers, json.loads(body)
            except json.JSONDecodeError:
                return e.code, e.headers, None

    def stop(self, sig=signal.SIGTERM, seconds=EXIT_SECONDS):
        """The exit status after the signal (None when it did not exit
        within seconds)."""
        if self.process.poll() is None:
            self.process.send_signal(sig)
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None


def query(**parameters):
    return urllib.parse.urlencode(parameters, safe=",;:")


def cli_json(tarvo, arguments):
    done = subprocess.run([tarvo] + arguments + ["--format", "json"], capture_output=True, timeout=600)
    if done.returncode != 0:
        fail(f"tarvo {' '.join(arguments)}: status {done.returncode}: {done.stderr.decode()}")
        return None
    return json.loads(done.stdout)


def stop_text(stop):
    """A stop as the command takes it: place:NAME is the name alone."""
    return stop[len("place:"):] if stop.startswith("place:") else stop


def without_steps(answer):
    """A route's or trip's answer with its legs' steps left out: the service
    words one step per manoeuvre, the command keeps the directions' rows."""
    answer = json.loads(json.dumps(answer))
    for leg in (answer.get("route") or answer).get("legs", []):
        leg.pop("steps", None)
    return answer


def check_manoeuvre_steps(path, answer):
    """One step per manoeuvre: each leg departs with a heading, arrives at
    its stop, takes a roundabout in one step, and its steps' distances and
    durations add up to the leg's."""
    route = answer.get("route") or answer
    for leg in route["legs"]:
        texts = [step["instruction"] for step in leg["steps"]]
        if len(texts) < 2 or not texts[0].startswith("Head ") or not texts[-1].startswith("Arrive at "):
            fail(f"{path}: a leg's steps go {texts}")
        if any(re.match(r"Start\b|Take the \d|Leave the roundabout|Enter the roundabout$", t) for t in texts):
            fail(f"{path}: a step is worded as a row of the directions table: {texts}")
        for name, key in (("distances", "distance"), ("durations", "duration")):
            if abs(sum(step[key] for step in leg["steps"]) - leg[key]) > 0.05 * len(texts) + 0.5:
                fail(f"{path}: the steps' {name} do not add up to the leg's: {leg['steps']}")


def check_roundabout_row(service, tarvo, network, case):
    """Where the directions table has two rows at a roundabout ("Enter the
    roundabout", then "Take the 2nd exit onto ..."), the service has one
    ("Enter the roundabout and take the 2nd exit onto ..."); the exit's
    road is named in full, in UTF-8, in the version 1 steps as well."""
    start, end = case["roundabout"]
    rows = [step["instruction"] for leg in cli_json(tarvo, ["route", network, stop_text(start), stop_text(end)])["legs"]
            for step in leg["steps"]]
    expected = ["Enter the roundabout and t" + row[1:] for before, row in zip(rows, rows[1:])
                if before.strip() == "Enter the roundabout" and re.match(r"Take the \d+\w\w exit onto ", row)]
    if not expected:
        fail(f"the command's route from {start} to {end} takes no roundabout: {rows}")
    status, _, answer = service.get("/route?" + query(**{"from": start, "to": end}))
    ours = [step["instruction"] for leg in answer["legs"] for step in leg["steps"]] if status == 200 else []
    if any(row not in ours for row in expected) or any(row.startswith("Take the") for row in ours):
        fail(f"the service's route from {start} to {end} goes {ours}, the command's {rows}")
    joins = ";".join(f"{lon},{lat}" for lon, lat in (answer["start"], answer["end"])) if status == 200 else ""
    _, _, v1 = service.get(f"/route/v1/driving/{joins}?steps=true")
    names = [step["name"] for leg in v1["routes"][0]["legs"] for step in leg["steps"]] if v1.get("routes") else []
    for row in expected:
        if row.split(" exit onto ")[1] not in names:
            fail(f"the version 1 steps name {names}, not the exit's road of {row!r}")


def check_answers(service, tarvo, network, schemas, case):
    """Each endpoint's main path: schema, and the command's own answer."""
    def schema(name):
        with open(os.path.join(schemas, name + ".schema.json"), encoding="utf-8") as f:
            return jsonschema.Draft202012Validator(json.load(f))

    def answer(path, schema_name=None, same_as=None):
        status, _, value = service.get(path)
        if status != 200:
            fail(f"{path}: status {status}: {value}")
            return None
        if schema_name:
            for error in schema(schema_name).iter_errors(value):
                fail(f"{path}: {error.json_path}: {error.message}")
        if schema_name in ("route", "trip"):
            check_manoeuvre_steps(path, value)
            value, same_as = without_steps(value), same_as and without_steps(same_as)
        if same_as is not None and value != same_as:
            fail(f"{path}: differs from the command's answer")
        return value

    health = answer("/health")
    if health and (health.get("status") != "ok" or health.get("nodes", 0) <= 0 or health.get("links", 0) <= 0):
        fail(f"/health: {health}")
    # The box is given as positions are, with six decimals at most.
    if health and any(len(repr(float(v)).partition(".")[2]) > 6 for v in health.get("bounds") or []):
        fail(f"/health: bounds with more than six decimals: {health['bounds']}")

    answer("/route?" + query(**{"from": case["from"], "to": case["to"], "via": case["via"]}), "route",
           cli_json(tarvo, ["route", network, "--from", stop_text(case["from"]), "--to", stop_text(case["to"]),
                            "--via", case["via"]]))
    answer("/route?" + query(**{"from": case["from"], "to": case["to"], "shortest": 1}), "route",
           cli_json(tarvo, ["route", network, stop_text(case["from"]), stop_text(case["to"]), "--shortest"]))
    answer("/trip?" + query(stops=";".join(case["trip"])), "trip",
           cli_json(tarvo, ["optimise", network] + [stop_text(s) for s in case["trip"][:1] + case["trip"][-1:] +
                                                    case["trip"][1:-1]]))
    stops = ";".join(case["table"])
    table = answer("/table?" + query(sources=stops, destinations=stops), "table")
    if table and any(table["durations"][i][i] != 0 for i in range(len(case["table"]))):
        fail(f"/table: not 0 on its diagonal: {table['durations']}")
    answer("/isochrone?" + query(at=case["isochrone"], limits="5,10,15"), "isochrone",
           cli_json(tarvo, ["isochrone", network, stop_text(case["isochrone"]), "5,10,15"]))
    answer("/nearest?" + query(at=case["nearest"]), "nearest", cli_json(tarvo, ["nearest", network, case["nearest"]]))
    answer("/places?" + query(q=case["places"], limit=3), "places",
           cli_json(tarvo, ["places", network, case["places"], "3"]))
    drawn = answer("/network?" + query(bbox=case["bbox"]))
    if drawn is not None and not drawn.get("features"):
        fail(f"/network: no links in {case['bbox']}")
    check_base_map(answer, case, drawn)


def check_base_map(answer, case, drawn):
    """The base map: every road of /network at a town's zoom, each with its
    class; at a country's zoom only the main classes, and only the places
    named at that zoom."""
    classes = ["motorway", "trunk", "primary", "secondary", "tertiary", "minor", "service"]
    for zoom, lowest, least_rank in ((22, "service", 0), (12, "minor", 3), (5, "primary", 8)):
        base = answer("/basemap?" + query(bbox=case["bbox"], zoom=zoom))
        if base is None:
            continue
        roads = [f for f in base["features"] if f["geometry"]["type"] == "LineString"]
        places = [f["properties"] for f in base["features"] if f["geometry"]["type"] == "Point"]
        shown = classes[:classes.index(lowest) + 1]
        if base["classes"] != shown or any(r["properties"]["class"] not in shown for r in roads):
            fail(f"/basemap zoom {zoom}: classes {base['classes']}, roads of "
                 f"{sorted({r['properties']['class'] for r in roads})}")
        if any(p["rank"] < least_rank or not p["name"] for p in places):
            fail(f"/basemap zoom {zoom}: places {places}")
        if zoom == 22 and drawn is not None and len(roads) < len(drawn["features"]):
            fail(f"/basemap: {len(roads)} roads, /network {len(drawn['features'])} links in the same box")
        if zoom == 22 and (not places or len({r["properties"]["class"] for r in roads}) < 2):
            fail(f"/basemap: the roads and places of a town are not told apart: {base['features'][:3]}")


def check_refusals(service, case):
    """A table of bad requests: each answered with its status and code, as
    a JSON error, never 200."""
    case = {key: urllib.parse.quote(value, safe=",;:") if isinstance(value, str) else value
            for key, value in case.items()}
    route = "/route?from=" + case["from"] + "&to="
    bad = [
        ("/route?to=" + case["to"], 400, "MissingParameter"),
        (route + "1.5x,42.5", 400, "BadCoordinate"),
        (route + "1.5,42.5,3", 400, "BadCoordinate"),
        (route + "200,42.5", 400, "BadCoordinate"),
        (route + "1.5,-91", 400, "BadCoordinate"),
        (route + "nan,nan", 400, "BadCoordinate"),
        (route + "9" * 400 + ",42.5", 400, "BadCoordinate"),
        (route + "place:Zzzzq", 400, "UnknownPlace"),
        (route + "place:", 400, "UnknownPlace"),
        (route + case["to"] + "&colour=red", 400, "UnknownParameter"),
        (route + case["to"] + "&to=" + case["nearest"], 400, "RepeatedParameter"),
        (route + case["to"] + "&via=" + ";".join([case["via"]] * 24), 400, "TooMany"),
        (route + case["to"] + "&via=;", 400, "BadList"),
        (route + case["to"] + "&shortest=maybe", 400, "BadNumber"),
        (route + case["to"] + "&avoid=No%20Such%20Road", 400, "UnknownRoad"),
        (route + case["far"], 404, "NoRoadNearby"),
        # No route where every stop meets the network at one spot, as the
        # tarvo command answers in text and JSON.
        (route + case["from"], 404, "NoRoute"),
        ("/route?from=" + case["nearest"] + "&to=" + case["nearest"], 404, "NoRoute"),
        ("/trip?stops=" + ";".join([case["from"]] * 3), 404, "NoRoute"),
        ("/trip?stops=" + case["from"], 400, "TooFew"),
        ("/trip?stops=" + ";".join([case["via"]] * 21), 400, "TooMany"),
        ("/table?sources=" + case["from"], 400, "MissingParameter"),
        ("/isochrone?at=" + case["isochrone"] + "&limits=121", 400, "BadLimit"),
        ("/isochrone?at=" + case["isochrone"] + "&limits=151&distance=1", 400, "BadLimit"),
        ("/isochrone?at=" + case["isochrone"] + "&limits=0", 400, "BadLimit"),
        ("/isochrone?at=" + case["isochrone"] + "&limits=5,inf", 400, "BadLimit"),
        ("/isochrone?at=" + case["isochrone"] + "&limits=1,2,3,4,5,6,7,8,9,10,11", 400, "TooMany"),
        ("/nearest?at=" + case["far"], 404, "NoRoadNearby"),
        ("/nearest?at=" + case["nearest"] + "&radius=-5", 400, "BadNumber"),
        ("/nearest?at=" + case["from"], 400, "BadCoordinate"),
        ("/places?q=Zzzzq", 404, "UnknownPlace"),
        ("/places?q=%FF%FE", 404, "UnknownPlace"),
        ("/places?q=" + case["places"] + "&limit=0", 400, "BadNumber"),
        ("/places?q=" + case["places"] + "&limit=1e3", 400, "BadNumber"),
        ("/network?bbox=1,2,3", 400, "BadBox"),
        ("/network?bbox=3,2,1,4", 400, "BadBox"),
        ("/network?bbox=a,2,3,4", 400, "BadNumber"),
        ("/basemap?zoom=12", 400, "MissingParameter"),
        ("/basemap?bbox=3,2,1,4", 400, "BadBox"),
        ("/basemap?bbox=-181,2,3,4", 400, "BadBox"),
        ("/basemap?bbox=1,2,3,4&zoom=25", 400, "BadNumber"),
        ("/basemap?bbox=1,2,3,4&zoom=1.5", 400, "BadNumber"),
        ("/basemap?bbox=1,2,3,4&layers=all", 400, "UnknownParameter"),
        ("/health?verbose=1", 400, "UnknownParameter"),
        ("/nowhere", 404, "UnknownEndpoint"),
        ("/route?from=" + "1" * 66000, 414, "BadHttp"),
    ]
    for path, status, code in bad:
        got, _, value = service.get(path)
        error = value.get("error", {}) if isinstance(value, dict) else {}
        if got != status or error.get("code") != code or not error.get("message"):
            fail(f"{path[:80]}: expected {status} {code}, got {got} {value}")


def check_table_limit(tarvo, network, case):
    """With --max-table-size N, a table of N sources and N destinations is
    answered and one more of either refused, on both table endpoints; the
    largest, 1000, also fits in a request line."""
    point = case["via"]

    def native(sources, destinations):
        return "/table?" + query(sources=";".join([point] * sources), destinations=";".join([point] * destinations))

    def version_one(sources, destinations):
        return (f"/table/v1/driving/{';'.join([point] * max(sources, destinations))}?" +
                query(sources=";".join(map(str, range(sources))), destinations=";".join(map(str, range(destinations)))))

    for most in (4, 1000):
        service = Service(tarvo, network, "--quiet", "--max-table-size", str(most))
        try:
            for path, sources, destinations, status, code in [
                (native(most, most), most, most, 200, None),
                (native(most + 1, 1), 0, 0, 400, "TooMany"),
                (native(1, most + 1), 0, 0, 400, "TooMany"),
                (version_one(most, most), most, most, 200, "Ok"),
                (version_one(most + 1, 1), 0, 0, 400, "TooBig"),
                (version_one(1, most + 1), 0, 0, 400, "TooBig"),
            ]:
                got, _, value = service.get(path)
                value = value or {}
                if got != status or value.get("code", value.get("error", {}).get("code")) != code:
                    fail(f"--max-table-size {most}: {path[:60]}... ({len(path)} bytes): {got} {str(value)[:200]}, "
                         f"not {status} {code}")
                elif status == 200 and [len(row) for row in value["durations"]] != [destinations] * sources:
                    fail(f"--max-table-size {most}: a {sources} x {destinations} table's rows are "
                         f"{[len(row) for row in value['durations']][:5]}...")
        finally:
            if service.stop() != 0:
                fail(f"--max-table-size {most}: the service did not exit with 0 after SIGTERM")


def raw_request(port, text, pause=None, between=None):
    """Sends the request in two parts with a pause (calling between in it)
    and returns the whole answer."""
    with socket.create_connection(("127.0.0.1", port), timeout=ANSWER_SECONDS) as connection:
        head, tail = text
        connection.sendall(head.encode())
        if pause:
            time.sleep(pause)
            if between:
                between()
            time.sleep(pause)
        connection.sendall(tail.encode())
        received = b""
        while True:
            part = connection.recv(65536)
            if not part:
                return received.decode("utf-8", "replace")
            received += part


def check_leaving_client(service, case):
    """A client that leaves halfway through its request or before its
    answer does not disturb the service."""
    for part in ("GET /route?from=", "GET /isochrone?at=" + case["isochrone"] + "&limits=15 HTTP/1.1\r\n\r\n"):
        with socket.create_connection(("127.0.0.1", service.port), timeout=ANSWER_SECONDS) as connection:
            connection.sendall(part.encode())
    status, _, _ = service.get("/health")
    if status != 200:
        fail(f"after a client left mid-request, /health answers {status}")


def check_concurrency(tarvo, network, case):
    """16 clients at once, with engines and queue enough, get exactly the
    answers one client gets; with one engine and no queue, a burst gets
    answers and 503s with Retry-After, and none is lost."""
    paths = [
        "/route?" + query(**{"from": case["from"], "to": case["to"]}),
        "/table?" + query(sources=";".join(case["table"]), destinations=";".join(case["table"])),
        "/isochrone?" + query(at=case["isochrone"], limits=case["mix_limits"]),
        "/places?" + query(q=case["places"]),
    ]
    service = Service(tarvo, network, "--threads", "2", "--queue", "64", "--quiet")
    try:
        alone = {path: service.get(path) for path in paths}
        requests = [paths[i % len(paths)] for i in range(16 * 25)]
        with concurrent.futures.ThreadPoolExecutor(16) as clients:
            for path, (status, _, value) in zip(requests, clients.map(service.get, requests)):
                if status != 200 or value != alone[path][2]:
                    fail(f"{path} among 16 clients: status {status}, answer differs: {value != alone[path][2]}")
                    break
        if service.errors:
            fail(f"--quiet still wrote: {service.errors[:3]}")
    finally:
        service.stop()

    service = Service(tarvo, network, "--threads", "1", "--queue", "0", "--quiet")
    try:
        burst = "/isochrone?" + query(at=case["isochrone"], limits=case["burst_limits"])
        expected = service.get(burst)[2]
        statuses = set()
        # The pool has threads to refuse with; a burst that all lands on an
        # idle engine in turn shows no 503, so it is tried a few times.
        for _ in range(10):
            with concurrent.futures.ThreadPoolExecutor(8) as clients:
                for status, headers, value in clients.map(service.get, [burst] * 8):
                    statuses.add(status)
                    if status == 200 and value != expected:
                        fail("a burst's answer differs from the answer alone")
                    elif status == 503 and (headers.get("Retry-After") is None or
                                            value.get("error", {}).get("code") != "Busy"):
                        fail(f"503 without Retry-After or the Busy code: {value}")
                    elif status not in (200, 503):
                        fail(f"a burst got {status}: {value}")
            if 503 in statuses:
                break
        if statuses != {200, 503}:
            fail(f"a burst on one engine without a queue got statuses {sorted(statuses)}, not 200 and 503")
    finally:
        service.stop()


def mixed_paths(case):
    """One request of each kind the load mixes."""
    return [
        "/route?" + query(**{"from": case["from"], "to": case["to"]}),
        "/table?" + query(sources=";".join(case["table"]), destinations=";".join(case["table"])),
        "/trip?" + query(stops=";".join(case["trip"])),
        "/isochrone?" + query(at=case["isochrone"], limits=case["mix_limits"]),
        "/nearest?" + query(at=case["nearest"]),
        "/places?" + query(q=case["places"]),
    ]


class Client:
    """A client on one keep-alive connection, as a browser or a load
    balancer keeps it, opening a new one when the service closes it."""

    def __init__(self, port):
        self.port = port
        self.connection = None

    def get(self, path):
        """(status, headers, body bytes); raises when no answer came."""
        if self.connection is None:
            self.connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=ANSWER_SECONDS)
        try:
            self.connection.request("GET", path)
            answer = self.connection.getresponse()
            return answer.status, answer.headers, answer.read()
        except (http.client.HTTPException, OSError):
            self.connection.close()
            self.connection = None
            raise


def answer_fault(path, status, headers, body, alone):
    """What is wrong with a loaded answer: a 200 unlike the answer alone, a
    503 without Retry-After or the Busy code, or anything else; None when
    it is right."""
    try:
        value = json.loads(body)
    except ValueError:
        return f"{path}: status {status}, not JSON: {body[:80]!r}"
    if status == 200 and value != alone[path]:
        return f"{path}: the answer under load differs from the answer alone"
    if status == 503 and (headers.get("Retry-After") is None or value.get("error", {}).get("code") != "Busy"):
        return f"{path}: 503 without Retry-After or the Busy code: {value}"
    if status not in (200, 503):
        return f"{path}: status {status} under load: {value}"
    return None


def resident_kib(process):
    with open(f"/proc/{process.pid}/status", encoding="ascii") as status:
        return int(re.search(r"^VmRSS:\s+(\d+) kB", status.read(), re.M).group(1))


def check_load(tarvo, network, case):
    """16 clients each send 200 requests of the mix in turn, over their own
    connections, to two engines with the default queue: every request is
    answered, each 200 with the answer one client gets alone or 503 with
    Retry-After; the memory after the load is near that after a warm-up of
    the same mix."""
    paths = mixed_paths(case)
    service = Service(tarvo, network, "--threads", "2", "--quiet")
    try:
        alone = {path: service.get(path)[2] for path in paths}

        def client(k, count):
            connection = Client(service.port)
            statuses = {}
            for i in range(count):
                path = paths[(k + i) % len(paths)]
                try:
                    status, headers, body = connection.get(path)
                except (http.client.HTTPException, OSError) as e:
                    return statuses, f"{path}: no answer under load: {e!r}"
                fault = answer_fault(path, status, headers, body, alone)
                if fault:
                    return statuses, fault
                statuses[status] = statuses.get(status, 0) + 1
            return statuses, None

        def run(count):
            totals = {}
            with concurrent.futures.ThreadPoolExecutor(LOAD_CLIENTS) as clients:
                for statuses, fault in clients.map(lambda k: client(k, count), range(LOAD_CLIENTS)):
                    if fault:
                        fail(fault)
                    for status, n in statuses.items():
                        totals[status] = totals.get(status, 0) + n
            return totals

        run(LOAD_REQUESTS // 4)
        warm = resident_kib(service.process)
        totals = run(LOAD_REQUESTS)
        after = resident_kib(service.process)
        if sum(totals.values()) != LOAD_CLIENTS * LOAD_REQUESTS:
            fail(f"under load {LOAD_CLIENTS * LOAD_REQUESTS} requests got {totals}")
        if not totals.get(200):
            fail(f"under load no request was answered: {totals}")
        # The sanitizers' allocator holds freed memory back on purpose (to
        # catch its use after free), so memory is judged only without them.
        if after > warm * (1 + LOAD_GROWTH) and not os.environ.get("TARVO_SANITIZED"):
            fail(f"the service grew from {warm} KiB after warm-up to {after} KiB after the load")
        print(f"load: {totals}, {warm} KiB after warm-up, {after} KiB after")
    finally:
        service.stop()


def check_stop_under_load(tarvo, network, case):
    """SIGTERM while 16 clients keep sending: every request taken is answered
    in full, requests after it are refused rather than left hanging, and the
    service exits with 0 in bounded time."""
    paths = mixed_paths(case)
    service = Service(tarvo, network, "--threads", "2", "--quiet")
    alone = {path: service.get(path)[2] for path in paths}
    signalled = threading.Event()
    faults = []
    answered_after = []

    def client(k):
        connection = Client(service.port)
        i = 0
        while True:
            path = paths[(k + i) % len(paths)]
            i += 1
            started_before = not signalled.is_set()
            try:
                status, headers, body = connection.get(path)
            except (ConnectionRefusedError, ConnectionResetError, BrokenPipeError,
                    http.client.RemoteDisconnected) as e:
                # Refused, or the connection closed before this request was
                # read: expected once the service stops, never before.
                if not signalled.is_set():
                    faults.append(f"{path}: refused before SIGTERM: {e!r}")
                return
            except (http.client.HTTPException, OSError) as e:
                faults.append(f"{path}: broken answer: {e!r}")
                return
            fault = answer_fault(path, status, headers, body, alone)
            if fault:
                faults.append(fault)
                return
            if started_before and signalled.is_set():
                answered_after.append(path)

    clients = [threading.Thread(target=client, args=(k,), daemon=True) for k in range(LOAD_CLIENTS)]
    for thread in clients:
        thread.start()
    time.sleep(1.0)
    signalled.set()
    stopping = time.monotonic()
    status = service.stop()
    took = time.monotonic() - stopping
    for thread in clients:
        thread.join(ANSWER_SECONDS)
        if thread.is_alive():
            fail("a client still waits for an answer after the service exited")
            break
    for fault in faults[:5]:
        fail(f"SIGTERM under load: {fault}")
    if status != 0:
        fail(f"SIGTERM under load: exit status {status}")
    elif took > STOP_UNDER_LOAD_SECONDS:
        fail(f"SIGTERM under load: the service took {took:.1f} s to exit")
    if not answered_after:
        fail("SIGTERM under load: no request in flight was answered after the signal")
    try:
        socket.create_connection(("127.0.0.1", service.port), timeout=2).close()
        fail("SIGTERM under load: the service still takes connections after it exited")
    except OSError:
        pass
    print(f"stop under load: exited in {took:.2f} s, {len(answered_after)} requests in flight answered")


def check_stop_in_flight(tarvo, network, case):
    """SIGTERM while a request is being read: the request is answered in
    full, then the service exits with status 0 and takes no new requests."""
    service = Service(tarvo, network, "--threads", "1")
    path = "/route?" + query(**{"from": case["from"], "to": case["to"]})
    text = raw_request(service.port, (f"GET {path} HTTP/1.1\r\nHost: x\r\n", "Connection: close\r\n\r\n"), 0.3,
                       lambda: service.process.send_signal(signal.SIGTERM))
    status = service.stop()
    head, _, body = text.partition("\r\n\r\n")
    if not head.startswith("HTTP/1.1 200"):
        fail(f"the request in flight at SIGTERM got {head[:60]!r}")
    else:
        try:
            json.loads(body)["distance"]
        except (ValueError, KeyError):
            fail(f"the request in flight at SIGTERM got a broken answer: {body[:80]!r}")
    if status != 0:
        fail(f"after SIGTERM the service exited with {status}")
    try:
        socket.create_connection(("127.0.0.1", service.port), timeout=2).close()
        fail("the service still takes connections after it exited")
    except OSError:
        pass

    # A signal just after the service says where it listens, before it
    # takes connections, still stops it cleanly.
    for _ in range(5):
        service = Service(tarvo, network, "--quiet")
        if service.stop(signal.SIGINT) != 0:
            fail("SIGINT just after start: the service did not exit with 0")
            break


def check_log(service):
    """One access line per request: method, path, status, milliseconds."""
    time.sleep(0.2)
    lines = [line for line in service.errors if re.match(r"GET /\S* \d{3} \d+\.\d ms$", line.strip())]
    if not any(line.startswith("GET /health 200 ") for line in lines) or not any(" 400 " in l for l in lines):
        fail(f"the access log lacks lines for /health and the refusals: {service.errors[:5]}")


def check(tarvo, schemas, network, case_name):
    case = CASES[case_name]
    # Wrong command lines: status 2 before anything is opened.
    for options in (["--port", "70000"], ["--tiles", "ftp://tiles.example/{z}/{x}/{y}.png"],
                    ["--tiles", "https://tiles.example/tiles.png"], ["--tiles", "https://tiles.example/{z}/{x}.png"],
                    ["--tiles-attribution", "Tiles of our own"], ["--max-table-size", "0"],
                    ["--max-table-size", "1001"]):
        bad_start = subprocess.run([tarvo, "serve", network] + options, capture_output=True, timeout=60)
        if bad_start.returncode != 2 or bad_start.stdout:
            fail(f"serve {' '.join(options)}: status {bad_start.returncode}, printed {bad_start.stdout[:80]!r}")
    missing = subprocess.run([tarvo, "serve", network + ".missing", "--port", "0"], capture_output=True, timeout=60)
    if missing.returncode != 1 or missing.stdout:
        fail(f"serve on a missing network: status {missing.returncode}, printed {missing.stdout[:80]!r}")

    service = Service(tarvo, network, "--threads", "2")
    try:
        check_answers(service, tarvo, network, schemas, case)
        if "roundabout" in case:
            check_roundabout_row(service, tarvo, network, case)
        check_refusals(service, case)
        check_leaving_client(service, case)
        check_log(service)
    finally:
        if service.stop() != 0:
            fail("the service did not exit with 0 after SIGTERM")
    check_concurrency(tarvo, network, case)
    started = time.monotonic()
    check_table_limit(tarvo, network, case)
    print(f"table limits: {time.monotonic() - started:.1f} s")
    check_stop_in_flight(tarvo, network, case)
    started = time.monotonic()
    check_load(tarvo, network, case)
    check_stop_under_load(tarvo, network, case)
    print(f"load and stop under load: {time.monotonic() - started:.1f} s")
    print(f"{len(failures)} failures")
    return 1 if failures else 0


def on_network(network, builder, run):
    """run(NET) on the network, or on one built with builder (tarvo-build)
    from it when it is an extract (.osm.pbf); 77 when it is not there."""
    if not os.path.exists(network):
        print(f"{network} is not there", file=sys.stderr)
        return 77
    if not network.endswith(".osm.pbf"):
        return run(network)
    with tempfile.TemporaryDirectory() as folder:
        built = os.path.join(folder, "NETWORK.NET")
        done = subprocess.run([builder, "--quiet", network, built], capture_output=True, timeout=900)
        if done.returncode != 0:
            print(f"cannot build {network}: {done.stderr.decode()}", file=sys.stderr)
            return 1
        return run(built)


def main():
    tarvo, schemas, network, case_name = sys.argv[1:5]
    builder = sys.argv[5] if len(sys.argv) > 5 else None
    return on_network(network, builder, lambda net: check(tarvo, schemas, net, case_name))


if __name__ == "__main__":
    sys.exit(main())
