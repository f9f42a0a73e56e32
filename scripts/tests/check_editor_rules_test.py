#!/usr/bin/env python3
"""The editor's rule check over small made-up trees: a bookkeeping call or a whole-window repaint in a
command body is refused, the same call in its door passes. Run:
python3 -m unittest discover -s scripts/tests -p '*_test.py'"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-editor-rules.py")
# The files the real tree lists in the check's allowances and doors stand in every made-up tree, empty,
# so that a case changes only what it names.
COMMAND_IDS = "constexpr UINT ID_EDIT_ROTATE = 32771;\n"


def run(files, *args):
    """The check over a tree of `files` {path: text}; (exit status, output)."""
    with tempfile.TemporaryDirectory() as root:
        tree = {"editor/commandframe/commandids.h": COMMAND_IDS}
        tree.update(files)
        for path, text in tree.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        # The real tree's allowances name files this tree lacks: a check of those alone is what the
        # real tree's run does, so each case compares with the faults of the empty tree.
        p = subprocess.run([sys.executable, SCRIPT, *args, root], capture_output=True, text=True)
        return p.returncode, p.stdout


def faults_of(files):
    base = set(run({})[1].splitlines())
    rc, out = run(files)
    return rc, [line for line in out.splitlines() if line not in base]


class BookkeepingAndRepaintsOutsideTheDoor(unittest.TestCase):
    def test_each_call_is_refused_in_a_body_and_passes_in_its_door(self):
        cases = [
            # (what, path, code, the rule named in the fault or None when it passes)
            ("a page marked modified by a command body", "editor/designview/page/info.cpp",
             "void f(page* pg) { pg->markModified(1); }", "page marked modified outside the door"),
            ("the same mark in the model", "editor/model/pageinfo.cpp",
             "void f(page* pg) { pg->markModified(1); }", None),
            ("a library symbol's own mark (no argument) is no page's", "editor/symbols/libmark.cpp",
             "void f(libdef* d) { d->markModified(); }", None),
            ("a version made by a body", "editor/designview/item/props.cpp",
             "void f(page* pg, schitem* i) { schitem* v = i->makeNewVersion(pg); }", "version made outside the door"),
            ("a version asked of the command", "editor/designview/item/props.cpp",
             "void f(editCommand& c, page* pg, schitem* i) { schitem* v = c.versionOf(pg, i); }", None),
            ("an item put on the touched list by a body", "editor/document/copyin.cpp",
             "void f(page* pg, schitem* i) { pg->addTouched(i); }", "touched list kept outside the door"),
            ("a manual step ended by a body", "editor/designview/edit/find.cpp",
             "void f(page* pg) { editCommand::commitFlagged(pg); }", "manual step ended outside the door"),
            ("the touched items joined by a body", "editor/window/drop.cpp",
             "void f(page* pg) { pg->updateTouched(1); }", "end-of-step bookkeeping outside the door"),
            ("the design marked by a body", "editor/designview/analysis/targets.cpp",
             "void f(schematic* d) { d->setModified(1); }", "end-of-step bookkeeping outside the door"),
            ("the design marked by its door", "editor/document/designchange.cpp",
             "void designChanged(schematic& d) { d.setModified(1); }", None),
            ("the symbol marked outside its door", "editor/symbols/symdrawx.cpp",
             "void f(symState* st) { st->markSymbolModified(); }", "end-of-step bookkeeping outside the door"),
            ("the symbol marked by its door", "editor/symbols/symstate.cpp",
             "void f(symState* st) { st->markSymbolModified(); }", None),
            ("a symbol window painted whole by a body", "editor/symbols/symprint.cpp",
             "void f(symAct* m) { m->paint(nullptr); }", "window painted outside its paint handler"),
            ("the symbol window painted by a key", "editor/symbols/symkeys.cpp",
             "void f(symAct& m) { symPaint(m, nullptr); }", "window painted outside its paint handler"),
            ("a window painted by its paint handler", "editor/symbols/window/symview.cpp",
             "void onDraw() { editing_->paint(static_cast<const box*>(nullptr)); }", None),
            ("a whole window invalidated by a body", "editor/designview/draw/draw.cpp",
             "void f(HWND w) { InvalidateRect(w, nullptr, TRUE); }", "whole-window repaint in a command body"),
            ("a whole window redrawn by a body", "editor/window/pan.cpp",
             "void f(HWND w) { RedrawWindow(w, nullptr, nullptr, 0); }", "whole-window repaint in a command body"),
            ("every window repainted by a body", "editor/designview/analysis/board.cpp",
             "void f() { repaintProgramViews(); }", "every program window repainted from a body"),
            ("every window repainted by the options' host", "editor/commandframe/optionshost.cpp",
             "void g() { repaintProgramViews(); }", None),
            ("a window shown anew by a body", "editor/designview/part/parts.cpp",
             "void f(HWND w) { showAnew(w); }", "window shown anew outside its binding"),
            ("a window shown anew by its binding", "editor/window/binding.cpp",
             "void f(HWND w) { showAnew(w); }", None),
            ("the calls in a comment or a string are no calls", "editor/designview/page/info.cpp",
             "// pg->markModified(1); showAnew(w);\nconst char* s = \"repaintProgramViews();\";", None),
            ("the definition of a function of the name is no call", "editor/designview/page/info.cpp",
             "void showAnew(HWND window, bool erase) { }", None),
        ]
        for what, path, code, rule in cases:
            with self.subTest(what):
                rc, faults = faults_of({path: code + "\n"})
                if rule is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(rc, 1)
                    self.assertEqual(faults, ["%s: 1 x %s (allowed 0)" % (path, rule)])

    def test_a_file_over_its_allowance_fails_and_one_under_it_asks_for_the_lower_allowance(self):
        # editor/window/wireactions.cpp may keep 4 touched items of its mouse actions.
        call = "void f(page* pg, schitem* i) { pg->addTouched(i); }\n"
        rc, faults = faults_of({"editor/window/wireactions.cpp": call * 5})
        self.assertEqual(rc, 1)
        self.assertEqual(faults, ["editor/window/wireactions.cpp: 5 x touched list kept outside the door (allowed 4)"])
        rc, faults = faults_of({"editor/window/wireactions.cpp": call * 4})
        self.assertEqual([f for f in faults if "touched list" in f], [])
        rc, faults = faults_of({"editor/window/wireactions.cpp": call * 3})
        self.assertEqual(rc, 1)
        self.assertEqual(len(faults), 1, faults)
        self.assertTrue(faults[0].startswith("editor/window/wireactions.cpp: 3 x touched list kept outside the door, "
                                             "fewer than the 4 allowed: lower the allowance"), faults)

    def test_counts_lists_the_calls_and_help_ends_cleanly(self):
        rc, out = run({"editor/designview/page/info.cpp": "void f(page* pg) { pg->markModified(1); }\n"}, "--counts")
        self.assertEqual(rc, 0, out)
        self.assertIn("editor/designview/page/info.cpp", out)
        p = subprocess.run([sys.executable, SCRIPT, "--help"], capture_output=True, text=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertIn("Usage:", p.stdout)
        self.assertEqual(p.stderr, "")


if __name__ == "__main__":
    unittest.main()
