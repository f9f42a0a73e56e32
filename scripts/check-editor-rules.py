#!/usr/bin/env python3
"""Checks the editor's structural rules that the layering check does not see.

  - the undo steps of a page are made through the model's one door: `pageEditScope`, `beginStep`
    and `commitStep` appear only in editor/model (the window's and commands' code goes through
    `editCommand`);
  - editor/model draws on no device of its own: no `currentDevice` there;
  - a command is named, never numbered: a number of editor/commandframe/commandids.h appears as a literal
    only in the command declarations (commandids.h itself);
  - the end of a step is the door's (`editCommand`, editor/model; for the symbol window's symbol,
    symedit.h, kept by editor/symbols/symstate.cpp): outside editor/model no code calls `updateTouched` or `setModified`,
    outside the symbol door none calls `markSymbolModified`; a change of the design's own records
    sets its mark through the design's door (editor/document/designchange.cpp), the only caller of
    `setModified` outside editor/model; and the windows' command bodies and what they share
    (editor/commandframe, editor/designview, editor/window, editor/symbols, editor/dialogs,
    editor/app) repaint no whole window (`InvalidateRect`, a `repaint` call): the commit's change
    notice and the selection's notices damage what changed, and a window shown anew (a new
    mapping, another page or design, Redraw) goes through the design window's `showAnew`
    (editor/window/showanew.cpp) or the symbol window's `symShowAnew`. Windows of their own that
    paint themselves and the rubber band's own drawing are exempt, with their reasons, in EXEMPT.

Code written before a rule holds, or that truly needs the call, is listed in ALLOWED with the count
it may still have and, for the bookkeeping rules, the reason; the check fails when a file has more
than its allowance (or an unlisted file has any), and when a file has fewer (lower its allowance, so
that the list only shrinks).
Usage: scripts/check-editor-rules.py [repository root]. Exit status 1 and one line per fault.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
SOURCE_EXTENSIONS = (".cpp", ".h")

# rule -> {file: occurrences still allowed, or (occurrences, why the body needs the call)}
ALLOWED = {
    "undo step outside editor/model": {},
    "currentDevice in editor/model": {},
    "bare command number": {},
    "end-of-step bookkeeping outside the door": {},
    "whole-window repaint in a command body": {},
}


def allowance(rule, path):
    entry = ALLOWED[rule].get(path, 0)
    return entry[0] if isinstance(entry, tuple) else entry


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
    with open(os.path.join(ROOT, "editor/commandframe/commandids.h"), encoding="utf-8") as f:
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
        if path == "editor/commandframe/commandids.h" or path.startswith("editor/symbols/wizards/"):
            continue
        literals = [int(m) for m in re.findall(r"(?<![\w.])(\d{4,5})u?\b(?!\.)", code_of(path))]
        n = sum(1 for v in literals if v in numbers)
        if n:
            counts["bare command number"][path] = n

# The end of a step: the door's. Its calls anywhere outside editor/model; whole-window repaints in
# the folders of the windows' command bodies (the dialogs' own picture controls aside).
bookkeeping = re.compile(r"\b(updateTouched|setModified|markSymbolModified)\s*\(")
# The symbol window's door: the one place that ends an edit of the symbol.
SYMBOL_DOOR = "editor/symbols/symstate.cpp"
# The design's door for changes to its own records: the one caller of `setModified` outside the model.
DESIGN_DOOR = "editor/document/designchange.cpp"
# The design window's one place that damages it whole.
SHOW_ANEW = "editor/window/showanew.cpp"
# Like the drawing devices, these draw on what is their own; none repaints a design or symbol window.
EXEMPT = {
    "whole-window repaint in a command body": {
        "files": {
            "editor/app/about.cpp": "the About box's picture control is a window of its own, painting itself",
            "editor/designview/analysis/waveformwindow.cpp": "the waveform window's own paint handler",
        },
        "calls": {
            r"\bdrag\s*->\s*repaint\s*\(": "the rubber band of a drag draws itself again over the repainted area",
        },
    },
}
repaint = re.compile(r"\b(InvalidateRect|repaint)\s*\(")
for path in sources("editor"):
    if path.startswith("editor/model/") or path.startswith("editor/draw/devices/") or "/bench/" in path \
            or "/fuzz/" in path or "/testing/" in path:
        continue
    code = code_of(path)
    # A definition or declaration of a function of that name is no call.
    code = re.sub(r"\b(void|int|bool|virtual)\s+(\w+::)?(updateTouched|setModified|markSymbolModified|repaint)\s*\(", " ",
                  code)
    if path == SYMBOL_DOOR:
        continue
    n = len(bookkeeping.findall(code))
    if path == DESIGN_DOOR:
        n -= len(re.findall(r"\bsetModified\s*\(", code))
    if n:
        counts["end-of-step bookkeeping outside the door"][path] = n
    if path.startswith(("editor/commandframe/", "editor/designview/", "editor/window/", "editor/symbols/",
                        "editor/dialogs/", "editor/app/")) \
            and not path.startswith("editor/symbols/wizards/"):
        exempt = EXEMPT["whole-window repaint in a command body"]
        if path == SHOW_ANEW or path in exempt["files"]:
            continue
        for pattern in exempt["calls"]:
            code = re.sub(pattern, " ", code)
        n = len(repaint.findall(code))
        if n:
            counts["whole-window repaint in a command body"][path] = n

faults = []
for rule, found in counts.items():
    allowed = ALLOWED[rule]
    for path in sorted(set(found) | set(allowed)):
        have, may = found.get(path, 0), allowance(rule, path)
        if have > may:
            faults.append(f"{path}: {have} x {rule} (allowed {may})")
        elif have < may:
            faults.append(f"{path}: {have} x {rule}, fewer than the {may} allowed: lower the allowance in {__file__}")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
