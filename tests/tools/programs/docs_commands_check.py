#!/usr/bin/env python3
"""scripts/docs-commands.py on small guides written here: a guide that
matches passes, a stale block fails with the way to refresh it, --update
rewrites exactly the stale blocks (an elided block keeps its shape) and
leaves a guide whose commands fail as it was.

    docs_commands_check.py SCRIPT
"""

import os
import subprocess
import sys
import tempfile

GUIDE = """# A guide

<!-- checked: commands -->

    printf 'one\\ntwo\\nthree\\nfour\\n'

<!-- checked: output -->

    one
    …
    four

<!-- checked: commands -->

    $ echo hello
    {greeting}
    $ printf 'a,b\\n' > table.csv

<!-- checked: file table.csv -->

    a,b
"""

failures = []


def check(what, condition, detail=""):
    if not condition:
        failures.append(f"{what}\n{detail}")


def run(script, guide, data, *options):
    return subprocess.run([sys.executable, script, "--data", data, *options, guide], capture_output=True, text=True,
                          timeout=60)


def main():
    script = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        os.mkdir(data)
        open(os.path.join(data, "andorra.osm.pbf"), "w").close()
        guide = os.path.join(work, "guide.md")

        def write(text):
            with open(guide, "w", encoding="utf-8") as f:
                f.write(text)

        def read():
            with open(guide, encoding="utf-8") as f:
                return f.read()

        write(GUIDE.format(greeting="hello"))
        result = run(script, guide, data)
        check("a matching guide passes", result.returncode == 0, result.stderr)

        # Stale: the elided output's first line and a "$ " command's output.
        stale = GUIDE.format(greeting="hallo").replace("    one\n", "    zero\n", 1)
        write(stale)
        result = run(script, guide, data)
        check("a stale block fails", result.returncode == 1, result.stderr)
        check("the failure says how to refresh the guide", "--update" in result.stderr, result.stderr)
        check("the failure shows the difference", "-hallo" in result.stderr and "+hello" in result.stderr,
              result.stderr)

        result = run(script, guide, data, "--update")
        check("--update succeeds", result.returncode == 0, result.stderr)
        check("--update rewrites the stale blocks alone, the elided one cut as it was",
              read() == GUIDE.format(greeting="hello"), read())
        result = run(script, guide, data)
        check("the rewritten guide passes", result.returncode == 0, result.stderr)

        # The elided output must open and close as the guide says.
        write(GUIDE.format(greeting="hello").replace("    four\n", "    five\n"))
        result = run(script, guide, data)
        check("an elided block with a wrong end fails", result.returncode == 1, result.stderr)

        failing = stale.replace("$ echo hello", "$ echo hello; false")
        write(failing)
        result = run(script, guide, data, "--update")
        check("a failing command fails --update", result.returncode == 1, result.stderr)
        check("a guide whose commands fail is left as it was", read() == failing, read())

        result = run(script, guide, os.path.join(work, "nothing"))
        check("without the extracts the check is skipped", result.returncode == 77, result.stdout)

    if failures:
        print("\n\n".join(failures))
        return 1
    print("docs-commands: every case as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
