#!/usr/bin/env python3
"""Runs the commands a guide shows and compares what they print with the
guide's text, so that the guides cannot drift from the programs.

    scripts/docs-commands.py [--build DIR] [--data DIR] [--update] GUIDE.md...

A guide marks the blocks to check with a comment line right before an
indented (four-space) block:

    <!-- checked: commands -->   every line of the block is run, in order, by
                                 bash in a scratch folder; each must exit 0.
                                 In a block whose lines start with "$ ", those
                                 lines are the commands and the lines under
                                 each are what it prints.
    <!-- checked: output -->     the block is what the last command printed.
    <!-- checked: file NAME -->  the block is the file NAME as the commands
                                 so far left it (NAME in the scratch folder).
    <!-- checked: before COMMAND -->
                                 COMMAND is run first, unseen (to build the
                                 network the guide's commands take as given).

A line "…" or "..." alone in an expected block stands for any lines; the
lines before it must open the text and the lines after it close it.
Trailing spaces are not compared. The scratch folder holds `build` (the build
folder) and the shared extracts by name; the tools' folders are on PATH, so
a guide may write `tarvo` or `build/tools/tarvo/tarvo`.

--update rewrites each checked block from the real runs (a block with "…"
keeps as many lines before and after it as it had), for when the programs'
answers changed on purpose. Exits 0 when every block matches (or was
rewritten), 1 when one differs or a command fails, 77 when the extracts are
missing.
"""

import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile

MARKER = re.compile(r"^<!-- checked: (commands|output|file|before)\s*(.*?)\s*-->$")
ELISION = ("…", "...")
# Each command is bounded; a guide's commands take seconds on the extracts.
COMMAND_SECONDS = 300
UPDATE_HINT = ("The programs' answers changed, or the guide is wrong. When the new answers are right, "
               "refresh every checked block from real runs with\n    scripts/docs-commands.py --update {guides}")


class Block:
    """A checked block: its kind, argument and lines (without the indent),
    and where it lies in the guide's lines (first, past the last)."""

    def __init__(self, kind, argument, first, end, lines):
        self.kind, self.argument, self.first, self.end, self.lines = kind, argument, first, end, lines


def read_blocks(lines):
    blocks = []
    i = 0
    while i < len(lines):
        match = MARKER.match(lines[i].strip())
        i += 1
        if not match:
            continue
        kind, argument = match.groups()
        if kind == "before":
            blocks.append(Block(kind, argument, i, i, []))
            continue
        while i < len(lines) and lines[i].strip() == "":
            i += 1
        first = i
        end = i
        while end < len(lines) and (lines[end].startswith("    ") or lines[end].strip() == ""):
            end += 1
        while end > first and lines[end - 1].strip() == "":
            end -= 1
        if end == first:
            raise SystemExit(f"line {first}: a '{kind}' marker without an indented block under it")
        blocks.append(Block(kind, argument, first, end, [line[4:].rstrip() for line in lines[first:end]]))
        i = end
    return blocks


def matches(expected, actual):
    """Whether `actual` (lines) is `expected` with each elision line standing
    for any run of lines."""
    parts = [[]]
    for line in expected:
        if line.strip() in ELISION:
            parts.append([])
        else:
            parts[-1].append(line)
    if len(parts) == 1:
        return expected == actual
    head, middle, tail = parts[0], parts[1:-1], parts[-1]
    if actual[:len(head)] != head or (tail and actual[len(actual) - len(tail):] != tail):
        return False
    at, stop = len(head), len(actual) - len(tail)
    if stop < at:
        return False
    for part in middle:
        while at + len(part) <= stop and actual[at:at + len(part)] != part:
            at += 1
        if at + len(part) > stop:
            return False
        at += len(part)
    return True


def refreshed(expected, actual):
    """`actual` shaped as `expected`: whole, or cut around its elision."""
    elisions = [i for i, line in enumerate(expected) if line.strip() in ELISION]
    if not elisions:
        return actual
    if len(elisions) > 1:
        raise ValueError("a block with more than one elision cannot be rewritten; refresh it by hand")
    head, tail = elisions[0], len(expected) - elisions[0] - 1
    if head + tail >= len(actual):
        return actual
    return actual[:head] + [expected[head]] + actual[len(actual) - tail:]


class Guide:
    def __init__(self, path, work, env):
        self.path, self.work, self.env = path, work, env
        with open(path, encoding="utf-8") as f:
            self.lines = f.read().split("\n")
        self.blocks = read_blocks(self.lines)
        self.printed = None
        self.failures = []
        self.rewrites = []  # (block, new lines)

    def run(self, command):
        result = subprocess.run(["bash", "-c", command], cwd=self.work, env=self.env, capture_output=True,
                                text=True, timeout=COMMAND_SECONDS)
        if result.returncode != 0:
            self.failures.append(f"{self.path}: `{command}` exited with {result.returncode}:\n{result.stderr}")
        self.printed = [line.rstrip() for line in result.stdout.rstrip("\n").split("\n")] if result.stdout else []
        return self.printed

    def compare(self, block, expected, actual, what, line):
        if matches(expected, actual):
            return
        self.rewrites.append((block, expected, actual))
        diff = "\n".join(difflib.unified_diff(expected, actual, "the guide", what, lineterm=""))
        self.failures.append(f"{self.path}:{line + 1}: the block differs from {what}:\n{diff}")

    def check(self):
        for block in self.blocks:
            if block.kind == "before":
                self.run(block.argument)
            elif block.kind == "commands":
                self.check_commands(block)
            elif block.kind == "output":
                if self.printed is None:
                    self.failures.append(f"{self.path}:{block.first + 1}: an output block before any command")
                    continue
                self.compare(block, block.lines, self.printed, "what the last command printed", block.first)
            elif block.kind == "file":
                try:
                    with open(os.path.join(self.work, block.argument), encoding="utf-8") as f:
                        actual = [line.rstrip() for line in f.read().rstrip("\n").split("\n")]
                except OSError as error:
                    self.failures.append(f"{self.path}:{block.first + 1}: {error}")
                    continue
                self.compare(block, block.lines, actual, f"the file {block.argument}", block.first)

    def check_commands(self, block):
        if not any(line.startswith("$ ") for line in block.lines):
            for line in block.lines:
                if line.strip():
                    self.run(line.strip())
            return
        # "$ command" lines, each followed by what it prints.
        new = []
        at = 0
        while at < len(block.lines):
            command = block.lines[at]
            if not command.startswith("$ "):
                self.failures.append(f"{self.path}:{block.first + at + 1}: text before the first '$ ' command")
                return
            end = at + 1
            while end < len(block.lines) and not block.lines[end].startswith("$ "):
                end += 1
            expected = block.lines[at + 1:end]
            actual = self.run(command[2:])
            if not matches(expected, actual):
                diff = "\n".join(difflib.unified_diff(expected, actual, "the guide", "what it printed", lineterm=""))
                self.failures.append(f"{self.path}:{block.first + at + 1}: `{command[2:]}` printed otherwise:\n{diff}")
            new += [command] + refreshed(expected, actual)
            at = end
        if new != block.lines:
            self.rewrites.append((block, None, new))

    def update(self):
        """Rewrites the blocks that differ; returns how many."""
        for block, expected, actual in sorted(self.rewrites, key=lambda r: r[0].first, reverse=True):
            new = actual if expected is None else refreshed(expected, actual)
            self.lines[block.first:block.end] = [("    " + line).rstrip() for line in new]
        with open(self.path, "w", encoding="utf-8") as f:
            f.write("\n".join(self.lines))
        return len(self.rewrites)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("guides", nargs="+", metavar="GUIDE.md")
    parser.add_argument("--build", default=os.path.join(root, "build"), help="the build folder (default: build)")
    parser.add_argument("--data", default=os.path.join(root, "..", "shared", "data"),
                        help="the OpenStreetMap extracts (default: ../shared/data)")
    parser.add_argument("--update", action="store_true", help="rewrite the checked blocks from real runs")
    args = parser.parse_args()

    extracts = [name for name in os.listdir(args.data) if ".osm" in name] if os.path.isdir(args.data) else []
    if "andorra.osm.pbf" not in extracts:
        print(f"docs-commands: no Andorra extract in {args.data}; nothing checked")
        return 77
    build = os.path.abspath(args.build)
    env = dict(os.environ)
    tools = [os.path.join(build, "tools", name) for name in ("tarvo", "tarvo-build", "tarvo-index")]
    env["PATH"] = os.pathsep.join(tools + [env.get("PATH", "/usr/bin:/bin")])
    env["LC_ALL"] = "C.UTF-8"

    failures = []
    rewritten = 0
    for path in args.guides:
        work = tempfile.mkdtemp(prefix="docs-commands-")
        try:
            os.symlink(build, os.path.join(work, "build"))
            for name in extracts:
                os.symlink(os.path.abspath(os.path.join(args.data, name)), os.path.join(work, name))
            guide = Guide(path, work, env)
            checked = len(guide.blocks)
            guide.check()
            failed = [f for f in guide.failures if "exited with" in f]
            if args.update and guide.rewrites and not failed:
                rewritten += guide.update()
            else:
                # A guide whose commands fail is left as it is, even with --update.
                failures += guide.failures
            print(f"docs-commands: {path}: {checked} checked blocks")
        finally:
            shutil.rmtree(work, ignore_errors=True)
    if args.update:
        print(f"docs-commands: {rewritten} blocks rewritten")
    if failures:
        print("\n\n".join(failures), file=sys.stderr)
        if not args.update:
            given = ([] if build == os.path.join(root, "build") else ["--build", build]) + args.guides
            print("\n" + UPDATE_HINT.format(guides=" ".join(given)), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
