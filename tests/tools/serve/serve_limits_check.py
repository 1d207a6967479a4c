#!/usr/bin/env python3
"""Runs tarvo serve against slow, hostile and crowding clients as they would
come over a network: started on a free port, spoken to over real sockets,
stopped by a signal. Every load is bounded in count and in time.

Usage: serve_limits_check.py TARVO NETWORK PART [SECONDS]
PART is one of:
  malformed    a table of malformed and smuggling requests: each a 4xx with
               a JSON error or a close, never a 200, never a second answer;
               Connection: close and pipelining honoured
  memory       3 clients sending huge request lines and 3 sending 10,000
               header fields: each refused or closed, the service's memory
               within 20 MB of its idle size during and after
  slowloris    200 connections sending a byte a second for SECONDS (14 by
               default; 30 for the full run) while a client asks /route
               every 100 ms: every one of its requests answered, the slow
               connections closed at the read deadline
  connections  more connections than --max-connections: the one beyond is
               refused at once, and served again once others close; idle
               connections closed at the idle deadline
  slowreader   a client pipelining requests and reading no answer: closed
               at the write deadline
  crowd        256 keep-alive clients for SECONDS (3 by default): each
               answer a 200 equal to the answer alone or a 503 with
               Retry-After; then SIGTERM at that load: every request sent
               before it answered, exit 0
  startup      a second service on a busy port exits 1 before its first
               line; --threads 1, 4, 16 and 64 start and answer
NETWORK is a network definition file (the sample network).
Exit status 0 when every check holds, 1 otherwise.
"""
import concurrent.futures
import json
import os
import re
import select
import signal
import socket
import subprocess
import sys
import threading
import time

from serve_check import Service, resident_kib

START_SECONDS = 60
ANSWER_SECONDS = 30
EXIT_SECONDS = 40
# The service's documented limits, as a client meets them.
HEAD_BYTES = 64 * 1024
READ_DEADLINE = 10.0
IDLE_DEADLINE = 2.0

ROUTE = "/route?from=place:Aldmoor&to=place:Eastholt"
MIX = [
    ROUTE,
    "/table?sources=place:Aldmoor;place:Fellgate&destinations=place:Eastholt;place:Dunmere",
    "/places?q=Br",
    "/nearest?at=20.0201,10.0422",
    "/health",
]

failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text, file=sys.stderr)


def request(path, *fields):
    return ("GET " + path + " HTTP/1.1\r\nHost: localhost\r\n" + "".join(f + "\r\n" for f in fields) +
            "\r\n").encode()


def split_answers(data):
    """The answers in what a connection received: (status, fields, body)
    each, and the bytes left that make no whole answer."""
    answers = []
    while True:
        end = data.find(b"\r\n\r\n")
        if end < 0:
            return answers, data
        head = data[:end].decode("latin-1").split("\r\n")
        found = re.match(r"HTTP/1\.[01] (\d{3}) ", head[0] + " ")
        if not found:
            return answers, data
        fields = {}
        for line in head[1:]:
            name, _, value = line.partition(":")
            fields[name.strip().lower()] = value.strip()
        length = int(fields.get("content-length", "0"))
        if len(data) < end + 4 + length:
            return answers, data
        answers.append((int(found.group(1)), fields, data[end + 4:end + 4 + length]))
        data = data[end + 4 + length:]


def exchange(port, data, wait=IDLE_DEADLINE + 2):
    """Sends data on a new connection and reads until the service closes it
    or wait seconds pass: (answers, closed)."""
    received = b""
    closed = False
    with socket.create_connection(("127.0.0.1", port), timeout=ANSWER_SECONDS) as connection:
        try:
            connection.sendall(data)
        except OSError:
            pass
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            ready, _, _ = select.select([connection], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                break
            try:
                part = connection.recv(65536)
            except OSError:
                closed = True
                break
            if not part:
                closed = True
                break
            received += part
    return split_answers(received)[0], closed


def json_error(body):
    try:
        error = json.loads(body).get("error", {})
    except (ValueError, AttributeError):
        return None
    return error.get("code") if error.get("message") else None


# Each request the service must refuse: its bytes, and the status it must
# answer (None: any 4xx, or closing without an answer).
SMUGGLED = b"GET /health HTTP/1.1\r\nHost: localhost\r\n\r\n"
MALFORMED = [
    ("two different Content-Lengths",
     b"GET /health HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello!", 400),
    ("two equal Content-Lengths", b"GET /health HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: 0\r\n\r\n",
     400),
    ("a Content-Length list", b"GET /health HTTP/1.1\r\nHost: x\r\nContent-Length: 0, 0\r\n\r\n", 400),
    ("a signed Content-Length", b"GET /health HTTP/1.1\r\nHost: x\r\nContent-Length: +0\r\n\r\n", 400),
    ("a negative Content-Length", b"GET /health HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", 400),
    ("an absurd Content-Length",
     b"GET /health HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999999999999999\r\n\r\n", 400),
    ("a GET whose body is a request",
     b"GET /health HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % len(SMUGGLED) + SMUGGLED, 400),
    ("a GET whose body holds a request at byte 4096",
     b"GET /health HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % (4096 + len(SMUGGLED)) + b"a" * 4096 + SMUGGLED,
     400),
    ("a chunked GET with a request in its chunk",
     b"GET /health HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n%x\r\n" % len(SMUGGLED) + SMUGGLED +
     b"\r\n0\r\n\r\n", 400),
    ("Transfer-Encoding and Content-Length",
     b"GET /health HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400),
    ("Content-Length after Transfer-Encoding",
     b"GET /health HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nContent-Length: 4\r\n\r\n0\r\n\r\n", 400),
    ("Transfer-Encoding identity", b"GET /health HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: identity\r\n\r\n", 400),
    ("Transfer-Encoding chunked twice",
     b"GET /health HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked, chunked\r\n\r\n0\r\n\r\n", 400),
    ("a space before a field's colon",
     b"GET /health HTTP/1.1\r\nHost: x\r\nTransfer-Encoding : chunked\r\n\r\n0\r\n\r\n", 400),
    ("a folded field", b"GET /health HTTP/1.1\r\nHost: x\r\nX-Note: a\r\n b\r\n\r\n", 400),
    ("a folded Transfer-Encoding",
     b"GET /health HTTP/1.1\r\nHost: x\r\nTransfer-Encoding:\r\n chunked\r\n\r\n0\r\n\r\n", 400),
    ("Expect 100-continue with a body",
     b"GET /health HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 10\r\n\r\n", 400),
    ("no Host in HTTP/1.1", b"GET /health HTTP/1.1\r\n\r\n", 400),
    ("two Hosts", b"GET /health HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n", 400),
    ("a NUL in a field's value", b"GET /health HTTP/1.1\r\nHost: x\r\nX-Note: a\x00b\r\n\r\n", 400),
    ("a NUL in the target", b"GET /hea\x00lth HTTP/1.1\r\nHost: x\r\n\r\n", 400),
    ("a control byte in a value", b"GET /health HTTP/1.1\r\nHost: x\r\nX-Note: a\x01b\r\n\r\n", 400),
    ("DEL in a field's name", b"GET /health HTTP/1.1\r\nHost: x\r\nX-No\x7fte: a\r\n\r\n", 400),
    ("a field without a colon", b"GET /health HTTP/1.1\r\nHost x\r\n\r\n", 400),
    ("a space in a field's name", b"GET /health HTTP/1.1\r\nHo st: x\r\n\r\n", 400),
    ("bare line feeds", b"GET /health HTTP/1.1\nHost: x\n\n", None),
    ("a bare carriage return", b"GET /health HTTP/1.1\rHost: x\r\n\r\n", None),
    ("HTTP/0.9", b"GET /health\r\n\r\n", None),
    ("an HTTP/2 preface", b"PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", None),
    ("HTTP/1.2", b"GET /health HTTP/1.2\r\nHost: x\r\n\r\n", 400),
    ("HTTP/3.0", b"GET /health HTTP/3.0\r\nHost: x\r\n\r\n", 400),
    ("a word after the version", b"GET /health HTTP/1.1 please\r\nHost: x\r\n\r\n", 400),
    ("a space in the target", b"GET /hea lth HTTP/1.1\r\nHost: x\r\n\r\n", 400),
    ("an absolute target", b"GET http://localhost/health HTTP/1.1\r\nHost: x\r\n\r\n", 400),
    ("an asterisk target", b"GET * HTTP/1.1\r\nHost: x\r\n\r\n", 400),
    ("a POST with a request in its body",
     b"POST /health HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n" % len(SMUGGLED) + SMUGGLED, 405),
    ("a POST", b"POST /health HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405),
    ("an unknown method", b"BREW /health HTTP/1.1\r\nHost: x\r\n\r\n", 405),
    ("a TLS hello", b"\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03" + b"\x00" * 40 + b"\r\n\r\n", None),
    ("an empty head", b"\r\n\r\n", None),
    ("%00 in the query", request("/places?q=Br%00ack"), 400),
    ("%00 in the path", request("/health%00"), 400),
    ("a % without two hexadecimal digits", request("/places?q=%G1"), 400),
    ("a % at the end", request("/places?q=Br%4"), 400),
    ("%0A in a parameter", request("/places?q=Br%0AHost:%20y"), 400),
    ("overlong UTF-8 for a slash", request("/places?q=%C0%AF"), 404),
    ("overlong UTF-8 dots in a place", request("/route?from=place:%C0%AE%C0%AE&to=place:Eastholt"), 400),
    ("a path climbing out of the files", request("/leaflet/../../../etc/passwd"), 404),
    ("an encoded path climbing out", request("/leaflet/%2e%2e/%2e%2e/%2e%2e/etc/passwd"), 404),
    ("a request line past the limit", request("/route?from=" + "1" * HEAD_BYTES), 414),
    ("header fields past the limit", request("/health", "X-Note: " + "a" * HEAD_BYTES), 431),
    ("10,000 header fields", request("/health", *[f"X-{i}: {i}" for i in range(10000)]), 431),
]


def check_malformed(tarvo, network):
    service = Service(tarvo, network, "--quiet")
    try:
        def one(case):
            name, data, status = case
            answers, closed = exchange(service.port, data)
            if len(answers) > 1:
                return f"{name}: {len(answers)} answers, statuses {[a[0] for a in answers]}"
            if not answers:
                return None if closed and status is None else f"{name}: no answer (closed: {closed})"
            got, _, body = answers[0]
            if not 400 <= got < 500 or (status is not None and got != status):
                return f"{name}: status {got}, expected {status or '4xx'}: {body[:100]!r}"
            if json_error(body) is None:
                return f"{name}: the {got} is not a JSON error: {body[:100]!r}"
            return None

        with concurrent.futures.ThreadPoolExecutor(16) as clients:
            for fault in clients.map(one, MALFORMED):
                if fault:
                    fail(fault)

        # Connection: close and HTTP/1.0 are honoured, pipelining is not
        # broken: the answers follow the requests one for one.
        honoured = [
            ("Connection: close before a second request",
             request("/health", "Connection: close") + request("/health"), 1),
            ("HTTP/1.0 without keep-alive", b"GET /health HTTP/1.0\r\n\r\n" + b"GET /health HTTP/1.0\r\n\r\n", 1),
            ("three pipelined requests, the last closing",
             request("/health") + request(ROUTE) + request("/health", "Connection: close"), 3),
        ]
        for name, data, count in honoured:
            answers, closed = exchange(service.port, data)
            if [a[0] for a in answers] != [200] * count or not closed:
                fail(f"{name}: statuses {[a[0] for a in answers]}, closed {closed}; expected {count} × 200, closed")

        # A HEAD is answered as the GET without the body, so that the next
        # answer follows its head at once.
        head = b"HEAD /health HTTP/1.1\r\nHost: x\r\n\r\n" + request("/health", "Connection: close")
        with socket.create_connection(("127.0.0.1", service.port), timeout=ANSWER_SECONDS) as connection:
            connection.sendall(head)
            received = b""
            while part := connection.recv(65536):
                received += part
        first, _, rest = received.partition(b"\r\n\r\n")
        answers, left = split_answers(rest)
        length = re.search(rb"content-length: (\d+)", first, re.I)
        if not first.startswith(b"HTTP/1.1 200") or [a[0] for a in answers] != [200] or left or \
                not length or int(length.group(1)) != len(answers[0][2]):
            fail(f"HEAD then GET: {received[:300]!r}")

        # The service still answers after all of it.
        answers, _ = exchange(service.port, request("/health", "Connection: close"))
        if [a[0] for a in answers] != [200]:
            fail(f"after the malformed requests /health got {[a[0] for a in answers]}")
    finally:
        if service.stop(seconds=EXIT_SECONDS) != 0:
            fail("the service did not exit with 0 after SIGTERM")
    print(f"malformed: {len(MALFORMED)} refusals checked")


# Bytes each flooding client sends at most; the service refuses far sooner.
FLOOD_LINE_BYTES = 150 * 1024 * 1024
FLOOD_FIELDS = 10000
# How far the service's memory may rise over its idle size (KiB).
FLOOD_GROWTH_KIB = 20 * 1024


def flood(port, head, body_parts):
    """Sends head, then the parts until the service stops taking them; the
    status it answered, or None when it closed without one."""
    with socket.create_connection(("127.0.0.1", port), timeout=ANSWER_SECONDS) as connection:
        try:
            connection.sendall(head)
            for part in body_parts:
                connection.sendall(part)
        except OSError:
            pass
        try:
            received = b""
            while True:
                part = connection.recv(65536)
                if not part:
                    break
                received += part
        except OSError:
            pass
    answers, _ = split_answers(received)
    return answers[0][0] if answers else None


def check_memory(tarvo, network):
    service = Service(tarvo, network, "--quiet")
    try:
        exchange(service.port, request(ROUTE, "Connection: close"))
        idle = resident_kib(service.process)
        chunk = b"a" * (1024 * 1024)
        line = (b"GET /route?from=", [chunk] * (FLOOD_LINE_BYTES // len(chunk)))
        fields = (b"GET /health HTTP/1.1\r\nHost: x\r\n",
                  [b"".join(b"X-Field-%d: %d\r\n" % (i, i) for i in range(k, k + 1000))
                   for k in range(0, FLOOD_FIELDS, 1000)] + [b"\r\n"])
        largest = idle
        with concurrent.futures.ThreadPoolExecutor(6) as clients:
            floods = [clients.submit(flood, service.port, *line) for _ in range(3)]
            floods += [clients.submit(flood, service.port, *fields) for _ in range(3)]
            while not all(f.done() for f in floods):
                largest = max(largest, resident_kib(service.process))
                time.sleep(0.01)
            statuses = [f.result() for f in floods]
        time.sleep(0.5)
        after = resident_kib(service.process)
        for kind, status in zip(["line"] * 3 + ["fields"] * 3, statuses):
            if status is not None and not 400 <= status < 500:
                fail(f"a flood of a request {kind} got {status}")
        # The sanitizers' allocator holds freed memory back on purpose (to
        # catch its use after free), so memory is judged only without them.
        if (largest - idle > FLOOD_GROWTH_KIB or after - idle > FLOOD_GROWTH_KIB) and \
                not os.environ.get("TARVO_SANITIZED"):
            fail(f"the floods took the service from {idle} KiB to {largest} KiB, {after} KiB after")
        answers, _ = exchange(service.port, request(ROUTE, "Connection: close"))
        if [a[0] for a in answers] != [200]:
            fail(f"after the floods /route got {[a[0] for a in answers]}")
        print(f"memory: idle {idle} KiB, at most {largest} KiB during the floods, {after} KiB after; "
              f"answers {statuses}")
    finally:
        if service.stop(seconds=EXIT_SECONDS) != 0:
            fail("the service did not exit with 0 after SIGTERM")


SLOW_CONNECTIONS = 200


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * p))] if ordered else float("nan")


class KeptClient:
    """One keep-alive connection, opened again when the service closes it
    (as an answer with Connection: close says it will)."""

    def __init__(self, port):
        self.port = port
        self.connection = None
        self.left = b""
        self.sent = None  # when the last request was sent, once it was

    def close(self):
        if self.connection:
            self.connection.close()
        self.connection = None
        self.left = b""

    def ask(self, path):
        """(status, fields, body, when the request was sent); raises
        ConnectionError when the service closed without an answer."""
        self.sent = None
        if self.connection is None:
            self.connection = socket.create_connection(("127.0.0.1", self.port), timeout=ANSWER_SECONDS)
        try:
            self.connection.sendall(request(path))
            sent = self.sent = time.monotonic()
            while True:
                answers, self.left = split_answers(self.left)
                if answers:
                    status, fields, body = answers[0]
                    if fields.get("connection", "").lower() == "close":
                        self.close()
                    return status, fields, body, sent
                part = self.connection.recv(65536)
                if not part:
                    raise ConnectionError("closed without an answer")
                self.left += part
        except OSError:
            self.close()
            raise


def check_slowloris(tarvo, network, seconds):
    service = Service(tarvo, network, "--quiet", "--threads", "1")
    try:
        client = KeptClient(service.port)
        idle = []
        for _ in range(50):
            started = time.monotonic()
            client.ask(ROUTE)
            idle.append(time.monotonic() - started)
        client.close()

        def slow_connection():
            connection = socket.create_connection(("127.0.0.1", service.port), timeout=ANSWER_SECONDS)
            connection.setblocking(False)
            return connection

        # Each slow connection sends the next byte of a request every
        # second; one the service closes is opened again, as an attacker
        # would, so that 200 stay open for the whole run.
        slow = [slow_connection() for _ in range(SLOW_CONNECTIONS)]
        first_byte = [None] * SLOW_CONNECTIONS
        closed_after = []
        text = request(ROUTE)
        normal = {"answered": 0, "faults": [], "times": []}
        done = threading.Event()

        def normal_client():
            kept = KeptClient(service.port)
            while not done.is_set():
                started = time.monotonic()
                try:
                    status, _, _, _ = kept.ask(ROUTE)
                except OSError as e:
                    normal["faults"].append(repr(e))
                    continue
                normal["times"].append(time.monotonic() - started)
                if status != 200:
                    normal["faults"].append(f"status {status}")
                normal["answered"] += 1
                time.sleep(max(0.0, 0.1 - (time.monotonic() - started)))
            kept.close()

        asking = threading.Thread(target=normal_client)
        asking.start()
        begun = time.monotonic()
        tick = 0
        while time.monotonic() - begun < seconds:
            for k, connection in enumerate(slow):
                now = time.monotonic()
                try:
                    gone = connection.recv(1) == b""
                except BlockingIOError:
                    gone = False
                except OSError:
                    gone = True
                if not gone:
                    try:
                        connection.send(text[tick % len(text):tick % len(text) + 1])
                        if first_byte[k] is None:
                            first_byte[k] = now
                        continue
                    except OSError:
                        pass
                closed_after.append(now - (first_byte[k] or now))
                connection.close()
                slow[k] = slow_connection()
                first_byte[k] = None
            tick += 1
            time.sleep(max(0.0, begun + tick - time.monotonic()))
        done.set()
        asking.join(ANSWER_SECONDS)
        for connection in slow:
            connection.close()

        expected = int(seconds / 0.1) // 2
        if normal["faults"] or normal["answered"] < expected:
            fail(f"slowloris: the normal client got {normal['answered']} answers (at least {expected} expected), "
                 f"faults {normal['faults'][:3]}")
        # Checked once a second: a connection closed at the deadline is seen
        # closed up to a second later.
        late = [t for t in closed_after if not READ_DEADLINE - 1 <= t <= READ_DEADLINE + 2]
        if (seconds > READ_DEADLINE + 3 and len(closed_after) < SLOW_CONNECTIONS) or late:
            fail(f"slowloris: {len(closed_after)} slow connections closed, "
                 f"{len(late)} not at the read deadline: {sorted(late)[:5]}")
        print(f"slowloris: {SLOW_CONNECTIONS} slow connections for {seconds} s, {len(closed_after)} closed after "
              f"{min(closed_after, default=0):.1f} to {max(closed_after, default=0):.1f} s; "
              f"/route alone p50 {percentile(idle, 0.5) * 1000:.2f} ms p99 {percentile(idle, 0.99) * 1000:.2f} ms, "
              f"beside them {normal['answered']} answers p50 {percentile(normal['times'], 0.5) * 1000:.2f} ms "
              f"p99 {percentile(normal['times'], 0.99) * 1000:.2f} ms")
    finally:
        if service.stop(seconds=EXIT_SECONDS) != 0:
            fail("the service did not exit with 0 after SIGTERM")


def check_connections(tarvo, network):
    most = 20
    service = Service(tarvo, network, "--quiet", "--max-connections", str(most))
    try:
        # Connections with a request half sent stay open until the read
        # deadline; the service counts them all.
        held = []
        for _ in range(most):
            connection = socket.create_connection(("127.0.0.1", service.port), timeout=ANSWER_SECONDS)
            connection.sendall(b"GET /health HTTP/1.1\r\n")
            held.append(connection)
        time.sleep(0.3)
        started = time.monotonic()
        answers, closed = exchange(service.port, request("/health"), wait=5)
        took = time.monotonic() - started
        if answers and (answers[0][0] != 503 or "retry-after" not in answers[0][1] or
                        json_error(answers[0][2]) != "Busy"):
            fail(f"a connection beyond the limit got {answers[0][0]} {answers[0][1]}")
        if not closed or len(answers) > 1 or took > 2:
            fail(f"a connection beyond the limit: {len(answers)} answers, closed {closed} after {took:.1f} s")
        for connection in held:
            connection.sendall(b"Host: x\r\nConnection: close\r\n\r\n")
            answer = b""
            while True:
                part = connection.recv(65536)
                if not part:
                    break
                answer += part
            connection.close()
            if [a[0] for a in split_answers(answer)[0]] != [200]:
                fail(f"a connection within the limit got {answer[:60]!r}")
                break
        answers, _ = exchange(service.port, request("/health", "Connection: close"))
        if [a[0] for a in answers] != [200]:
            fail(f"once the connections closed, /health got {[a[0] for a in answers]}")

        def idle_close(first):
            """Seconds until the service closes a connection left idle,
            new or after one answer."""
            with socket.create_connection(("127.0.0.1", service.port), timeout=IDLE_DEADLINE + 5) as connection:
                received = b""
                if first:
                    connection.sendall(first)
                    while not split_answers(received)[0]:
                        part = connection.recv(65536)
                        if not part:
                            return 0.0, b"closed before its answer"
                        received += part
                started = time.monotonic()
                try:
                    left = connection.recv(65536)
                except OSError:
                    left = b""
                return time.monotonic() - started, left

        with concurrent.futures.ThreadPoolExecutor(2) as clients:
            for kind, (after, left) in zip(["a new connection", "a kept-alive connection"],
                                           clients.map(idle_close, [None, request("/health")])):
                if left or not IDLE_DEADLINE - 0.5 <= after <= IDLE_DEADLINE + 1.5:
                    fail(f"{kind} left idle: closed after {after:.1f} s, sent {left[:60]!r}")
        print(f"connections: the one beyond {most} refused in {took * 1000:.0f} ms")
    finally:
        if service.stop(seconds=EXIT_SECONDS) != 0:
            fail("the service did not exit with 0 after SIGTERM")


WRITE_DEADLINE = 10.0
# A route over 23 stops on the way: an answer of some 24 KB.
LONG_ROUTE = ROUTE + "&via=" + ";".join((["place:Fellgate", "place:Dunmere", "place:Aldmoor", "place:Eastholt"] *
                                         6)[:23])
PIPELINED = 999


def check_slow_reader(tarvo, network):
    """A client that sends many requests and reads none of the answers is
    closed at the write deadline, holding no more than one answer in the
    service; the service answers others meanwhile."""
    service = Service(tarvo, network, "--quiet")
    try:
        connection = socket.socket()
        connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        connection.connect(("127.0.0.1", service.port))
        connection.setblocking(False)
        data = request(LONG_ROUTE) * PIPELINED
        sent = 0
        started = time.monotonic()
        # Sent as far as the service reads them, never read back.
        while time.monotonic() - started < WRITE_DEADLINE + 4:
            try:
                if sent < len(data):
                    sent += connection.send(data[sent:sent + 65536])
            except BlockingIOError:
                pass
            except OSError:
                break
            time.sleep(0.05)
        answers, _ = exchange(service.port, request("/health", "Connection: close"))
        if [a[0] for a in answers] != [200]:
            fail(f"beside a client that reads nothing, /health got {[a[0] for a in answers]}")
        connection.setblocking(True)
        connection.settimeout(5)
        received = b""
        closed = False
        try:
            while True:
                part = connection.recv(1 << 20)
                if not part:
                    closed = True
                    break
                received += part
        except socket.timeout:
            pass
        except OSError:
            closed = True
        connection.close()
        answers, _ = split_answers(received)
        if not closed or len(answers) >= PIPELINED:
            fail(f"a client reading nothing: closed {closed} after {len(answers)} answers of {PIPELINED}")
        print(f"slow reader: closed after {len(answers)} answers of {PIPELINED} ({len(received)} bytes), "
              f"{sent} bytes of requests taken")
    finally:
        if service.stop(seconds=EXIT_SECONDS) != 0:
            fail("the service did not exit with 0 after SIGTERM")


CROWD = 256


def check_crowd(tarvo, network, seconds):
    service = Service(tarvo, network, "--quiet", "--threads", "4", "--queue", "64")
    try:
        alone = {}
        for path in MIX:
            status, _, body, _ = KeptClient(service.port).ask(path)
            alone[path] = json.loads(body)
        signalled = {"at": None}
        faults = []
        counts = {}
        answered_after = []
        lock = threading.Lock()
        start = threading.Barrier(CROWD + 1)
        deadline = time.monotonic() + seconds + EXIT_SECONDS

        def fault_of(path, status, fields, body):
            try:
                value = json.loads(body)
            except ValueError:
                return f"{path}: {status}, not JSON"
            if status == 200:
                return None if value == alone[path] else f"{path}: a 200 unlike the answer alone"
            if status == 503:
                ok = "retry-after" in fields and value.get("error", {}).get("code") == "Busy"
                return None if ok else f"{path}: a 503 without Retry-After or Busy"
            return f"{path}: status {status}"

        def client(k):
            kept = KeptClient(service.port)
            start.wait()
            i = k
            while time.monotonic() < deadline:
                path = MIX[i % len(MIX)]
                i += 1
                try:
                    status, fields, body, sent = kept.ask(path)
                except OSError as e:
                    # Refused, or closed with a request in it: only once the
                    # service stops, and only for a request sent after the
                    # signal.
                    at = signalled["at"]
                    if at is None or (kept.sent is not None and kept.sent < at):
                        with lock:
                            faults.append(f"{path}: no answer to a request sent before SIGTERM: {e!r}")
                    return
                fault = fault_of(path, status, fields, body)
                with lock:
                    counts[status] = counts.get(status, 0) + 1
                    if fault:
                        faults.append(fault)
                    at = signalled["at"]
                    if at is not None and sent < at:
                        answered_after.append(status)
            kept.close()

        threads = [threading.Thread(target=client, args=(k,), daemon=True) for k in range(CROWD)]
        for thread in threads:
            thread.start()
        start.wait()
        time.sleep(seconds)
        before = dict(counts)
        # The send time of every request counted against the signal is taken
        # before the signal goes, so that a request sent after the stamp may
        # go unanswered, and one sent before may not.
        signalled["at"] = time.monotonic()
        service.process.send_signal(signal.SIGTERM)
        try:
            status = service.process.wait(timeout=EXIT_SECONDS)
        except subprocess.TimeoutExpired:
            status = None
        took = time.monotonic() - signalled["at"]
        for thread in threads:
            thread.join(max(0.1, deadline - time.monotonic()))
        if any(thread.is_alive() for thread in threads):
            fail("crowd: a client still waits after the service exited")
        for fault in faults[:5]:
            fail(f"crowd: {fault}")
        if status != 0:
            fail(f"crowd: SIGTERM under {CROWD} clients: exit status {status}")
        if not before.get(200):
            fail(f"crowd: no 200 among {before}")
        print(f"crowd: {CROWD} clients for {seconds} s: {before}; SIGTERM: exit {status} in {took:.2f} s, "
              f"{len(answered_after)} requests sent before it answered after it")
    finally:
        service.stop(seconds=EXIT_SECONDS)


def check_startup(tarvo, network):
    service = Service(tarvo, network, "--quiet")
    try:
        second = subprocess.run([tarvo, "serve", network, "--port", str(service.port)], capture_output=True,
                                timeout=START_SECONDS)
        if second.returncode != 1 or second.stdout or b"address already in use" not in second.stderr:
            fail(f"a second service on a busy port: status {second.returncode}, printed {second.stdout!r}, "
                 f"said {second.stderr!r}")
        answers, _ = exchange(service.port, request("/health", "Connection: close"))
        if [a[0] for a in answers] != [200]:
            fail(f"the first service after the second tried its port: {[a[0] for a in answers]}")
        alone = json.loads(answers[0][2]) if answers else None
    finally:
        if service.stop(seconds=EXIT_SECONDS) != 0:
            fail("the service did not exit with 0 after SIGTERM")
    route = None
    for threads in (1, 4, 16, 64):
        service = Service(tarvo, network, "--quiet", "--threads", str(threads))
        try:
            answers = []
            with concurrent.futures.ThreadPoolExecutor(threads * 2) as clients:
                for status, _, body, _ in clients.map(lambda path: KeptClient(service.port).ask(path),
                                                      [ROUTE] * (threads * 4) + ["/health"]):
                    answers.append((status, json.loads(body)))
            route = route or answers[0][1]
            if any(status != 200 for status, _ in answers) or answers[-1][1] != alone or \
                    any(value != route for _, value in answers[:-1]):
                fail(f"--threads {threads}: {[status for status, _ in answers]}, or answers unlike the others")
        finally:
            if service.stop(seconds=EXIT_SECONDS) != 0:
                fail(f"--threads {threads}: no exit 0 after SIGTERM")


def main():
    tarvo, network, part = sys.argv[1:4]
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else None
    parts = {
        "malformed": lambda: check_malformed(tarvo, network),
        "memory": lambda: check_memory(tarvo, network),
        "slowloris": lambda: check_slowloris(tarvo, network, seconds or 14),
        "connections": lambda: check_connections(tarvo, network),
        "slowreader": lambda: check_slow_reader(tarvo, network),
        "crowd": lambda: check_crowd(tarvo, network, seconds or 3),
        "startup": lambda: check_startup(tarvo, network),
    }
    parts[part]()
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
