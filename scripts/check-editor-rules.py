#!/usr/bin/env python3
"""Checks the editor's structural rules that the layering check does not see.

  - the undo steps of a page are made through the model's one door: `pageEditScope`, `beginStep`
    and `commitStep` appear only in editor/model (the window's and commands' code goes through
    `editCommand`);
  - editor/model draws on no device of its own: no `currentDevice` there;
  - a command is named, never numbered: a number of editor/designview/commandids.h appears as a literal
    only in the command declarations (commandids.h itself).

Code written before a rule holds is listed in ALLOWED with the count it may still have; the check
fails when a file has more than its allowance (or an unlisted file has any), and when a file has
fewer (lower its allowance, so that the list only shrinks).
Usage: scripts/check-editor-rules.py [repository root]. Exit status 1 and one line per fault.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
SOURCE_EXTENSIONS = (".cpp", ".h")

# rule -> {file: occurrences still allowed}
ALLOWED = {
    "undo step outside editor/model": {},
    "currentDevice in editor/model": {},
    "bare command number": {},
}


def sources(folder, tests=False):
    base = os.path.join(ROOT, folder)
    for dirpath, dirnames, filenames in os.walk(base):
        dirnames[:] = sorted(d for d in dirnames if tests or d not in ("tests", "fixtures"))
        for name in sorted(filenames):
            if name.endswith(SOURCE_EXTENSIONS):
                path = os.path.join(dirpath, name)
                yield os.path.relpath(path, ROOT)


def code_of(path):
    """The file's text without comments and string literals."""
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    text = re.sub(r'//[^\n]*|/\*.*?\*/', " ", text, flags=re.S)
    return re.sub(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'', '""', text)


def command_numbers():
    with open(os.path.join(ROOT, "editor/designview/commandids.h"), encoding="utf-8") as f:
        return {int(n) for n in re.findall(r"constexpr UINT \w+ = (\d+);", f.read())}


counts = {rule: {} for rule in ALLOWED}
step = re.compile(r"\b(pageEditScope|beginStep|commitStep)\b")
for path in sources("editor"):
    if path.startswith("editor/model/"):
        n = len(re.findall(r"\bcurrentDevice\b", code_of(path)))
        if n:
            counts["currentDevice in editor/model"][path] = n
        continue
    n = len(step.findall(code_of(path)))
    if n:
        counts["undo step outside editor/model"][path] = n

numbers = command_numbers()
for folder in ("editor/app", "editor/designview", "editor/window", "editor/symbols"):
    for path in sources(folder):
        # The symbol wizards are dialogs of their own: their control numbers are no commands.
        if path == "editor/designview/commandids.h" or path.startswith("editor/symbols/wizards/"):
            continue
        literals = [int(m) for m in re.findall(r"(?<![\w.])(\d{4,5})u?\b(?!\.)", code_of(path))]
        n = sum(1 for v in literals if v in numbers)
        if n:
            counts["bare command number"][path] = n

faults = []
for rule, found in counts.items():
    allowed = ALLOWED[rule]
    for path in sorted(set(found) | set(allowed)):
        have, may = found.get(path, 0), allowed.get(path, 0)
        if have > may:
            faults.append(f"{path}: {have} x {rule} (allowed {may})")
        elif have < may:
            faults.append(f"{path}: {have} x {rule}, fewer than the {may} allowed: lower the allowance in {__file__}")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
