#!/usr/bin/env python3
"""Load benchmark of tarvo serve with wrk: throughput and p50/p99 latency of
/route, /table 10x10 and /isochrone, with --threads 1 and 2, for a fixed
time each, and the service's processor time per request (user and system,
from /proc): on a shared machine the latency follows the others' load, the
processor time much less. Not a test: it prints a Markdown table for
docs/benchmarks.md.

Usage: serve_bench.py TARVO NETWORK.NET [SECONDS] [CONNECTIONS] [PROCESSORS]
wrk (Debian's wrk) must be on the PATH.

PROCESSORS, a list for taskset (say 1), runs the service and wrk on those
processors only. On a virtual machine, a virtual processor left idle while
the other works is slow to wake again, by a time that follows the host's
other load: with one connection and the two on different processors, each
answer wakes wrk's processor after it sat idle for the whole answer, and
that wake-up, not the service, is most of the slowest answers' time. On one
processor every wake-up is a switch between threads.
"""
import json
import os
import re
import select
import string
import subprocess
import sys
import urllib.parse
import urllib.request


def start(tarvo, network, threads, pinned):
    process = subprocess.Popen(pinned + [tarvo, "serve", network, "--port", "0", "--threads", str(threads),
                                         "--queue", "256", "--quiet"], stdout=subprocess.PIPE)
    ready, _, _ = select.select([process.stdout], [], [], 120)
    line = process.stdout.readline().decode() if ready else ""
    found = re.search(r"(http://[^/]+/)", line)
    if not found:
        process.kill()
        sys.exit(f"tarvo serve did not start: {line!r}")
    return process, found.group(1).rstrip("/")


def places(base, count):
    """Places on the network, each once, for the stops of the requests."""
    found = {}
    for letter in string.ascii_uppercase:
        try:
            with urllib.request.urlopen(f"{base}/places?q={letter}&limit=100", timeout=30) as answer:
                for place in json.load(answer)["places"]:
                    if place["location"] and not place["offNetwork"]:
                        found.setdefault(place["node"], place)
        except urllib.error.HTTPError:
            continue
    stops = [f"{p['location'][0]},{p['location'][1]}" for p in found.values()]
    if not stops:
        sys.exit("no place lies on the network")
    # A small network repeats its places.
    stops = (stops * count)[:max(count, len(stops))]
    step = len(stops) // count
    return stops[::step][:count]


def processor_seconds(process):
    with open(f"/proc/{process.pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wrk(url, seconds, connections, pinned):
    done = subprocess.run(pinned + ["wrk", f"-t{min(2, connections)}", f"-c{connections}", f"-d{seconds}s", "--latency",
                                    url], capture_output=True, text=True, timeout=seconds + 60)
    out = done.stdout

    def latency(percent):
        match = re.search(rf"^\s+{percent}%\s+([\d.]+)(us|ms|s)", out, re.M)
        value, unit = float(match.group(1)), match.group(2)
        return value / 1000 if unit == "us" else value * 1000 if unit == "s" else value

    errors = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    # Requests wrk gave up on after its 2 s, not counted in its latencies.
    timeouts = re.search(r"Socket errors:.* timeout (\d+)", out)
    return (float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1)), latency(50), latency(99),
            int(errors.group(1)) if errors else 0, int(timeouts.group(1)) if timeouts else 0,
            int(re.search(r"(\d+) requests in", out).group(1)))


def main():
    tarvo, network = sys.argv[1:3]
    seconds = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    connections = int(sys.argv[4]) if len(sys.argv) > 4 else 4
    pinned = ["taskset", "-c", sys.argv[5]] if len(sys.argv) > 5 else []
    print(f"| endpoint | --threads | requests/s | p50 ms | p99 ms | non-200 | timed out | CPU ms/request |")
    print("|---|---|---|---|---|---|---|---|")
    for threads in (1, 2):
        process, base = start(tarvo, network, threads, pinned)
        try:
            stops = places(base, 10)
        finally:
            process.terminate()
            process.wait(timeout=60)
        table = ";".join(stops)
        paths = {
            "/route": "/route?" + urllib.parse.urlencode({"from": stops[0], "to": stops[-1]}, safe=",;"),
            "/table 10x10": "/table?" + urllib.parse.urlencode({"sources": table, "destinations": table},
                                                               safe=",;"),
            "/isochrone 10 min": "/isochrone?" + urllib.parse.urlencode({"at": stops[0], "limits": 10},
                                                                         safe=",;"),
        }
        for name, path in paths.items():
            # A service of its own for each row: with many connections, the
            # requests of the last row still queued when wrk left would
            # otherwise fill this row's queue.
            process, base = start(tarvo, network, threads, pinned)
            try:
                before = processor_seconds(process)
                rate, p50, p99, errors, timeouts, count = wrk(base + path, seconds, connections, pinned)
                cpu = (processor_seconds(process) - before) * 1000 / max(count, 1)
                print(f"| {name} | {threads} | {rate:.0f} | {p50:.2f} | {p99:.2f} | {errors} | {timeouts} "
                      f"| {cpu:.2f} |",
                      flush=True)
            finally:
                process.terminate()
                process.wait(timeout=60)


if __name__ == "__main__":
    main()
