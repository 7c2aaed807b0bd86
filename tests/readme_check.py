#!/usr/bin/env python3
"""Runs the translator and korvanth2orvex as the README shows and compares
what they print with the README: the demo log (its two memory figures shown
as N), the design file of the example, and the log and the added lines of
the example's session written back.

Usage: tests/readme_check.py BINARY SOURCE_DIR ROUTEBACK_BINARY
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile


def block_after(text, marker):
    """The first fenced block after the paragraph that holds `marker`."""
    at = text.index(marker)
    start = text.index("```", at)
    start = text.index("\n", start) + 1
    end = text.index("```", start)
    return text[start:end]


def mask(log):
    return re.sub(r"^# \d+ bytes (free|used)\.$", r"# N bytes \1.", log, flags=re.M)


def main():
    binary, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    routeback = os.path.abspath(sys.argv[3])
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    failures = []
    with tempfile.TemporaryDirectory() as work:
        # The project folder as the demo preset sees it.
        os.makedirs(os.path.join(work, "examples"))
        os.makedirs(os.path.join(work, "build", "release"))
        shutil.copy(os.path.join(source, "examples", "demo.pcb"), os.path.join(work, "examples"))
        shutil.copy(os.path.join(source, "examples", "demo.session"),
                    os.path.join(work, "examples"))

        subprocess.run([binary, "examples/demo.pcb", "-o", "build/release/demo.dsn", "-log",
                        "build/release/demo.log"], cwd=work, check=True)
        with open(os.path.join(work, "build", "release", "demo.log"), encoding="utf-8") as f:
            log = mask(f.read())
        if log != block_after(readme, "This is all of it"):
            failures.append("the demo log differs from the README:\n" + log)

        subprocess.run([binary, "examples/demo.pcb", "-o", "demo.dsn", "-log", "demo.log"],
                       cwd=work, check=True)
        with open(os.path.join(work, "demo.dsn"), encoding="utf-8") as f:
            design = f.read()
        if design != block_after(readme, "it gives this design file"):
            failures.append("the example's design file differs from the README:\n" + design)

        subprocess.run([routeback, "examples/demo.pcb", "examples/demo.session", "-o",
                        "build/release/demo_routed.pcb", "-log",
                        "build/release/demo_routed.log"], cwd=work, check=True)
        with open(os.path.join(work, "build", "release", "demo_routed.log"),
                  encoding="utf-8") as f:
            log = mask(f.read())
        if log != block_after(readme, "The way back writes this log"):
            failures.append("the log of the way back differs from the README:\n" + log)
        with open(os.path.join(source, "examples", "demo.pcb"), encoding="utf-8") as f:
            board = f.read()
        with open(os.path.join(work, "build", "release", "demo_routed.pcb"),
                  encoding="utf-8") as f:
            routed = f.read()
        # The example closes its pcbDesign section with its last line.
        last = board.rindex(")")
        added = block_after(readme, "The routed board is the example byte for byte")
        if routed != board[:last] + added + board[last:]:
            failures.append("the routed example differs from the README:\n" + routed)

        help_text = subprocess.run([binary, "--help"], capture_output=True, text=True,
                                   check=True).stdout
        if not help_text.startswith("Usage: orvex2korvanth [INPUT] [-o OUTPUT] [-log LOGFILE] "
                                    "[--list-skipped] [-- INPUT]\n"):
            failures.append("--help printed:\n" + help_text)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
