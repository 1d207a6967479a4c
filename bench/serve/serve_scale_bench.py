#!/usr/bin/env python3
"""The service on a large network, as a client meets it: /route latency
(p50 and p95 over random pairs of road points, one keep-alive connection),
/table and /table/v1 of 100 x 100 and 1000 x 1000 points (wall time of the
whole answer), and the resident memory of --threads 1 and --threads 8 once
started and after every engine has answered. Not a test: it prints one
Markdown table for docs/benchmarks.md, with the goals beside.

Usage: serve_scale_bench.py TARVO NETWORK.NET [ROUTES] [REPEATS] [SEED] [SIZES]
ROUTES random pairs timed (300 unless given, after 30 untimed), each table
of 100 asked REPEATS times on each endpoint (3; the median is shown), each
larger one once. The points are road points near uniformly random
positions in the network's box, the same for a seed: runs of two builds
compare the same requests. SIZES are the tables' sides, 100,1000 unless
given: with trees a 1000 x 1000 table takes many minutes, with the
hierarchy seconds.
"""
import concurrent.futures
import http.client
import json
import random
import re
import select
import statistics
import subprocess
import sys
import time
import urllib.parse

START_SECONDS = 600
# The longest wait for an answer: a 1000 x 1000 table answered with trees.
ANSWER_SECONDS = 3600


class Connection:
    """One keep-alive connection, opened again when the service closes it."""

    def __init__(self, port):
        self.port = port
        self.connection = None

    def get(self, path):
        """(status, body bytes, seconds)."""
        for _ in range(2):
            if self.connection is None:
                self.connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=ANSWER_SECONDS)
            started = time.perf_counter()
            try:
                self.connection.request("GET", path)
                answer = self.connection.getresponse()
                body = answer.read()
                return answer.status, body, time.perf_counter() - started
            except TimeoutError:
                # Asked again, it would wait behind the engine still at it.
                break
            except (http.client.HTTPException, OSError):
                # The service closed the kept connection: asked once more.
                self.connection.close()
                self.connection = None
        sys.exit(f"no answer to {path[:80]}")


class Service:
    """tarvo serve on a free port, the largest table allowed, and one
    connection to it."""

    def __init__(self, tarvo, network, threads):
        self.process = subprocess.Popen([tarvo, "serve", network, "--port", "0", "--threads", str(threads), "--queue",
                                         "64", "--max-table-size", "1000", "--quiet"], stdout=subprocess.PIPE)
        ready, _, _ = select.select([self.process.stdout], [], [], START_SECONDS)
        line = self.process.stdout.readline().decode() if ready else ""
        found = re.search(r"http://[^/]+:(\d+)/", line)
        if not found:
            self.process.kill()
            sys.exit(f"tarvo serve did not start: {line!r}")
        self.port = int(found.group(1))
        self.get = Connection(self.port).get

    def resident_mib(self):
        with open(f"/proc/{self.process.pid}/status", encoding="ascii") as status:
            return int(re.search(r"^VmRSS:\s+(\d+) kB", status.read(), re.M).group(1)) / 1024

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=60)


def road_points(service, count, rng):
    """count points where roads are, from /nearest near random positions."""
    status, body, _ = service.get("/health")
    west, south, east, north = json.loads(body)["bounds"]
    points = []
    for _ in range(count * 20):
        if len(points) == count:
            break
        at = f"{rng.uniform(west, east):.6f},{rng.uniform(south, north):.6f}"
        status, body, _ = service.get("/nearest?at=" + at)
        if status == 200:
            location = json.loads(body)["location"]
            points.append(f"{location[0]:.6f},{location[1]:.6f}")
    if len(points) < count:
        sys.exit(f"only {len(points)} road points found")
    return points


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def route_times(service, points, routes, rng):
    """Seconds of each /route answer over random pairs; and the statuses."""
    pairs = [(rng.choice(points), rng.choice(points)) for _ in range(routes + 30)]
    times, statuses = [], {}
    for k, (a, b) in enumerate(pairs):
        status, _, seconds = service.get("/route?" + urllib.parse.urlencode({"from": a, "to": b}, safe=",;"))
        statuses[status] = statuses.get(status, 0) + 1
        if k >= 30 and status == 200:
            times.append(seconds)
    return times, statuses


def table_paths(points, size):
    stops = ";".join(points[:size])
    return {
        "/table": "/table?" + urllib.parse.urlencode({"sources": stops, "destinations": stops}, safe=",;"),
        "/table/v1": f"/table/v1/driving/{stops}?annotations=duration,distance",
    }


def table_seconds(service, path, repeats):
    times = []
    for _ in range(repeats):
        status, body, seconds = service.get(path)
        if status != 200:
            sys.exit(f"{path[:60]}: {status} {body[:200]!r}")
        times.append(seconds)
    return statistics.median(times)


def busy_engines(service, threads, points, rng):
    """Every engine answers routes and a 100 x 100 table: as many clients as
    engines, each on its own connection."""
    def client(k):
        own = Connection(service.port)
        local = random.Random(rng.random() + k)
        for _ in range(10):
            own.get("/route?" + urllib.parse.urlencode({"from": local.choice(points), "to": local.choice(points)},
                                                       safe=",;"))
        own.get(table_paths(points, 100)["/table"])

    with concurrent.futures.ThreadPoolExecutor(threads) as clients:
        list(clients.map(client, range(threads)))


def main():
    tarvo, network = sys.argv[1:3]
    routes = int(sys.argv[3]) if len(sys.argv) > 3 else 300
    repeats = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    seed = int(sys.argv[5]) if len(sys.argv) > 5 else 1
    sizes = [int(size) for size in sys.argv[6].split(",")] if len(sys.argv) > 6 else [100, 1000]
    rows = []

    service = Service(tarvo, network, 1)
    try:
        started = service.resident_mib()
        rng = random.Random(seed)
        points = road_points(service, 1000, rng)
        times, statuses = route_times(service, points, routes, rng)
        rows.append(("`/route` p50, one connection", f"{percentile(times, 0.5) * 1000:.2f} ms", "≤ 1 ms"))
        rows.append(("`/route` p95", f"{percentile(times, 0.95) * 1000:.2f} ms", ""))
        print(f"routes: {len(times)} timed, statuses {statuses}", file=sys.stderr)
        for size in sizes:
            goal = {100: "≤ 50 ms", 1000: "seconds"}.get(size, "")
            for endpoint, path in table_paths(points, size).items():
                seconds = table_seconds(service, path, repeats if size <= 100 else 1)
                shown = f"{seconds * 1000:.1f} ms" if seconds < 1 else f"{seconds:.2f} s"
                rows.append((f"`{endpoint}` {size} × {size}", shown, goal if endpoint == "/table" else ""))
                print(f"{endpoint} {size} x {size}: {seconds:.3f} s", file=sys.stderr)
        rows.append(("resident, `--threads 1`, started → after the above",
                     f"{started:.0f} → {service.resident_mib():.0f} MiB", ""))
    finally:
        service.stop()

    service = Service(tarvo, network, 8)
    try:
        started = service.resident_mib()
        busy_engines(service, 8, points, random.Random(seed))
        rows.append(("resident, `--threads 8`, started → every engine busy",
                     f"{started:.0f} → {service.resident_mib():.0f} MiB", "not 8 × one"))
    finally:
        service.stop()

    print("| through the service | this build | goal |")
    print("|---|---|---|")
    for name, value, goal in rows:
        print(f"| {name} | {value} | {goal} |")


if __name__ == "__main__":
    main()
