#!/usr/bin/env python3
"""telvane-console saves its state on SIGINT, SIGTERM and SIGHUP as it does
when its window is closed, leaving no temporary file; and at start it
removes the temporary files of a save that was killed, but not those of a
console still running.

Usage: check_signals.py CONSOLE MODULE WORKDIR
Run with QT_QPA_PLATFORM=offscreen. Every wait is bounded.
"""
import os
import shutil
import signal
import subprocess
import sys
import time

START_SECONDS = 20
EXIT_SECONDS = 20
# The rows the script has rung and answered before the event loop starts:
# a signal at any moment after that finds them in the list.
FIRST_ROWS = {"31", "32", "33"}

failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text, file=sys.stderr)


def default_signals():
    # A shell that starts jobs in the background ignores SIGINT for them,
    # and the console rightly keeps a signal ignored that it got so.
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, signal.SIG_DFL)


def catches(pid, number):
    """True once the process has a handler for the signal."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("SigCgt:"):
                    return int(line.split()[1], 16) >> (number - 1) & 1 == 1
    except FileNotFoundError:
        pass
    return False


def rows(console, common):
    run = subprocess.run([console, *common, "--print-rows"], capture_output=True, text=True,
                         timeout=EXIT_SECONDS)
    return run.returncode, [line.split("\t") for line in run.stdout.splitlines()], run.stderr


def check_signal(console, module, workdir, number):
    name = signal.Signals(number).name
    folder = os.path.join(workdir, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    state = os.path.join(folder, "console.state")
    common = ["--module", module, "--registry", os.path.join(workdir, "registry"), "--state", state]
    process = subprocess.Popen([console, *common, "--script"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True, preexec_fn=default_signals)
    deadline = time.monotonic() + START_SECONDS
    while not catches(process.pid, number) and process.poll() is None and time.monotonic() < deadline:
        time.sleep(0.05)
    if not catches(process.pid, number):
        process.kill()
        process.wait()
        fail(f"{name}: the console never caught it")
        return
    process.send_signal(number)
    try:
        _, err = process.communicate(timeout=EXIT_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        fail(f"{name}: the console did not leave")
        return
    if process.returncode != 0:
        fail(f"{name}: exit status {process.returncode}\n{err}")
    left = sorted(os.listdir(folder))
    if left != ["console.state"]:
        fail(f"{name}: the folder holds {left}, not the state file alone")
        return
    code, restored, err = rows(console, common)
    trunks = {row[1] for row in restored if len(row) == 3}
    if code != 0 or not FIRST_ROWS <= trunks:
        fail(f"{name}: the saved state lists {restored} (exit {code}), not the rows {sorted(FIRST_ROWS)}\n{err}")


def check_leftovers(console, module, workdir):
    folder = os.path.join(workdir, "leftovers")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    ended = subprocess.Popen(["true"])
    ended.wait()
    killed = f".console.state.{ended.pid}.a1B2c3"   # its writer is gone
    running = f".console.state.{os.getpid()}.d4E5f6"  # its writer is this script
    other = ".console.state.notes"                     # not a temporary file
    for name in (killed, running, other):
        with open(os.path.join(folder, name), "w") as file:
            file.write("half a state")
    common = ["--module", module, "--registry", os.path.join(workdir, "registry"),
              "--state", os.path.join(folder, "console.state")]
    code, _, err = rows(console, common)
    left = sorted(os.listdir(folder))
    if code != 0 or left != sorted([running, other]):
        fail(f"leftovers: after a start (exit {code}) the folder holds {left}\n{err}")


def main():
    console, module, workdir = sys.argv[1:4]
    os.makedirs(workdir, exist_ok=True)
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        check_signal(console, module, workdir, number)
    check_leftovers(console, module, workdir)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
