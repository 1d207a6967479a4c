#!/usr/bin/env python3
"""Runs tarvo serve with several numbers of engines, as a client uses it:
started on a free port, spoken to over HTTP, stopped by a signal. With each
number the service starts, every request of the mix gets the answer that a
service with one engine gives, and a burst of clients sending the mix at
once gets those answers or a 503 with Retry-After; SIGTERM then stops it
with status 0. A service built with ThreadSanitizer (TSAN_OPTIONS with
halt_on_error=1) that finds a race exits at once with another status, and
its report on standard error fails the check too.

Usage: serve_engines_check.py TARVO NETWORK ENGINES CLIENTS REQUESTS
ENGINES is a comma-separated list of engine counts; CLIENTS clients each
send REQUESTS requests of the mix over a keep-alive connection. The places
asked for are those of the sample network. Every wait is bounded.
"""
import concurrent.futures
import http.client
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_check import CASES, Client, Service, answer_fault, mixed_paths  # noqa: E402

failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text, file=sys.stderr)


def race_reports(service):
    return [line for line in service.errors if "ThreadSanitizer" in line]


def burst(service, paths, alone, clients, requests):
    """clients keep-alive clients each send requests requests of the mix;
    the statuses counted."""
    def client(k):
        connection = Client(service.port)
        statuses = {}
        for i in range(requests):
            path = paths[(k + i) % len(paths)]
            try:
                status, headers, body = connection.get(path)
            except (http.client.HTTPException, OSError) as e:
                return statuses, f"{path}: no answer in the burst: {e!r}"
            fault = answer_fault(path, status, headers, body, alone)
            if fault:
                return statuses, fault
            statuses[status] = statuses.get(status, 0) + 1
        return statuses, None

    totals = {}
    with concurrent.futures.ThreadPoolExecutor(clients) as pool:
        for statuses, fault in pool.map(client, range(clients)):
            if fault:
                fail(fault)
            for status, n in statuses.items():
                totals[status] = totals.get(status, 0) + n
    return totals


def check_engines(tarvo, network, engines, alone, clients, requests):
    paths = list(alone)
    started = time.monotonic()
    try:
        service = Service(tarvo, network, "--threads", str(engines), "--quiet")
    except RuntimeError as e:
        fail(f"--threads {engines}: {e}")
        return
    try:
        for path in paths:
            status, _, value = service.get(path)
            if status != 200 or value != alone[path]:
                fail(f"--threads {engines}: {path}: status {status}, differs from one engine's answer")
        totals = burst(service, paths, alone, clients, requests)
        if sum(totals.values()) != clients * requests or not totals.get(200):
            fail(f"--threads {engines}: {clients} clients of {requests} requests got {totals}")
    finally:
        status = service.stop()
    if status != 0:
        fail(f"--threads {engines}: exit status {status} after SIGTERM")
    for line in race_reports(service)[:5]:
        fail(f"--threads {engines}: {line.strip()}")
    print(f"--threads {engines}: {totals}, {time.monotonic() - started:.1f} s")


def main():
    if len(sys.argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    tarvo, network, engine_list, clients, requests = sys.argv[1:]
    paths = mixed_paths(CASES["sample"])
    reference = Service(tarvo, network, "--threads", "1", "--quiet")
    try:
        alone = {path: reference.get(path)[2] for path in paths}
    finally:
        reference.stop()
    for engines in (int(n) for n in engine_list.split(",")):
        check_engines(tarvo, network, engines, alone, int(clients), int(requests))
    print(f"{len(failures)} failed" if failures else "every check holds")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
