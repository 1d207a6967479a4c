#!/usr/bin/env python3
"""Closed links and changed link times as a client sends them to tarvo
serve: started on a free port with two engines, asked over HTTP, stopped by
a signal. A link whose closure moves the route is found by asking; closing
it, or making it slow, changes the answers of every endpoint that takes
changes, in the query (closed=, times=) and in a POST's JSON body alike,
and the answers without changes stay what they were before, whichever
engine answers. Bad lists, bad bodies, a body past the limit and a POST
where none is taken are refused in each API's own shape.

Usage: serve_changes_check.py TARVO NETWORK
Exit status 0 when every check holds. Every wait is bounded.
"""
import json
import os
import socket
import sys
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_check import Service  # noqa: E402

ANSWER_SECONDS = 60
# A POST's body is refused beyond this (tools/serve/http_limits.h).
BODY_BYTES = 256 * 1024
# Answers without changes are asked this often after the changed ones, so
# that both engines answer some.
AGAIN = 6

failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text, file=sys.stderr)


def ask(service, path, body=None):
    """(status, JSON answer or None) of a GET, or of a POST with the body."""
    data = None if body is None else (body if isinstance(body, bytes) else json.dumps(body).encode())
    request = urllib.request.Request(service.base + path, data=data, method="GET" if data is None else "POST",
                                     headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(request, timeout=ANSWER_SECONDS) as answer:
            return answer.status, json.loads(answer.read())
    except urllib.error.HTTPError as e:
        try:
            return e.code, json.loads(e.read())
        except json.JSONDecodeError:
            return e.code, None


def with_query(path, extra):
    return path + ("&" if "?" in path else "?") + extra


def endpoints(service):
    """The paths of every endpoint that takes changes, with stops of the
    sample network; the version 1 ones at the route's two ends."""
    status, route = ask(service, "/route?from=place:Aldmoor&to=place:Eastholt")
    if status != 200:
        raise RuntimeError(f"/route without changes: {status} {route}")
    a, b = route["joins"]
    points = f"{a[0]},{a[1]};{b[0]},{b[1]}"
    return {
        "route": "/route?from=place:Aldmoor&to=place:Eastholt",
        "table": "/table?sources=place:Aldmoor;place:Fellgate&destinations=place:Eastholt;place:Dunmere",
        "trip": "/trip?stops=place:Aldmoor;place:Eastholt;place:Fellgate;place:Dunmere",
        "isochrone": "/isochrone?at=place:Aldmoor&limits=5",
        "route/v1": f"/route/v1/driving/{points}",
        "table/v1": f"/table/v1/driving/{points}",
        "trip/v1": f"/trip/v1/driving/{points}",
    }


def route_closed_by(service, path, links):
    """A link whose closure changes the route's answer."""
    _, before = ask(service, path)
    for link in range(1, links + 1):
        status, answer = ask(service, with_query(path, f"closed={link}"))
        # A banned-turn record is refused; a closure that cuts the way is
        # no route.
        if (status == 200 and answer != before) or (status == 404 and answer["error"]["code"] == "NoRoute"):
            return link
    return None


def check_changes(service, paths, link):
    before = {name: ask(service, path) for name, path in paths.items()}
    for name, (status, _) in before.items():
        if status != 200:
            fail(f"{name} without changes: status {status}")
    closed_route = ask(service, with_query(paths["route"], f"closed={link}"))
    slow_route = ask(service, with_query(paths["route"], f"times={link}:36000"))
    if slow_route[0] != 200 or slow_route[1] == before["route"][1] or \
            slow_route[1]["duration"] < before["route"][1]["duration"]:
        fail(f"route with link {link} at ten hours: {slow_route[0]}, {str(slow_route[1])[:200]}")
    for name, path in paths.items():
        got = {
            "closed in the query": ask(service, with_query(path, f"closed={link}")),
            "closed in the body": ask(service, path, {"closed": [link]}),
            "slow in the query": ask(service, with_query(path, f"times={link}:36000")),
            "slow in the body": ask(service, path, {"times": [{"link": link, "seconds": 36000}]}),
        }
        for how, (status, answer) in got.items():
            if status not in (200, 404):
                fail(f"{name}, {how}: status {status}: {str(answer)[:200]}")
        if got["closed in the query"] != got["closed in the body"]:
            fail(f"{name}: a closure in the body answers otherwise than in the query")
        if got["slow in the query"] != got["slow in the body"]:
            fail(f"{name}: a time in the body answers otherwise than in the query")
    if ask(service, paths["route"], {"closed": [link]}) != closed_route:
        fail("route: the closure's answer differs between two asks")
    # The version 1 route counts the slow link's time too.
    status, slow = ask(service, with_query(paths["route/v1"], f"times={link}:36000"))
    if status != 200 or slow["routes"][0]["duration"] < before["route/v1"][1]["routes"][0]["duration"]:
        fail(f"route/v1 with link {link} at ten hours: {status}, {str(slow)[:200]}")
    for _ in range(AGAIN):
        for name, path in paths.items():
            if ask(service, path) != before[name]:
                fail(f"{name} without changes after changed requests: not the answer it was")


def raw(port, data):
    """The status line of the answer to the bytes, or None."""
    with socket.create_connection(("127.0.0.1", port), timeout=ANSWER_SECONDS) as connection:
        connection.sendall(data)
        received = b""
        while b"\r\n" not in received and (part := connection.recv(4096)):
            received += part
    return received.split(b"\r\n")[0].decode() if received else None


def check_continue(service, paths):
    """A client that sends Expect: 100-continue is told to go on, then
    answered as without it."""
    body = json.dumps({"closed": [1]}).encode()
    head = (f"POST {paths['route']} HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
            f"Expect: 100-continue\r\nConnection: close\r\nContent-Length: {len(body)}\r\n\r\n").encode()
    with socket.create_connection(("127.0.0.1", service.port), timeout=ANSWER_SECONDS) as connection:
        connection.sendall(head)
        interim = connection.recv(4096)
        connection.sendall(body)
        received = b""
        while part := connection.recv(65536):
            received += part
    final = received.split(b"\r\n")[0]
    if not interim.startswith(b"HTTP/1.1 100 Continue\r\n\r\n") or final.split(b" ")[1:2] not in ([b"200"], [b"404"]):
        fail(f"Expect: 100-continue: {interim[:40]!r} then {final!r}")


def check_refusals(service, paths, links):
    route, osrm = paths["route"], paths["route/v1"]
    cases = [
        # name, path, body, status, code (the service's own, or version 1's)
        ("a word for a link", with_query(route, "closed=abc"), None, 400, "BadRequest"),
        ("an empty item", with_query(route, "closed=1,,2"), None, 400, "BadRequest"),
        ("link 0", with_query(route, "closed=0"), None, 400, "BadRequest"),
        ("a link beyond the network", with_query(route, f"closed={links + 1}"), None, 400, "BadRequest"),
        ("a link above 2^32", with_query(route, "closed=4294967296"), None, 400, "BadRequest"),
        ("a time without seconds", with_query(route, "times=1"), None, 400, "BadRequest"),
        ("a time of 0", with_query(route, "times=1:0"), None, 400, "BadRequest"),
        ("a negative time", with_query(route, "times=1:-60"), None, 400, "BadRequest"),
        ("an infinite time", with_query(route, "times=1:inf"), None, 400, "BadRequest"),
        ("a time past the records' tenths", with_query(route, "times=1:400000"), None, 400, "BadRequest"),
        ("closed twice", with_query(route, "closed=1"), {"closed": [2]}, 400, "RepeatedParameter"),
        ("a body that is no JSON", route, b"closed=1", 400, "BadRequest"),
        ("a body that is a list", route, [1, 2], 400, "BadRequest"),
        ("an unknown key", route, {"open": [1]}, 400, "BadRequest"),
        ("a negative link in the body", route, {"closed": [-1]}, 400, "BadRequest"),
        ("a link in words in the body", route, {"closed": ["1"]}, 400, "BadRequest"),
        ("a time without its link", route, {"times": [{"seconds": 60}]}, 400, "BadRequest"),
        ("seconds in words", route, {"times": [{"link": 1, "seconds": "60"}]}, 400, "BadRequest"),
        ("a POST to health", "/health", {"closed": [1]}, 405, "BadHttp"),
        ("a POST to nearest", "/nearest?at=20.02,10.04", {"closed": [1]}, 405, "BadHttp"),
        ("v1: a word for a link", with_query(osrm, "closed=abc"), None, 400, "InvalidOptions"),
        ("v1: a bad time", with_query(osrm, "times=1:x"), None, 400, "InvalidOptions"),
        ("v1: link 0", with_query(osrm, "closed=0"), None, 400, "InvalidValue"),
        ("v1: a time of 0", with_query(osrm, "times=1:0"), None, 400, "InvalidValue"),
        ("v1: a body that is no JSON", osrm, b"{", 400, "InvalidOptions"),
        ("v1: closed links on nearest", "/nearest/v1/driving/20.02,10.04?closed=1", None, 400, "InvalidQuery"),
        ("v1: a link beyond the network in the body", osrm, {"closed": [links + 1]}, 400, "InvalidValue"),
    ]
    for name, path, body, status, code in cases:
        got, answer = ask(service, path, body)
        found = None if answer is None else answer.get("code") or answer.get("error", {}).get("code")
        if got != status or found != code:
            fail(f"{name}: {got} {str(answer)[:200]}; expected {status} {code}")
    # A body past the limit is refused before it is sent.
    for length in (BODY_BYTES + 1, 2 * 1024 * 1024, 2 ** 62):
        head = (f"POST {route} HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                f"Content-Length: {length}\r\n\r\n").encode()
        line = raw(service.port, head)
        if not line or " 413 " not in line + " ":
            fail(f"a body of {length} bytes: {line!r}, expected 413")
    # A body of the limit's size is read and answered.
    padded = json.dumps({"closed": [1]}).encode()
    padded = padded[:-1] + b" " * (BODY_BYTES - len(padded)) + b"}"
    status, _ = ask(service, route, padded)
    if status not in (200, 404):
        fail(f"a body of {BODY_BYTES} bytes: status {status}")
    if ask(service, "/health")[0] != 200:
        fail("the service does not answer after the refusals")


def main():
    tarvo, network = sys.argv[1:3]
    service = Service(tarvo, network, "--threads", "2", "--quiet")
    try:
        paths = endpoints(service)
        _, health = ask(service, "/health")
        link = route_closed_by(service, paths["route"], health["links"])
        if link is None:
            fail("no link's closure changes the route from Aldmoor to Eastholt")
        else:
            check_changes(service, paths, link)
        check_continue(service, paths)
        check_refusals(service, paths, health["links"])
    finally:
        if service.stop() != 0:
            fail("the service did not exit with 0 after SIGTERM")
    if failures:
        print(f"{len(failures)} checks failed", file=sys.stderr)
        return 1
    print("closed links and link times: every check holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
