#!/usr/bin/env python3
"""Checks that the folder READMEs' hook lines tell the truth.

A README says who installs each hook it offers: "`setXxx` (file.h): ... installed by `folder`
(file.cpp)". A hook whose installer moves leaves such a line behind, and a reader then looks for the
call in the wrong place. For every line of a README's "## Hooks" section that names a setter (a
backticked `set...` or `install...` name) and a folder it is "installed by", the check wants:

  - the folder to exist (a path from the repository root, or "this folder");
  - a source file of that folder (its own files and its program/ folder, not its tests) to call the
    setter, or to call an installer function the line names beside it;
  - each file named in parentheses after the folder to exist in the folder.

A folder README is a guide that says what holds now: at most 400 lines (README_LIMIT); a longer one
fails the check (history belongs in the commit messages).

Usage: scripts/check-readme-hooks.py [repository root]. Exit status 1 and one line per fault.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
SKIP_DIRS = {"tests", "fixtures", "build", ".git", "bench", "fuzz"}


def readmes():
    for dirpath, dirnames, filenames in os.walk(ROOT):
        dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS and not d.startswith("build"))
        if "README.md" in filenames and dirpath != ROOT:
            yield os.path.relpath(dirpath, ROOT)


def hook_items(folder):
    """The bullet items of the README's "## Hooks" section, continuation lines joined."""
    with open(os.path.join(ROOT, folder, "README.md"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    items, inside, current = [], False, None
    for number, line in enumerate(lines, 1):
        if line.startswith("## "):
            inside = line.strip().lower().startswith("## hooks")
            if current:
                items.append(current)
                current = None
            continue
        if not inside:
            continue
        if line.startswith("- "):
            if current:
                items.append(current)
            current = [number, line[2:]]
        elif line.startswith("  ") and current:
            current[1] += " " + line.strip()
        elif current:
            items.append(current)
            current = None
    if current:
        items.append(current)
    return items


def folder_sources(folder):
    """The folder's own source files: not its tests, not a sub-folder that is a library of its own."""
    base = os.path.join(ROOT, folder)
    for dirpath, dirnames, filenames in os.walk(base):
        rel = os.path.relpath(dirpath, base)
        if rel != "." and (os.path.exists(os.path.join(dirpath, "CMakeLists.txt")) or rel.split(os.sep)[0] in SKIP_DIRS):
            dirnames[:] = []
            continue
        dirnames[:] = [d for d in dirnames if d not in SKIP_DIRS]
        for name in filenames:
            if name.endswith((".cpp", ".h")):
                yield os.path.join(dirpath, name)


def calls(folder, names, headers=()):
    """Whether a source of the folder calls one of the names (a definition or declaration does not count)."""
    pattern = re.compile(r"\b(" + "|".join(re.escape(n) for n in names) + r")\s*\(")
    for path in folder_sources(folder):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = re.sub(r"//[^\n]*|/\*.*?\*/", " ", f.read(), flags=re.S)
        if headers and not any(re.search(r'#include\s+"[\w/]*' + re.escape(h) + '"', text) for h in headers):
            continue
        for m in pattern.finditer(text):
            before = text[text.rfind("\n", 0, m.start()) + 1:m.start()].strip()
            before = re.sub(r"[\w:]*::$", "", before).strip()
            if before == "" or before.endswith(("(", ")", ",", "=", "{", ";", "!", "&&", "||", "return", ".", "->")):
                return True
    return False


faults = []
installed = re.compile(r"installed\s+by\s+(`([\w./-]+)`|this folder)(?:\s*\(([^)]*)\))?", re.I)
for folder in readmes():
    for number, text in hook_items(folder):
        setters = [n for n in re.findall(r"`([A-Za-z_][\w:]*)(?:\(\))?`", text)
                   if re.match(r"^(\w+::)*(set|install)\w*", n) or n.endswith("InstallGuiHooks")
                   or n.endswith("InstallRuntimeHooks")]
        setters = [n.split("::")[-1] for n in setters]
        for m in installed.finditer(text):
            target = folder if m.group(1).lower() == "this folder" else m.group(2)
            if target is None or not os.path.isdir(os.path.join(ROOT, target)):
                # "installed by `someFunction()`": a function, not a folder; nothing to check here.
                if target and "/" in target:
                    faults.append(f"{folder}/README.md:{number}: installed by `{target}`, which is no folder")
                continue
            if setters and not calls(target, setters):
                faults.append(f"{folder}/README.md:{number}: `{target}` calls none of {', '.join(setters)}")
            files = [f.strip(" `") for f in (m.group(3) or "").split(",") if f.strip().endswith((".cpp", ".h", ".cpp`"))]
            for name in files:
                found = any(os.path.basename(p) == name for p in folder_sources(target))
                if not found:
                    faults.append(f"{folder}/README.md:{number}: `{target}` has no file {name}")

# "no program installs it": no source outside the folder (tests and test support aside) calls it.
def callers_outside(folder, names, headers):
    """The library folders, other than the owner, with a source that calls one of the names; where the
    line names the setter's header, only sources that include it count (two setters may share a name)."""
    found = []
    for top in ("platform", "runtime", "messages", "editor", "workspace", "bridge", "viewer", "libutil"):
        for dirpath, dirnames, filenames in os.walk(os.path.join(ROOT, top)):
            rel = os.path.relpath(dirpath, ROOT)
            if not os.path.exists(os.path.join(dirpath, "CMakeLists.txt")) or rel == folder \
                    or rel.endswith("/testing"):
                continue
            if calls(rel, names, headers):
                found.append(rel)
    return found


for folder in readmes():
    for number, text in hook_items(folder):
        if not re.search(r"no program installs", text, re.I):
            continue
        segment = re.split(r"no program installs", text, flags=re.I)[0]
        setters = [n.split("::")[-1] for n in re.findall(r"`([A-Za-z_][\w:]*)(?:\(\))?`", segment)
                   if re.match(r"^(\w+::)*(set|install)\w*", n)]
        for setter in setters:
            headers = re.findall(r"\(([\w/]+\.h)\)", segment)
            for other in callers_outside(folder, [setter], headers):
                faults.append(f"{folder}/README.md:{number}: says no program installs `{setter}`; {other} does")

README_LIMIT = 400
for folder in readmes():
    with open(os.path.join(ROOT, folder, "README.md"), encoding="utf-8") as f:
        length = len(f.read().splitlines())
    if length > README_LIMIT:
        faults.append(f"{folder}/README.md: {length} lines, more than {README_LIMIT}: say what holds now, shorter")

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
