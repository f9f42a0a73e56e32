#!/usr/bin/env python3
"""Counts the state the suite's libraries reach from anywhere: variables at namespace scope that can
change (neither const nor constexpr, a function-local static aside), and the calls of
`programContext()`, the program's one context object.

    python3 scripts/process-state.py [--list] [--root DIR] [folder ...]

A figure for reading, not a gate (exit status 0): it goes into the notes of a change that adds or
removes such state. --list names each variable (file:line and its declaration). Tests, benchmarks,
fuzz targets and test helpers (folders tests, bench, fuzz, testing) are left out.
"""
import argparse
import importlib.util
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_spec = importlib.util.spec_from_file_location("long_functions", os.path.join(ROOT, "scripts", "long-functions.py"))
_lf = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_lf)

SKIP_DIRS = {"tests", "bench", "fuzz", "testing", "build", "scripts", ".git"}
NAMESPACE = re.compile(r"^(inline\s+)?namespace\b|^extern\s+\"C\"")
NOT_VARIABLE = re.compile(r"^(using|typedef|template|static_assert|friend|namespace|extern|class|struct|union|enum|"
                          r"concept|module|import|export|asm)\b")
POINTER_TO_CONST = re.compile(r"\bconst\s+[\w:<>, ]+?\s*\*\s*\w+\s*(=|\[|\{|$)")


def is_mutable_variable(statement):
    s = " ".join(statement.split())
    if not s or NOT_VARIABLE.match(s) or s.startswith("["):
        return False
    before_init = re.split(r"\s*=\s*|\{", s, maxsplit=1)[0]
    if "(" in before_init:
        return False  # a function (or a variable initialised by parentheses, which the suite does not write)
    if re.search(r"\bconstexpr\b", before_init):
        return False
    if re.search(r"\bconst\b", before_init) and not POINTER_TO_CONST.search(s):
        return False
    if re.search(r"=\s*\[", s):
        return False  # a lambda held by name
    if "operator" in before_init:
        return False
    # A declaration names a type and then the variable.
    return re.match(r"^[\w:<>,*& \[\]]+\s+[*&]*\s*[\w:]+(\s*\[[^\]]*\])*$", before_init.strip()) is not None


def namespace_variables(path):
    text = _lf.blank_preprocessor(_lf.strip(open(path, encoding="utf-8", errors="replace").read()))
    found = []
    stack = []  # 'namespace' or 'other' for each open brace
    head, head_line, line = [], 1, 1
    for c in text:
        if c == "\n":
            line += 1
        at_namespace = all(k == "namespace" for k in stack)
        if c == "{":
            if at_namespace:
                h = " ".join("".join(head).split())
                if NAMESPACE.match(h):
                    stack.append("namespace")
                    head = []
                    continue
                stack.append("other")
                # A function's body ends its statement; an initializer or a class body does not.
                opened_function = "(" in h and "=" not in h and not re.match(r"^(class|struct|union|enum)\b", h)
                head.append("{}" if not opened_function else "")
                if opened_function:
                    head = ["\0function"]
                continue
            stack.append("other")
        elif c == "}":
            if stack:
                kind = stack.pop()
                if kind == "namespace":
                    head = []
                elif all(k == "namespace" for k in stack) and head == ["\0function"]:
                    head = []
        elif c == ";" and at_namespace:
            statement = "".join(head).replace("\0function", "")
            if is_mutable_variable(statement):
                found.append((head_line, " ".join(statement.split())))
            head = []
        elif at_namespace:
            if head == ["\0function"]:
                head = []
            if not head and not c.isspace():
                head_line = line
            if head or not c.isspace():
                head.append(c)
    return found


def sources(root, tops):
    for top in tops:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS and not d.startswith("build"))
            for name in sorted(filenames):
                if name.endswith((".cpp", ".cc", ".h", ".hpp")):
                    yield os.path.join(dirpath, name)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--list", action="store_true", help="name each variable")
    ap.add_argument("--root", default=ROOT, help="the repository (this script's own by default)")
    ap.add_argument("folders", nargs="*")
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    variables, calls, calling_files = [], 0, 0
    for path in sources(root, args.folders or ["."]):
        rel = os.path.relpath(path, root)
        for line, statement in namespace_variables(path):
            variables.append((rel, line, statement))
        code = _lf.strip(open(path, encoding="utf-8", errors="replace").read())
        n = len(re.findall(r"\bprogramContext\s*\(\s*\)", code))
        # The definition of the function is no call.
        n -= len(re.findall(r"\b\w[\w:<>*& ]*\s+[*&]?\s*programContext\s*\(\s*\)\s*\{", code))
        n -= len(re.findall(r"\b\w[\w:<>*& ]*\s+[*&]?\s*programContext\s*\(\s*\)\s*;", code))
        if n > 0:
            calls += n
            calling_files += 1
    if args.list:
        for rel, line, statement in variables:
            print("%s:%d: %s" % (rel, line, statement[:110]))
    print("namespace-scope mutable variables: %d" % len(variables))
    print("programContext() calls: %d in %d files" % (calls, calling_files))


if __name__ == "__main__":
    main()
