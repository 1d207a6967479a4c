#!/usr/bin/env python3
"""Two tarvo serve replicas behind haproxy, as docs/haproxy.cfg sets them
up (its ports replaced by free ones): 16 clients ask a mix of requests
through haproxy for SECONDS while one replica is killed with SIGKILL and
started again on its port. Every request must be answered 200 with the
answer a replica gives alone (none lost beyond haproxy's retry), the
killed replica must have taken requests before, the other answer while it
is down, the restarted one take requests again, and both must exit 0
after SIGTERM.

Usage: replicas_check.py TARVO NETWORK CASES CONFIG [SECONDS [TARVO_BUILD]]
CASES names the places and points of serve_check.py (sample or andorra);
a NETWORK ending in .osm.pbf is built first with TARVO_BUILD. SECONDS of
load, 12 unless given. Exit status 0 when every check holds, 77 when
haproxy or the network is not there. Every wait is bounded.
"""
import http.client
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

from serve_check import CASES, Client, Service, fail, failures, mixed_paths, on_network

CLIENTS = 16
# How long haproxy may take to find a replica up after it listens: a few
# of the configuration's checks, 0.5 s apart.
UP_SECONDS = 10
EXIT_SECONDS = 30
# Ports of docs/haproxy.cfg: the front end's, then the replicas'.
CONFIG_PORTS = (8080, 5001, 5002)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def client_requests(service):
    """Requests of the service's own access log (one line each, after its
    answer) other than haproxy's checks of /health."""
    return sum(1 for line in list(service.errors) if line.startswith("GET /") and not line.startswith("GET /health "))


def status_of(port, path):
    """The status of one request on a connection of its own, None when no
    answer came."""
    try:
        return Client(port).get(path)[0]
    except (http.client.HTTPException, OSError):
        return None


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


class Proxy:
    """haproxy in the foreground on the configuration given, with the ports
    of docs/haproxy.cfg replaced by those given."""

    def __init__(self, template, folder, ports):
        with open(template, encoding="utf-8") as f:
            text = f.read()
        for old, new in zip(CONFIG_PORTS, ports):
            text, count = re.subn(rf"(?m)^(\s*(?:bind|server\s+\S+)\s+127\.0\.0\.1:){old}\b", rf"\g<1>{new}", text)
            if count != 1:
                raise RuntimeError(f"{template}: no one bind or server line on port {old}")
        self.config = os.path.join(folder, "haproxy.cfg")
        with open(self.config, "w", encoding="utf-8") as f:
            f.write(text)
        checked = subprocess.run(["haproxy", "-c", "-q", "-f", self.config], capture_output=True, timeout=30)
        if checked.returncode != 0:
            raise RuntimeError(f"haproxy refuses {template}: {checked.stderr.decode()}")
        self.port = ports[0]
        self.process = subprocess.Popen(["haproxy", "-db", "-f", self.config], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=EXIT_SECONDS)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        return self.process.stderr.read().decode("utf-8", "replace")


def run_load(proxy_port, paths, alone, stop):
    """CLIENTS threads asking paths in turn through the proxy until stop is
    set: (answers counted, faults)."""
    counted = [0] * CLIENTS
    faults = []

    def client(k):
        connection = Client(proxy_port)
        i = k
        while not stop.is_set():
            path = paths[i % len(paths)]
            i += 1
            try:
                status, _, body = connection.get(path)
            except (http.client.HTTPException, OSError) as e:
                faults.append(f"{path}: no answer through haproxy: {e!r}")
                continue
            if status != 200:
                faults.append(f"{path}: status {status} through haproxy: {body[:120]!r}")
            elif body != alone[path]:
                faults.append(f"{path}: through haproxy an answer unlike a replica's alone")
            counted[k] += 1

    threads = [threading.Thread(target=client, args=(k,), daemon=True) for k in range(CLIENTS)]
    for thread in threads:
        thread.start()
    return threads, counted, faults


def check(tarvo, network, case, template, seconds):
    paths = mixed_paths(case)
    ports = (free_port(), free_port(), free_port())
    replicas = [Service(tarvo, network, "--threads", "2", "--queue", "16", port=port) for port in ports[1:]]
    proxy = None
    stop = threading.Event()
    threads = []
    try:
        alone = {}
        for path in paths:
            answers = [Client(replica.port).get(path) for replica in replicas]
            if any(status != 200 for status, _, _ in answers) or answers[0][2] != answers[1][2]:
                fail(f"{path}: the replicas alone answer {[a[0] for a in answers]}, or unlike each other")
            alone[path] = answers[0][2]
        with tempfile.TemporaryDirectory() as folder:
            proxy = Proxy(template, folder, ports)
            if not wait_for(lambda: all(any(line.startswith("GET /health 200 ") for line in list(r.errors))
                                        for r in replicas), UP_SECONDS):
                fail("haproxy did not check /health on both replicas")
                return 1
            if not wait_for(lambda: status_of(proxy.port, "/health") == 200, UP_SECONDS):
                fail("haproxy does not answer /health")
                return 1

            started = time.monotonic()
            threads, counted, faults = run_load(proxy.port, paths, alone, stop)
            time.sleep(seconds / 4)
            killed = replicas[1]
            before_kill = client_requests(killed)
            killed.process.kill()
            killed.process.wait(timeout=EXIT_SECONDS)
            at_kill = sum(counted)
            # Down for two of haproxy's checks and more: every request in
            # that time goes to the one left.
            time.sleep(max(1.5, seconds / 6))
            at_restart = sum(counted)
            replicas[1] = Service(tarvo, network, "--threads", "2", "--queue", "16", port=ports[2])
            back = wait_for(lambda: client_requests(replicas[1]) > 0, UP_SECONDS)
            back_after = time.monotonic() - started
            time.sleep(max(0.0, started + seconds - time.monotonic()))
            stop.set()
            for thread in threads:
                thread.join(EXIT_SECONDS)
            if any(thread.is_alive() for thread in threads):
                fail("a client still waits for an answer through haproxy")
            for fault in faults[:5]:
                fail(fault)
            if len(faults) > 5:
                fail(f"... {len(faults)} faults in all")
            if before_kill == 0:
                fail("the replica killed had taken no client's request before")
            if at_restart == at_kill:
                fail("no request was answered while a replica was down")
            if not back:
                fail(f"the restarted replica took no request within {UP_SECONDS} s")
            print(f"{CLIENTS} clients for {seconds:.0f} s through haproxy: {sum(counted)} answers, "
                  f"{len(faults)} faults; replica 2 killed after {before_kill} of its requests, "
                  f"{at_restart - at_kill} answered while it was down, back after {back_after:.1f} s "
                  f"with {client_requests(replicas[1])} taken since")
    finally:
        stop.set()
        for thread in threads:
            thread.join(EXIT_SECONDS)
        if proxy is not None:
            said = proxy.stop()
            if failures and said:
                print(f"haproxy said: {said[-2000:]}", file=sys.stderr)
        for k, replica in enumerate(replicas):
            status = replica.stop()
            if status != 0:
                fail(f"replica {k + 1}: exit status {status} after SIGTERM")
    print(f"{len(failures)} failures")
    return 1 if failures else 0


def main():
    tarvo, network, case_name, template = sys.argv[1:5]
    seconds = float(sys.argv[5]) if len(sys.argv) > 5 else 12.0
    builder = sys.argv[6] if len(sys.argv) > 6 else None
    if shutil.which("haproxy") is None:
        print("haproxy is not installed (Debian's haproxy)", file=sys.stderr)
        return 77
    return on_network(network, builder, lambda net: check(tarvo, net, CASES[case_name], template, seconds))


if __name__ == "__main__":
    sys.exit(main())
