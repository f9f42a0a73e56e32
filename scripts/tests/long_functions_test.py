#!/usr/bin/env python3
"""The long-function gate over small made-up trees. Run: python3 -m unittest discover -s scripts/tests -p '*_test.py'"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "long-functions.py")


def function(name, lines):
    return "void %s() {\n%s}\n" % (name, "    step();\n" * (lines - 2))


def run(files, *args):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        p = subprocess.run([sys.executable, SCRIPT, "--root", root, *args], capture_output=True, text=True)
        return p.returncode, p.stdout


class LongFunctions(unittest.TestCase):
    def test_the_gate_fails_on_a_function_over_the_limit_or_an_allowance_that_moved(self):
        allowed = "editor/model/pagefile.cpp"
        cases = [
            # (what, files, fails, the fault named)
            ("a short function", {"lib/a.cpp": function("page::draw", 200)}, False, ""),
            ("a new long function", {"lib/a.cpp": function("page::draw", 201)}, True, "page::draw has 201 lines"),
            ("a long one in a test folder is not the libraries'", {"lib/tests/a.cpp": function("big", 400)}, False, ""),
            ("the listed one at its length", {allowed: function("page::resolveJunctions", 210)}, False, ""),
            ("the listed one grown", {allowed: function("page::resolveJunctions", 211)}, True, "more than the 210"),
            ("the listed one shortened", {allowed: function("page::resolveJunctions", 205)}, True,
             "fewer than the 210 allowed: lower its entry"),
            ("the listed one split under the limit", {allowed: function("page::resolveJunctions", 120)}, True,
             "has at most 200 lines, fewer than the 210 allowed"),
        ]
        for what, files, fails, fault in cases:
            with self.subTest(what):
                files = dict({allowed: function("page::resolveJunctions", 210)}, **files)
                rc, out = run(files)
                self.assertEqual(rc, 1 if fails else 0, out)
                self.assertIn(fault, out)

    def test_a_listing_for_reading_never_fails(self):
        rc, out = run({"lib/a.cpp": function("page::draw", 250)}, "lib")
        self.assertEqual(rc, 0, out)
        self.assertIn("250  lib/a.cpp:1  page::draw", out)
        rc, out = run({"lib/a.cpp": function("page::draw", 150)}, "--limit", "100")
        self.assertEqual(rc, 0, out)


if __name__ == "__main__":
    unittest.main()
