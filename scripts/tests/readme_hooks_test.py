#!/usr/bin/env python3
"""The README check over small made-up trees: the length a folder README may have and the hook lines'
installers. Run: python3 -m unittest discover -s scripts/tests -p '*_test.py'"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-readme-hooks.py")


def readme(lines, hooks=()):
    """A README of `lines` lines, its "## Hooks" section holding the `hooks` lines."""
    head = ["# a folder", "", "## Hooks", "", *hooks, ""]
    return "\n".join(head + ["Text."] * (lines - len(head))) + "\n"


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        p = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return p.returncode, p.stdout


class FolderReadmes(unittest.TestCase):
    def test_a_readme_longer_than_the_limit_or_a_hook_line_that_lies_fails(self):
        hook = "- `setPainter` (paint.h): installed by `app` (main.cpp)."
        installer = {"app/main.cpp": "int main() { setPainter(nullptr); }\n"}
        cases = [
            # (what, files, fails, the fault named)
            ("a README at the limit", {"lib/README.md": readme(400)}, False, ""),
            ("a README one line over", {"lib/README.md": readme(401)}, True,
             "lib/README.md: 401 lines, more than 400"),
            ("a long README of a sub-folder", {"lib/views/README.md": readme(450)}, True,
             "lib/views/README.md: 450 lines"),
            ("the repository's own README is no folder guide", {"README.md": readme(900)}, False, ""),
            ("a test folder's README is not checked", {"lib/tests/README.md": readme(900)}, False, ""),
            ("a hook line whose installer calls the setter", dict({"lib/README.md": readme(20, [hook])}, **installer),
             False, ""),
            ("a hook line whose installer does not call it",
             {"lib/README.md": readme(20, [hook]), "app/main.cpp": "int main() {}\n"}, True,
             "lib/README.md:5: `app` calls none of setPainter"),
        ]
        for what, files, fails, fault in cases:
            with self.subTest(what):
                rc, out = run(files)
                self.assertEqual(rc, 1 if fails else 0, out)
                self.assertIn(fault, out)
                if not fails:
                    self.assertEqual(out, "")


if __name__ == "__main__":
    unittest.main()
