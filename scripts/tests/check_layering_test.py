#!/usr/bin/env python3
"""The layering check over small made-up trees: the floors inside a library and an include that goes
back up. Run: python3 -m unittest discover -s scripts/tests -p '*_test.py'"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-layering.py")


def make_tree(root, folder, files, source_folders=()):
    """A repository of one suite folder (a library) holding `files` {name: [headers it includes]}, a
    name "d/x.h" in its source sub-folder d."""
    with open(os.path.join(root, "CMakeLists.txt"), "w") as f:
        f.write("set(SUITE_FOLDERS\n  %s\n)\n" % folder)
    os.makedirs(os.path.join(root, folder))
    with open(os.path.join(root, folder, "CMakeLists.txt"), "w") as f:
        f.write("suite_folder(NAME %s%s)\n" % (folder.replace("/", "_"),
                                               "".join(" SOURCE_FOLDERS " + d for d in source_folders[:1])
                                               + "".join(" " + d for d in source_folders[1:])))
    for name, includes in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, folder, name)), exist_ok=True)
        with open(os.path.join(root, folder, name), "w") as f:
            f.write("".join('#include "%s/%s"\n' % (folder, i) for i in includes))


def run(files, folder="lib/views", *args, source_folders=()):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, folder, files, source_folders)
        p = subprocess.run([sys.executable, SCRIPT, *args, root], capture_output=True, text=True)
        return p.returncode, p.stdout


class IncludesInsideALibrary(unittest.TestCase):
    def test_includes_that_go_back_up_fail_and_floors_pass(self):
        cases = [
            # (what, files, fails, the fault names)
            ("a header and its source count as one unit: view.cpp including table.h while table.cpp "
             "includes view.h is a circle",
             {"view.h": [], "view.cpp": ["view.h", "table.h"], "table.h": [], "table.cpp": ["table.h", "view.h"]},
             True, "table -> view -> table"),
            ("a circle through three units",
             {"a.h": ["b.h"], "b.h": [], "b.cpp": ["c.h"], "c.h": [], "c.cpp": ["a.h"]}, True, "a -> b -> c -> a"),
            ("a private header is its unit's own",
             {"run.h": [], "run_internal.h": ["run.h"], "run.cpp": ["run_internal.h", "row.h"], "row.h": [],
              "row.cpp": ["row.h"]}, False, ""),
            ("floors: every include goes down",
             {"ids.h": [], "row.h": ["ids.h"], "row.cpp": ["row.h"], "view.h": ["row.h"], "view.cpp": ["view.h", "ids.h"],
              "bodies.cpp": ["view.h", "row.h"], "table.cpp": ["bodies.h", "view.h"], "bodies.h": []}, False, ""),
        ]
        for what, files, fails, names in cases:
            with self.subTest(what):
                rc, out = run(files)
                self.assertEqual(rc, 1 if fails else 0, out)
                if fails:
                    self.assertIn("lib/views: its files include each other", out)
                    self.assertIn(names, out)

    def test_floors_are_printed_bottom_first_for_the_folder_asked(self):
        rc, out = run({"ids.h": [], "row.h": ["ids.h"], "view.h": ["row.h"], "view.cpp": ["view.h", "ids.h"],
                       "table.cpp": ["view.h"]}, "lib/views", "--floors", "lib/views")
        self.assertEqual(rc, 0, out)
        self.assertIn("lib/views: 4 units on 4 floors", out)
        floors = [line.split() for line in out.splitlines() if line.startswith("  ")]
        self.assertEqual(floors, [["1", "ids"], ["2", "row"], ["3", "view"], ["4", "table"]])

    def test_a_circle_is_shown_as_one_floor_in_brackets(self):
        rc, out = run({"a.h": [], "a.cpp": ["b.h"], "b.h": [], "b.cpp": ["a.h"], "c.cpp": ["a.h"]}, "lib/views",
                      "--floors", "lib/views")
        self.assertEqual(rc, 1, out)
        self.assertIn("   1  [a b]", out)
        self.assertIn("   2  c", out)

    def test_the_source_sub_folders_are_the_librarys_own_files(self):
        files = {"view.h": [], "view.cpp": ["view.h", "file/save.h"], "file/save.h": [],
                 "file/save.cpp": ["file/save.h", "edit/cut.h"], "edit/cut.h": [], "edit/cut.cpp": ["edit/cut.h"],
                 "table.cpp": ["view.h", "edit/cut.h"]}
        rc, out = run(files, "lib/views", "--floors", "lib/views", source_folders=("file", "edit"))
        self.assertEqual(rc, 0, out)
        floors = [line.split() for line in out.splitlines() if line.startswith("  ")]
        self.assertEqual(floors, [["1", "edit/cut"], ["2", "file/save"], ["3", "view"], ["4", "table"]])
        # An include from a sub-folder back up to the top is a circle like any other.
        rc, out = run(dict(files, **{"edit/cut.cpp": ["edit/cut.h", "view.h"]}), source_folders=("file", "edit"))
        self.assertEqual(rc, 1, out)
        self.assertIn("edit/cut -> view -> file/save -> edit/cut", out)
        # A sub-folder the build does not name is no library file: its includes make no floors.
        rc, out = run(dict(files, **{"edit/cut.cpp": ["edit/cut.h", "view.h"]}), source_folders=("file",))
        self.assertEqual(rc, 0, out)

    def test_a_library_still_tangled_may_not_tangle_more(self):
        # "runtime" had two units in one circle when the rule came.
        two = {"a.h": [], "a.cpp": ["b.h"], "b.h": [], "b.cpp": ["a.h"]}
        three = dict(two, **{"c.h": [], "c.cpp": ["a.h"], "a.cpp": ["b.h", "c.h"]})
        self.assertEqual(run(two, "runtime")[0], 0)
        rc, out = run(three, "runtime")
        self.assertEqual(rc, 1, out)
        self.assertIn("runtime: 3 units include each other, more than the 2", out)

    def test_a_circle_undone_fails_until_its_allowance_is_lowered(self):
        rc, out = run({"a.h": [], "a.cpp": ["a.h"], "b.h": [], "b.cpp": ["a.h"]}, "runtime")
        self.assertEqual(rc, 1, out)
        self.assertIn("runtime: 0 units include each other, fewer than the 2 allowed: lower its TANGLED", out)


class CommandLine(unittest.TestCase):
    def test_help_prints_the_usage_and_an_unknown_option_is_refused(self):
        p = subprocess.run([sys.executable, SCRIPT, "--help"], capture_output=True, text=True)
        self.assertEqual((p.returncode, p.stderr), (0, ""))
        self.assertIn("Usage: scripts/check-layering.py", p.stdout)
        p = subprocess.run([sys.executable, SCRIPT, "--graf"], capture_output=True, text=True)
        self.assertEqual(p.returncode, 2)
        self.assertIn("unknown option --graf", p.stderr)
        self.assertNotIn("Traceback", p.stderr)


if __name__ == "__main__":
    unittest.main()
