#!/usr/bin/env python3
"""Checks the suite's layering against what the build declares.

The truth is the build itself: the layer order is SUITE_FOLDERS in the top-level CMakeLists.txt,
and each folder's CMakeLists.txt (with those of its subfolders that are no suite folder of their
own) declares its targets and what they link (suite_folder DEPS / PUBLIC_DEPS / TEST_DEPS,
suite_library, suite_tests, suite_program, add_library, add_executable, target_link_libraries).

It fails when
  - a library links a library of a later layer, or two libraries depend on each other;
  - a library links the test support (tests only);
  - a library's own source or header (a file directly in its folder, or in one of the sub-folders
    its suite_folder names in SOURCE_FOLDERS) includes a header of a
    folder that is neither its own nor one it links (directly, or through what those link
    publicly), or any test header of another folder;
  - a test, benchmark or fuzz file includes a header of a folder that no target of its folder
    links (the test support excepted);
  - a private header (named <name>_internal.h) is included from outside its folder;
  - a toolkit header appears outside its layer: wxWidgets, GTK, GDK and X11 only in
    platform/wx/*.cpp, Cairo and Pango only in platform/gfx/*.cpp;
  - the files of one library include each other round a circle. A file's name without its
    extension (and without "_internal") is one unit: x.h, x.cpp and x_internal.h (in a source
    sub-folder d, the unit is d/x). A unit that
    includes the header of another stands on a floor above it, so every include of a library's own
    headers must go down; one that goes back up (a cycle) is a fault. The libraries that had
    circles when the rule came are listed in TANGLED with how many units stand in them: more fails,
    and so do fewer (the allowance is lowered with the circle undone, so that it never grows back).
Usage: scripts/check-layering.py [--graph] [--circles] [--floors FOLDER]... [repository root]. Exit status 1
and one line per fault; --graph first prints the libraries in layer order with what each links and
the floors of editor/designview; --floors prints the floors of the folder named (bottom first);
--circles prints, for each library whose files include each other, how many units stand in circles
and each circle.
"""
import os
import re
import sys

ARGS, FLOOR_FOLDERS, GRAPH, CIRCLES = [], [], False, False
_argv = sys.argv[1:]
while _argv:
    _a = _argv.pop(0)
    if _a == "--graph":
        GRAPH = True
    elif _a == "--circles":
        CIRCLES = True
    elif _a == "--floors" and _argv:
        FLOOR_FOLDERS.append(_argv.pop(0).rstrip("/"))
    elif _a.startswith("--floors="):
        FLOOR_FOLDERS.append(_a.split("=", 1)[1].rstrip("/"))
    elif _a in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0)
    elif _a.startswith("-"):
        print("check-layering.py: unknown option %s (--help lists them)" % _a, file=sys.stderr)
        sys.exit(2)
    else:
        ARGS.append(_a)
if GRAPH and not FLOOR_FOLDERS:
    FLOOR_FOLDERS = ["editor/designview"]
ROOT = os.path.abspath(ARGS[0] if ARGS else os.path.join(os.path.dirname(__file__), ".."))
TEST_SUPPORT = "testsupport"
TOOLKITS = [  # include prefix, the only files that may use it
    (("wx/", "gtk/", "gdk/", "X11/"), "platform/wx", "platform/wx/*.cpp"),
    (("cairo", "pango"), "platform/gfx", "platform/gfx/*.cpp"),
]
SOURCE_EXTENSIONS = (".cpp", ".h", ".hpp", ".cc")
# Libraries whose files still include each other round circles, with how many units stand in those
# circles: the number may only go down, and the check fails until it is lowered when a circle is
# undone (drop the line at 0). Every
# other library keeps its floors: an include that goes back up fails the check.
TANGLED = {
    "bridge": 4,
    "editor/app": 2,
    "editor/dialogs": 2,
    "editor/document": 2,
    "editor/eco": 3,
    "editor/eco/dialogs": 2,
    "editor/foundation/gui": 7,
    "editor/libraries": 2,
    "editor/model": 12,
    "editor/netlist": 10,
    "editor/symbols": 4,
    "editor/symbols/wizards": 13,
    "editor/tools": 6,
    "editor/window": 4,
    "messages": 2,
    "platform/base": 2,
    "platform/gfx": 2,
    "platform/maker": 2,
    "platform/ui": 9,
    "runtime": 2,
    "workspace/checkpoint": 2,
    "workspace/engine": 9,
    "workspace/manager": 2,
}
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "SOURCES", "NAME", "DEPS", "PUBLIC_DEPS", "TEST_DEPS",
            "ENV", "STATIC", "SHARED", "OBJECT", "SOURCE", "LIBRARY"}

faults = []


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def strip_comments(text):
    return re.sub(r"#[^\n]*", "", text)


def calls(text, name):
    """The argument lists of every call of `name` (parentheses balanced, comments removed)."""
    out = []
    for m in re.finditer(r"\b%s\s*\(" % re.escape(name), text):
        depth, i = 1, m.end()
        while i < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[i], 0)
            i += 1
        out.append(text[m.end():i - 1].split())
    return out


def sections(args, names):
    """Splits a keyword argument list: {keyword: [values]}; values before any keyword go to ''."""
    out, key = {"": []}, ""
    for a in args:
        if a in names:
            key = a
            out.setdefault(key, [])
        else:
            out.setdefault(key, []).append(a)
    return out


# ---- The layers -----------------------------------------------------------------------------------
top = strip_comments(read(os.path.join(ROOT, "CMakeLists.txt")))
m = re.search(r"set\s*\(\s*SUITE_FOLDERS\s+([^)]*)\)", top)
if not m:
    sys.exit("check-layering: no SUITE_FOLDERS in CMakeLists.txt")
order = m.group(1).split()
folders = [f for f in order if os.path.isfile(os.path.join(ROOT, f, "CMakeLists.txt"))]
layer = {f: i for i, f in enumerate(order)}


def owner(path):
    """The suite folder a repository path belongs to (the longest matching one), or None."""
    best = None
    for f in folders:
        if (path == f or path.startswith(f + "/")) and (best is None or len(f) > len(best)):
            best = f
    return best


# ---- The targets each folder declares -------------------------------------------------------------
targets = {}  # name -> {"folder", "kind" (library/test/program), "public": set, "private": set}


def add_target(name, folder, kind):
    return targets.setdefault(name, {"folder": folder, "kind": kind, "public": set(), "private": set()})


source_dirs = {}  # folder -> {its library's source sub-folders, as repository paths}
links = []  # (target, scope, items) of target_link_libraries, applied once every target is known
for folder in folders:
    for dirpath, dirnames, filenames in os.walk(os.path.join(ROOT, folder)):
        rel = os.path.relpath(dirpath, ROOT)
        if owner(rel) != folder:
            dirnames[:] = []
            continue
        if "CMakeLists.txt" not in filenames:
            continue
        text = strip_comments(read(os.path.join(dirpath, "CMakeLists.txt")))
        for args in calls(text, "suite_folder"):
            s = sections(args, {"NAME", "SOURCE_FOLDERS", "DEPS", "PUBLIC_DEPS", "TEST_DEPS", "ISOLATED_TESTS"})
            name = s.get("NAME", [""])[0]
            source_dirs.setdefault(folder, set()).update(
                os.path.normpath(os.path.join(rel, d)) for d in s.get("SOURCE_FOLDERS", []))
            lib = add_target(name, folder, "library")
            lib["public"].update(s.get("PUBLIC_DEPS", []))
            lib["private"].update(s.get("DEPS", []))
            test = add_target(name + "_tests", folder, "test")
            test["private"].update([name] + s.get("TEST_DEPS", []))
        for fn, kind in (("suite_library", "library"), ("suite_tests", "test"), ("suite_program", "program")):
            for args in calls(text, fn):
                s = sections(args, {"NAME", "SOURCES", "DEPS", "PUBLIC_DEPS", "ENV"})
                t = add_target(s.get("NAME", [""])[0], folder, kind)
                t["public"].update(s.get("PUBLIC_DEPS", []))
                t["private"].update(s.get("DEPS", []))
        for args in calls(text, "suite_fuzz_target"):
            s = sections(args, {"NAME", "SOURCE", "LIBRARY"})
            add_target(s.get("NAME", [""])[0], folder, "program")["private"].update(s.get("LIBRARY", []))
        for args in calls(text, "add_library"):
            if args and not args[0].startswith("$"):
                add_target(args[0], folder, "library")
        for args in calls(text, "add_executable"):
            if args and not args[0].startswith("$"):
                add_target(args[0], folder, "program")
        for args in calls(text, "target_link_libraries"):
            if args and not args[0].startswith("$"):
                links.append((args[0], folder, args[1:]))

for name, folder, items in links:
    t = targets.get(name) or add_target(name, folder, "program")
    scope = "private"
    for item in items:
        if item in ("PUBLIC", "INTERFACE"):
            scope = "public"
        elif item == "PRIVATE":
            scope = "private"
        else:
            t[scope].add(item)

libraries = {n: t for n, t in targets.items() if t["kind"] == "library"}
for t in targets.values():  # only the suite's own libraries matter (not pthread, wx, GTest, ...)
    t["public"] = {d for d in t["public"] if d in libraries}
    t["private"] = {d for d in t["private"] if d in libraries}


def reach(names):
    """Libraries linked by `names`: those named and, transitively, what they link publicly."""
    seen, todo = set(), list(names)
    while todo:
        n = todo.pop()
        if n in seen or n not in libraries:
            continue
        seen.add(n)
        todo.extend(libraries[n]["public"])
    return seen


if GRAPH:
    for name in sorted(libraries, key=lambda n: (layer[libraries[n]["folder"]], n)):
        t = libraries[name]
        deps = sorted(t["public"] | t["private"], key=lambda d: (-layer[libraries[d]["folder"]], d))
        print("%-22s -> %s" % (name, ", ".join(deps) if deps else "(system libraries only)"))

# ---- Arrows between libraries ---------------------------------------------------------------------
for name, t in sorted(libraries.items()):
    for dep in sorted(t["public"] | t["private"]):
        if dep == TEST_SUPPORT and name != TEST_SUPPORT:
            faults.append("%s: a library links the test support %s" % (name, dep))
        elif layer[libraries[dep]["folder"]] > layer[t["folder"]]:
            faults.append("%s (%s) links %s of a later layer (%s)" % (name, t["folder"], dep, libraries[dep]["folder"]))


def find_cycle():
    state, stack = {}, []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for d in sorted(libraries[n]["public"] | libraries[n]["private"]):
            if state.get(d) == 1:
                return stack[stack.index(d):] + [d]
            if d not in state:
                found = visit(d)
                if found:
                    return found
        stack.pop()
        state[n] = 2
        return None

    for n in sorted(libraries):
        if n not in state:
            found = visit(n)
            if found:
                return found
    return None


cycle = find_cycle()
if cycle:
    faults.append("libraries depend on each other: " + " -> ".join(cycle))

# ---- Includes -------------------------------------------------------------------------------------
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def unit_of(filename):
    """The unit a file of a library belongs to: its name without the extension and "_internal"."""
    return re.sub(r"(_internal)?\.[a-z]+$", "", filename)


def library_unit(folder, path):
    """The unit of a repository path among `folder`'s library files ("d/x" in a source sub-folder d),
    or None when the path is no library file of the folder."""
    where = os.path.dirname(path)
    if where != folder and where not in source_dirs.get(folder, ()):
        return None
    return unit_of(os.path.relpath(path, folder))
folder_libraries = {}
own_includes = {}  # folder -> {unit: {unit it includes}} among the folder's own files
for n, t in libraries.items():
    folder_libraries.setdefault(t["folder"], set()).add(n)

for folder in folders:
    own = folder_libraries.get(folder, set())
    library_allowed = {libraries[d]["folder"] for n in own for d in reach(libraries[n]["public"] | libraries[n]["private"])}
    every_target = [n for n, t in targets.items() if t["folder"] == folder]
    other_allowed = {libraries[d]["folder"] for n in every_target
                     for d in reach(targets[n]["public"] | targets[n]["private"] | ({n} if n in libraries else set()))}
    other_allowed |= library_allowed | {TEST_SUPPORT}
    for dirpath, dirnames, filenames in os.walk(os.path.join(ROOT, folder)):
        rel_dir = os.path.relpath(dirpath, ROOT)
        if owner(rel_dir) != folder:
            dirnames[:] = []
            continue
        dirnames[:] = [d for d in dirnames if d != "fixtures"]
        in_library = rel_dir == folder or rel_dir in source_dirs.get(folder, ())
        for fn in sorted(filenames):
            if not fn.endswith(SOURCE_EXTENSIONS):
                continue
            rel = os.path.join(rel_dir, fn)
            unit = library_unit(folder, rel) if in_library else None
            if in_library:
                own_includes.setdefault(folder, {}).setdefault(unit, set())
            for kind, name in INCLUDE.findall(read(os.path.join(dirpath, fn))):
                if kind == "<":
                    for prefixes, toolkit_folder, where in TOOLKITS:
                        if name.startswith(prefixes) and not (rel_dir == toolkit_folder and fn.endswith(".cpp")):
                            faults.append("%s: toolkit header <%s> outside %s" % (rel, name, where))
                    continue
                beside = os.path.normpath(os.path.join(rel_dir, name))
                target = beside if os.path.isfile(os.path.join(ROOT, beside)) else os.path.normpath(name)
                if not os.path.isfile(os.path.join(ROOT, target)):
                    continue  # not a file of the repository
                to = owner(target)
                to_unit = library_unit(folder, target) if in_library else None
                if to_unit is not None and to_unit != unit:
                    own_includes[folder][unit].add(to_unit)
                if to is None or to == folder:
                    continue
                if target.endswith("_internal.h"):
                    faults.append("%s: includes %s, private to %s" % (rel, target, to))
                    continue
                if in_library and "/tests/" in "/" + target[len(to):]:
                    faults.append("%s: a library includes the test header %s" % (rel, target))
                elif to not in (library_allowed if in_library else other_allowed):
                    above = layer[to] > layer[folder]
                    faults.append("%s: includes %s of %s, %s" % (
                        rel, target, to, "a later layer" if above else "which its target does not link"))

# ---- Floors inside a library ----------------------------------------------------------------------


def strong_components(graph):
    """The graph's strongly connected components, each a sorted list, those included first."""
    index, low, stack, on, out, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on.discard(w)
                component.append(w)
                if w == v:
                    break
            out.append(sorted(component))

    sys.setrecursionlimit(max(sys.getrecursionlimit(), 10000))
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def circle_in(graph, members):
    """One circle of includes through the first member, as a list of units ending where it began."""
    start, members = members[0], set(members)
    paths, seen = {start: [start]}, {start}
    todo = [start]
    while todo:
        v = todo.pop(0)
        for w in sorted(graph.get(v, ())):
            if w == start:
                return paths[v] + [start]
            if w in members and w not in seen:
                seen.add(w)
                paths[w] = paths[v] + [w]
                todo.append(w)
    return [start, start]


def floors_of(graph):
    """[(floor, component)] bottom first: a unit's floor is one above the highest it includes."""
    components = strong_components(graph)
    where = {u: i for i, c in enumerate(components) for u in c}
    floor = {}
    for i, c in enumerate(components):  # a component comes after every component it includes
        below = [floor[where[w]] for u in c for w in graph.get(u, ()) if where[w] != i]
        floor[i] = 1 + max(below, default=0)
    return sorted(((floor[i], c) for i, c in enumerate(components)), key=lambda x: (x[0], x[1]))


for folder in sorted(own_includes):
    graph = own_includes[folder]
    circles = [c for c in strong_components(graph) if len(c) > 1]
    tangled = sum(len(c) for c in circles)
    if CIRCLES and circles:
        print("%s: %d units in %d circle%s" % (folder, tangled, len(circles), "" if len(circles) == 1 else "s"))
        for component in circles:
            print("    [%s]: %s" % (" ".join(sorted(component)), " -> ".join(circle_in(graph, component))))
    if tangled < TANGLED.get(folder, 0):
        faults.append("%s: %d units include each other, fewer than the %d allowed: lower its TANGLED allowance in %s"
                      % (folder, tangled, TANGLED[folder], os.path.basename(__file__)))
        continue
    if tangled <= TANGLED.get(folder, 0):
        continue
    for component in circles:
        faults.append("%s: its files include each other (%d units): %s" % (
            folder, len(component), " -> ".join(circle_in(graph, component))))
    if folder in TANGLED:
        faults.append("%s: %d units include each other, more than the %d it had when the rule came" % (
            folder, tangled, TANGLED[folder]))

if GRAPH or FLOOR_FOLDERS:
    for folder in FLOOR_FOLDERS:
        if folder not in own_includes:
            print("\n%s: no library folder" % folder)
            continue
        graph = own_includes[folder]
        rows = floors_of(graph)
        print("\n%s: %d units on %d floors, bottom first (a unit includes only units below it)" % (
            folder, len(graph), max((f for f, _ in rows), default=0)))
        for number in sorted({f for f, _ in rows}):
            names = ["[" + " ".join(c) + "]" if len(c) > 1 else c[0] for f, c in rows if f == number]
            line, lines = "", []
            for name in names:
                if line and len(line) + len(name) + 1 > 100:
                    lines.append(line)
                    line = ""
                line = (line + " " + name).strip()
            lines.append(line)
            print("  %2d  %s" % (number, ("\n      ").join(lines)))

for f in faults:
    print("layering: " + f)
if faults:
    print("layering: %d fault(s); the layer order is SUITE_FOLDERS in CMakeLists.txt" % len(faults))
    sys.exit(1)
print("layering: %d folders, %d libraries, no faults" % (len(folders), len(libraries)))
