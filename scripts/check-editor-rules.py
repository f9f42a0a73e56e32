#!/usr/bin/env python3
"""Checks the editor's structural rules that the layering check does not see.

  - the undo steps of a page are made through the model's one door: `pageEditScope`, `beginStep`
    and `commitStep` appear only in editor/model (the window's and commands' code goes through
    `editCommand`);
  - editor/model draws on no device of its own: no `currentDevice` there;
  - a command is named, never numbered: a number of editor/commandframe/commandids.h appears as a literal
    only in the command declarations (commandids.h itself);
  - the end of a step is the door's (`editCommand`, editor/model; for the symbol window's symbol,
    symedit.h, kept by editor/symbols/symstate.cpp): outside editor/model no code calls
    `updateTouched`, `setModified`, the page's `markModified`, `addTouched`, `makeNewVersion` or
    `commitFlagged` (a body asks the command for `versionOf` an item, `add`s what it made, and a change
    of the page's records that no step carries goes through `editCommand::recordsChanged`); outside
    the symbol door none calls `markSymbolModified`; a change of the design's own records sets its
    mark through the design's door (editor/document/designchange.cpp), the only caller of
    `setModified` outside editor/model;
  - the windows' command bodies and what they share (editor/commandframe, editor/designview,
    editor/window, editor/symbols, editor/dialogs, editor/app) repaint no whole window
    (`InvalidateRect`, `RedrawWindow`, a `repaint` call), paint none outside its paint handler
    (`paint(nullptr)`, `symPaint(.., nullptr)`), repaint no window of the program
    (`repaintProgramViews`, the options' host's) and show none anew (`showAnew`) outside the window's
    binding to its page and mapping: the commit's change notice and the selection's notices damage
    what changed; a window shown anew goes through the design window's `showAnew`
    (editor/window/showanew.cpp) or the symbol window's `symShowAnew`. Windows of their own that
    paint themselves and the rubber band's own drawing are exempt, with their reasons, in EXEMPT.

Code written before a rule holds, or that truly needs the call, is listed in ALLOWED with the count
it may still have and, for the bookkeeping rules, the reason; the check fails when a file has more
than its allowance (or an unlisted file has any), and when a file has fewer (lower its allowance, so
that the list only shrinks).
Every allowance of a file is (count, why).
Usage: scripts/check-editor-rules.py [--counts] [repository root]. Exit status 1 and one line per fault;
--counts prints, for each rule, the calls found in each file (the figures, not a gate; exit status 0).
"""
import os
import re
import sys

if "-h" in sys.argv[1:] or "--help" in sys.argv[1:]:
    print(__doc__.strip())
    sys.exit(0)
_ARGS = [a for a in sys.argv[1:] if a != "--counts"]
ROOT = os.path.abspath(_ARGS[0] if _ARGS else os.path.join(os.path.dirname(__file__), ".."))
SOURCE_EXTENSIONS = (".cpp", ".h")

MOUSE_ACTIONS = ("the window's mouse actions build one step over several mouse events (a drag, a wire drawn leg by leg, "
                 "a shape reshaped): a manual step whose versions and touched items they name as the pointer moves, "
                 "ended by the door's commitFlagged when the action ends")
# rule -> {file: occurrences still allowed, or (occurrences, why the body needs the call)}
ALLOWED = {
    "undo step outside editor/model": {},
    "currentDevice in editor/model": {},
    "bare command number": {},
    "end-of-step bookkeeping outside the door": {},
    "whole-window repaint in a command body": {},
    "page marked modified outside the door": {},
    "touched list kept outside the door": {
        "editor/window/schactions.cpp": (1, MOUSE_ACTIONS),
        "editor/window/shapeactions.cpp": (1, MOUSE_ACTIONS),
        "editor/window/wireactions.cpp": (4, MOUSE_ACTIONS),
    },
    "version made outside the door": {
        "editor/window/schactions.cpp": (3, MOUSE_ACTIONS),
        "editor/window/selection.cpp": (3, "a drag of picked attributes versions their owners in the move's manual step "
                                           "(" + MOUSE_ACTIONS.split(" (")[0] + ")"),
        "editor/window/shapeactions.cpp": (3, MOUSE_ACTIONS),
    },
    "manual step ended outside the door": {
        "editor/window/schact.cpp": (1, MOUSE_ACTIONS),
        "editor/window/schactions.cpp": (1, MOUSE_ACTIONS),
        "editor/window/wireactions.cpp": (1, MOUSE_ACTIONS),
        "editor/designview/edit/editcommands.cpp": (1, "Find ends the step a mouse action left open before the "
                                                       "windows of other pages take their selections"),
        "editor/designview/part/partcommands.cpp": (4, "the step a mouse action left open ends before the symbol "
                                                       "window opens: a change of the library there takes the "
                                                       "page's history"),
        "editor/document/libchange.cpp": (1, "symbols read again from a changed library: the flagged items go "
                                             "before the history, whose versions name the old definitions, is "
                                             "cleared"),
    },
    "window painted outside its paint handler": {},
    "every program window repainted from a body": {
        "editor/app/designshell.cpp": (1, "a library change gives every open page its symbols again"),
        "editor/designview/analysis/boardcommands.cpp": (1, "a change of the design's targets (values, swaps, "
                                                            "designators, the board's family) shows on every "
                                                            "window of its hierarchy, and no page step carries it"),
        "editor/designview/analysis/programsim.cpp": (1, "a run's bias point shown on every open page of the "
                                                         "design's hierarchy"),
        "editor/designview/options/optionbodies.cpp": (1, "the bias layers shown or hidden: a layer setting of "
                                                          "every window"),
    },
    "window shown anew outside its binding": {
        "editor/app/draftwell.cpp": (1, "View > Fit from the frame: the active window's mapping changed"),
        "editor/designview/analysis/programsim.cpp": (1, "a run's results (traces, values) shown on the design's "
                                                         "window: no page step carries them"),
        "editor/designview/designcommands.cpp": (3, "another page or design shown in the window (a page opened, a "
                                                    "level entered) and View > Redraw"),
        "editor/designview/draw/drawcommands.cpp": (1, "View > Redraw: the user asks for every pixel again"),
        "editor/designview/edit/editcommands.cpp": (2, "Copy to Clipboard paints the window plain before its "
                                                       "pixels are taken; a zoom or a pan changes the mapping"),
        "editor/designview/options/optionbodies.cpp": (1, "an option that changes how the whole page draws"),
        "editor/designview/options/pagesetupbodies.cpp": (1, "the sheet or the monochrome setting changed: the "
                                                             "whole page draws anew"),
        "editor/window/schactions.cpp": (1, "a zoom or a pan by the mouse: the window's mapping changed"),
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
# A definition or declaration of a function of one of these names is no call.
DEFINITION = re.compile(r"\b(void|int|bool|virtual|schitem\s*\*)\s+(\w+::)?\w+\s*\(")
# rule -> the calls it counts. The page's `markModified` takes whether the design hears of it; the
# library symbol's (libdef, no argument) is the symbol library's own mark and no page's.
BOOKKEEPING = {
    "end-of-step bookkeeping outside the door": r"\b(updateTouched|setModified|markSymbolModified)\s*\(",
    "page marked modified outside the door": r"\bmarkModified\s*\(\s*[^)\s]",
    "touched list kept outside the door": r"\baddTouched\s*\(",
    "version made outside the door": r"\bmakeNewVersion\s*\(",
    "manual step ended outside the door": r"\bcommitFlagged\s*\(",
}
# The symbol window's door: the one place that ends an edit of the symbol.
SYMBOL_DOOR = "editor/symbols/symstate.cpp"
# The design's door for changes to its own records: the one caller of `setModified` outside the model.
DESIGN_DOOR = "editor/document/designchange.cpp"
# The design window's one place that damages it whole.
SHOW_ANEW = "editor/window/showanew.cpp"
# rule -> the calls it counts in the folders of the windows' command bodies.
REPAINTS = {
    "whole-window repaint in a command body": r"\b(InvalidateRect|RedrawWindow|repaint)\s*\(",
    # A window paints itself in its paint handler (the toolkit's paint message); a body that paints
    # the whole of it at once draws twice and over what the pointer's feedback has drawn.
    "window painted outside its paint handler": r"(\bpaint|\bsymPaint\s*\(\s*\w+\s*,)\s*\(?\s*nullptr\s*\)",
    "every program window repainted from a body": r"\brepaintProgramViews\s*\(",
    "window shown anew outside its binding": r"\bshowAnew\s*\(",
}
# The places each repaint belongs to: a call there is the door's own.
REPAINT_DOORS = {
    "every program window repainted from a body": {
        # The options' host: an option that changes how every page draws shows every window anew.
        "editor/commandframe/optionshost.cpp", "editor/commandframe/optionshost.h",
    },
    "window shown anew outside its binding": {
        SHOW_ANEW,
        # The options' host: an option that changes how pages draw shows the windows anew.
        "editor/commandframe/optionshost.cpp",
        # The window's binding to its page, design and mapping: what it shows changed whole.
        "editor/window/binding.cpp", "editor/window/schwnd.cpp", "editor/designview/windowbinding.cpp",
        "editor/designview/designpageview.cpp",
    },
}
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
BODY_FOLDERS = ("editor/commandframe/", "editor/designview/", "editor/window/", "editor/symbols/", "editor/dialogs/",
                "editor/app/")
for path in sources("editor"):
    if path.startswith("editor/model/") or path.startswith("editor/draw/devices/") or "/bench/" in path \
            or "/fuzz/" in path or "/testing/" in path:
        continue
    code = DEFINITION.sub(" ", code_of(path))
    for rule, pattern in BOOKKEEPING.items():
        if path == SYMBOL_DOOR and rule == "end-of-step bookkeeping outside the door":
            continue
        n = len(re.findall(pattern, code))
        if path == DESIGN_DOOR and rule == "end-of-step bookkeeping outside the door":
            n -= len(re.findall(r"\bsetModified\s*\(", code))
        if n:
            counts[rule][path] = n
    if not path.startswith(BODY_FOLDERS) or path.startswith("editor/symbols/wizards/"):
        continue
    for rule, pattern in REPAINTS.items():
        if path in REPAINT_DOORS.get(rule, ()):
            continue
        exempt = EXEMPT.get(rule, {"files": {}, "calls": {}})
        if path in exempt["files"] or (rule == "whole-window repaint in a command body" and path == SHOW_ANEW):
            continue
        body = code
        for call in exempt["calls"]:
            body = re.sub(call, " ", body)
        n = len(re.findall(pattern, body))
        if n:
            counts[rule][path] = n

if "--counts" in sys.argv[1:]:
    for rule, found in counts.items():
        print("%-48s %4d calls in %d files" % (rule, sum(found.values()), len(found)))
        for path in sorted(found):
            print("    %-60s %d" % (path, found[path]))
    sys.exit(0)

faults = []
# An allowance names why the code needs the call: a bare count is a fault of the list itself.
for rule, allowed in ALLOWED.items():
    for path, entry in sorted(allowed.items()):
        if not (isinstance(entry, tuple) and len(entry) == 2 and entry[1].strip()):
            faults.append(f"{path}: its allowance for {rule} gives no reason (write (count, why) in {__file__})")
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
