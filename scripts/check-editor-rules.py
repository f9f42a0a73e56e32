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
    outside the symbol door none calls `markSymbolModified`, and the windows' command bodies and
    what they share (editor/commandframe, editor/designview, editor/window, editor/symbols,
    editor/dialogs, editor/app; the drawing devices and the dialogs' own pictures aside) repaint no
    whole window (`InvalidateRect`, a `repaint` call): the commit's
    change notice and the selection's notices damage what changed.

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
    "end-of-step bookkeeping outside the door": {
        # The design's own records (targets, back-annotated values, swaps) are kept outside any page:
        # no page step ends there, so the design marks itself.
        "editor/document/targets.cpp": (6, "the design's target records live outside its pages"),
        "editor/document/annotate.cpp": (1, "Annotate renumbers every page in place, with no undo step"),
        "editor/netlist/packager.cpp": (1, "Package writes the design's package values, outside any page step"),
        "editor/dialogs/setupdlg.cpp": (1, "an analysis switched on is a setting of the design, not of a page"),
        "editor/designview/designstimuli.cpp": (
            1, "Edit Stimuli gives a port its default stimulus in place on a page maybe read only for the listing"),
    },
    "whole-window repaint in a command body": {
        # A repaint that shows something other than a change of the page: another page or design
        # in the window, a new mapping (zoom, pan), the user's Redraw, settings that change every
        # pixel, or a window of its own.
        "editor/app/about.cpp": (1, "the About box's picture control"),
        "editor/app/draftwell.cpp": (1, "the frame's View > Fit on the active view: a new mapping"),
        "editor/designview/designcommands.cpp": (3, "another page or design shown in the window (page switch, Pop, level close)"),
        "editor/designview/drawcommands.cpp": (1, "the user's Redraw"),
        "editor/designview/editcommands.cpp": (
            2, "zoom, pan and View > Redraw; Copy to Clipboard paints the window without marks to take its pixels"),
        "editor/designview/designpageview.cpp": (1, "another page shown in the view"),
        "editor/designview/optionbodies.cpp": (1, "display options (colours, grid, texts) change every pixel"),
        "editor/commandframe/optionshost.cpp": (1, "display options (colours, grid, texts) change every pixel"),
        "editor/designview/pagesetupbodies.cpp": (1, "a new sheet size or border changes every pixel"),
        "editor/designview/programsim.cpp": (1, "a run's results shown on every page of the design"),
        "editor/designview/waveformwindow.cpp": (3, "the waveform window's own paint"),
        "editor/designview/windowbinding.cpp": (
            2, "the design above shown again after Pop; the design's title marks changed in every window"),
        "editor/window/binding.cpp": (2, "a design or page bound to the window"),
        "editor/window/schactions.cpp": (1, "zoom to the area dragged or the point clicked: a new mapping"),
        "editor/window/schwnd.cpp": (1, "the wheel's zoom: a new mapping"),
        "editor/window/wireactions.cpp": (1, "the rubber band of a drag is the drag's own drawing"),
        # The symbol window: none. Its edits end in its door (editor/symbols/symstate.cpp), which
        # marks the symbol and damages what changed; a new mapping or another symbol shown is the
        # door's `symShowAnew`.
    },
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
    if n:
        counts["end-of-step bookkeeping outside the door"][path] = n
    if path.startswith(("editor/commandframe/", "editor/designview/", "editor/window/", "editor/symbols/",
                        "editor/dialogs/", "editor/app/")) \
            and not path.startswith("editor/symbols/wizards/"):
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
