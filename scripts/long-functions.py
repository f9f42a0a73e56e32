#!/usr/bin/env python3
"""Lists the functions of the libraries longer than a limit (200 lines unless told), longest first.

    python3 scripts/long-functions.py [--limit N] [--all] [--root DIR] [folder ...]

A function is a brace block at namespace or class level whose head has a parameter list; its length
runs from the head's first line to the closing brace. Tests, benchmarks and the build folder are
left out unless --all is given.

Run as the test run does (no folder, no --limit, no --all), it is a gate that prints only its faults:
a function of the libraries
over 200 lines fails it (exit status 1) unless ALLOWED lists it, and a listed one fails it when it
grew past the length listed or shrank below it (lower the entry, or drop it once under the limit), so
the list only shrinks. With a folder, another limit or --all the list is for reading (exit status 0).
"""
import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTROL = re.compile(r"^\s*(if|for|while|switch|catch|do|else|return)\b")
# Functions over the limit written before it held: (file, function) -> (lines, why it stays whole).
ALLOWED = {
    ("editor/model/pagefile.cpp", "page::resolveJunctions"):
        (210, "one pass over the page's junction records, whose cases share the pass's cursors"),
}
LIMIT = 200

SCOPE = re.compile(r"^\s*(template\s*<.*>\s*)?(namespace|class|struct|union|enum)\b|^\s*extern\s+\"C\"")


def strip(text):
    """Text with comments, string and character literals blanked (newlines kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(" ")  # digit separator
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else c)
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def blank_preprocessor(text):
    """Preprocessor lines (and their continuations) blanked: they hold no braces the scan should see."""
    lines = text.split("\n")
    continued = False
    for k, l in enumerate(lines):
        if continued or l.lstrip().startswith("#"):
            continued = l.rstrip().endswith("\\")
            lines[k] = ""
    return "\n".join(lines)


def functions(path):
    text = blank_preprocessor(strip(open(path, encoding="utf-8", errors="replace").read()))
    found = []
    # Each open scope: (kind, head, line of the head's start); kind is 'scope' or 'function'.
    stack = []
    head_start = 0
    head = []
    line = 1
    for c in text:
        if c == "\n":
            line += 1
        if c == "{":
            h = " ".join("".join(head).split())
            inside_function = any(k == "function" for k, _, _ in stack)
            if inside_function:
                kind = "block"
            elif SCOPE.match(h) or "(" not in h or CONTROL.match(h) or h.endswith("="):
                kind = "scope"
            else:
                kind = "function"
            stack.append((kind, h, head_start if h else line))
            head = []
        elif c == "}":
            if stack:
                kind, h, start = stack.pop()
                if kind == "function":
                    found.append((line - start + 1, start, h))
            head = []
        elif c == ";":
            head = []
        else:
            if not head and not c.isspace():
                head_start = line
            if head or not c.isspace():
                head.append(c)
    return found


def name_of(head):
    m = re.search(r"([~\w:]+(?:operator\s*\S+)?)\s*\(", head)
    return m.group(1) if m else head[:60]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--limit", type=int, default=LIMIT)
    ap.add_argument("--all", action="store_true", help="tests and benchmarks too")
    ap.add_argument("--root", default=ROOT, help="the repository (this script's own by default)")
    ap.add_argument("folders", nargs="*")
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    tops = args.folders or ["."]
    rows = []
    for top in tops:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            rel = os.path.relpath(dirpath, root)
            parts = rel.split(os.sep)
            dirnames[:] = [d for d in dirnames if not d.startswith(".") and not (rel == "." and d == "build")]
            if not args.all and ({"tests", "bench", "fuzz"} & set(parts)):
                continue
            for f in filenames:
                if not f.endswith((".cpp", ".h", ".cc")):
                    continue
                p = os.path.join(dirpath, f)
                for length, start, head in functions(p):
                    if length > args.limit:
                        rows.append((length, os.path.relpath(p, root), start, name_of(head)))
    rows.sort(key=lambda r: (-r[0], r[1], r[2]))
    if args.folders or args.all or args.limit != LIMIT:
        for length, path, start, name in rows:
            print(f"{length:5d}  {path}:{start}  {name}")
        print(f"{len(rows)} functions over {args.limit} lines", file=sys.stderr)
        return 0
    faults = []
    found = {(path, name): length for length, path, _, name in rows}
    for (path, name), length in sorted(found.items()):
        allowed = ALLOWED.get((path, name))
        if allowed is None:
            faults.append(f"{path}: {name} has {length} lines, over the limit of {LIMIT}: split it")
        elif length > allowed[0]:
            faults.append(f"{path}: {name} has {length} lines, more than the {allowed[0]} allowed: split it")
    for (path, name), (lines, _) in sorted(ALLOWED.items()):
        length = found.get((path, name), 0)
        if length < lines:
            faults.append(f"{path}: {name} has {length or 'at most ' + str(LIMIT)} lines, fewer than the {lines} "
                          f"allowed: lower its entry in ALLOWED (drop it under the limit)")
    for fault in faults:
        print("long functions: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
