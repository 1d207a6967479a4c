#!/usr/bin/env python3
"""Resident memory of tarvo serve over a long run of mixed requests: its
RSS once every engine is open, after a warm-up and then every so many
requests, from /proc. Not a test: it prints a Markdown table for
docs/benchmarks.md.

Usage: serve_memory.py TARVO NETWORK.NET [REQUESTS] [CLIENTS] [THREADS] [QUEUE]
"""
import concurrent.futures
import http.client
import json
import re
import select
import subprocess
import sys
import urllib.parse

WARM_UP = 5000


def start(tarvo, network, threads, queue):
    process = subprocess.Popen([tarvo, "serve", network, "--port", "0", "--threads", str(threads), "--queue", str(queue),
                                "--quiet"], stdout=subprocess.PIPE)
    ready, _, _ = select.select([process.stdout], [], [], 120)
    line = process.stdout.readline().decode() if ready else ""
    found = re.search(r"http://([^/]+):(\d+)/", line)
    if not found:
        process.kill()
        sys.exit(f"tarvo serve did not start: {line!r}")
    return process, int(found.group(2))


def resident_kib(process):
    with open(f"/proc/{process.pid}/status") as status:
        return int(re.search(r"^VmRSS:\s+(\d+) kB", status.read(), re.M).group(1))


class Client:
    """One keep-alive connection, opened again when the service closes it."""

    def __init__(self, port):
        self.port = port
        self.connection = None

    def get(self, path):
        for _ in range(2):
            if self.connection is None:
                self.connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
            try:
                self.connection.request("GET", path)
                answer = self.connection.getresponse()
                answer.read()
                return answer.status
            except (http.client.HTTPException, OSError):
                self.connection.close()
                self.connection = None
        return 0


def stops(port, count):
    """Points of places on the network."""
    found = {}
    client = Client(port)
    for letter in "AEIOUBCDLMNPRST":
        client.connection = client.connection or http.client.HTTPConnection("127.0.0.1", port, timeout=60)
        client.connection.request("GET", f"/places?q={letter}&limit=100")
        answer = client.connection.getresponse()
        body = answer.read()
        if answer.status == 200:
            for place in json.loads(body)["places"]:
                if place["location"] and not place["offNetwork"]:
                    found.setdefault(place["node"], f"{place['location'][0]},{place['location'][1]}")
    points = list(found.values())
    return (points * count)[:max(count, len(points))]


def mix(points):
    """Routes, 10x10 tables, trips, small isochrones, nearest and places,
    over many different stops so that the engines' answers vary in size."""
    q = lambda **p: urllib.parse.urlencode(p, safe=",;")
    paths = []
    n = len(points)
    for i in range(n):
        a, b, c = points[i], points[(i * 7 + 3) % n], points[(i * 13 + 5) % n]
        ten = ";".join(points[(i + k * 3) % n] for k in range(10))
        paths += ["/route?" + q(**{"from": a, "to": b}), "/route?" + q(**{"from": b, "to": c, "via": a}),
                  "/table?" + q(sources=ten, destinations=ten), "/trip?" + q(stops=";".join([a, b, c])),
                  "/nearest?" + q(at=a), "/places?" + q(q=chr(65 + i % 26)),
                  "/isochrone?" + q(at=a, limits="1")]
    return paths


def run(port, paths, count, clients):
    """Sends count requests from the mix; the statuses seen."""
    connections = [Client(port) for _ in range(clients)]

    def one(k):
        return connections[k].get(paths_for[k].pop())

    statuses = {}
    per = count // clients
    paths_for = [[paths[(k * per + i) % len(paths)] for i in range(per)] for k in range(clients)]
    with concurrent.futures.ThreadPoolExecutor(clients) as pool:
        for status_list in pool.map(lambda k: [one(k) for _ in range(per)], range(clients)):
            for status in status_list:
                statuses[status] = statuses.get(status, 0) + 1
    return statuses


def main():
    tarvo, network = sys.argv[1:3]
    total = int(sys.argv[3]) if len(sys.argv) > 3 else 100000
    clients = int(sys.argv[4]) if len(sys.argv) > 4 else 16
    threads = int(sys.argv[5]) if len(sys.argv) > 5 else 2
    queue = int(sys.argv[6]) if len(sys.argv) > 6 else 16
    process, port = start(tarvo, network, threads, queue)
    try:
        started = resident_kib(process)
        paths = mix(stops(port, 60))
        print(f"| requests | RSS MiB | vs warm-up | statuses |")
        print("|---|---|---|---|")
        print(f"| 0 (started) | {started / 1024:.1f} | | |", flush=True)
        statuses = run(port, paths, WARM_UP, clients)
        warm = resident_kib(process)
        print(f"| {WARM_UP} (warm-up) | {warm / 1024:.1f} | | {statuses} |", flush=True)
        done = WARM_UP
        step = max(total // 5, clients)
        while done < WARM_UP + total:
            statuses = run(port, paths, step, clients)
            done += step
            rss = resident_kib(process)
            print(f"| {done} | {rss / 1024:.1f} | {100.0 * (rss - warm) / warm:+.1f}% | {statuses} |", flush=True)
    finally:
        process.terminate()
        process.wait(timeout=60)


if __name__ == "__main__":
    main()
