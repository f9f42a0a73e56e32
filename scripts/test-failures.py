#!/usr/bin/env python3
"""Names the tests a CTest run failed and why: for each, the first lines of its failure.

    test-failures.py <ctest log> [<ctest log> ...]

Reads what `ctest --output-on-failure` printed (scripts/test.sh keeps it) and prints, for every test
in the logs' "The following tests FAILED" lists, its name, how it ended (Failed, Timeout, ...) and
the first lines that say what went wrong: the test framework's failure and the lines after it, a
sanitizer's report, or, for a test that printed neither, its last lines. Prints nothing when no test
failed. Meant for the end of a run, where a reader of CI's output looks first.
"""
import re
import sys

STATUS = re.compile(r"^\s*\d+/\d+ Test\s+#\d+: (\S+) \.*\s*(\*\*\*)?(\S+.*?)\s+[\d.]+ sec\s*$")
LISTED = re.compile(r"^\s*\d+ - (\S+) \((.+)\)\s*$")
CAUSE = re.compile(r": Failure$|^\[  FAILED  \]|ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|"
                   r"^terminate called|Segmentation fault|^\[  SKIPPED \]|what\(\):")
NOISE = re.compile(r"^\s*Start\s+\d+: |^\[==========\]|^\[----------\]|^\[ RUN      \]|^\[       OK \]|^Note: Google Test filter")


def blocks(lines):
    """Each test's status line and the output printed after it, by test name."""
    out, name = {}, None
    for line in lines:
        m = STATUS.match(line)
        if m:
            name = m.group(1)
            out[name] = []
            continue
        if line.startswith("The following tests FAILED") or re.match(r"^\d+% tests passed", line):
            name = None
        if name is not None:
            out[name].append(line)
    return out


def why(output, limit=8):
    """The lines that say why: from the first failure line on, else the last lines printed."""
    for i, line in enumerate(output):
        if CAUSE.search(line):
            picked = [l for l in output[i:] if l.strip() and not NOISE.search(l)]
            return picked[:limit]
    tail = [l for l in output if l.strip() and not NOISE.search(l)]
    return tail[-limit:]


def main(paths):
    failed = []
    output = {}
    for path in paths:
        try:
            with open(path, errors="replace") as f:
                lines = f.read().splitlines()
        except OSError:
            continue
        output.update(blocks(lines))
        listing = False
        for line in lines:
            if line.startswith("The following tests FAILED"):
                listing = True
                continue
            m = LISTED.match(line) if listing else None
            if m:
                failed.append((m.group(1), m.group(2)))
            elif listing and line.strip() and not line.startswith("\t") and not line.startswith(" "):
                listing = False
    if not failed:
        return 0
    print()
    print(f"failed tests ({len(failed)}):")
    for name, how in failed:
        print(f"  {name} ({how})")
        for line in why(output.get(name, [])):
            print(f"      {line[:300]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
