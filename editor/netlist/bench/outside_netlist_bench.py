#!/usr/bin/env python3
"""Netlisting large designs beside the outside schematic editor of the machine, in one run.

The cases of design_speed_bench (a chain of R 1k, C 1p and NMOS parts, every connection a drawn
wire) are run whole as processes of their own: ours through `design_speed_bench <case> N FOLDER`
(a Release or RelWithDebInfo build's bench/ folder; the files written by a first run that is not
timed), the outside editor (`xschem`, scripts/deps.sh) netlisting the same circuit in its own
format with no window:
    flat          N parts on one schematic, the flat netlist;
    distinct      N / 100 distinct blocks of 100 parts, the hierarchical netlist;
    flatcopies    N / 100 copies of one 100-part block, flattened;
    flatdistinct  N / 100 distinct blocks of 100 parts, flattened.
The designs are as heavy as a real page, alike in both formats: every part its value and a
footprint, tolerance or voltage and part number, every net labelled (the net after part k "N<k>"),
the NMOS with four pins (bulk on ground); with --light, the bare chains of before (three-pin NMOS,
only the gates labelled), whose netlists a change of our netlister must keep byte for byte.
Each case at N and at 10 N. The rounds go over every case and both programs in turn, so that a
busy moment of the machine spreads over all of them; printed are the medians of the wall time and
peak memory (maxrss of the process, read through GNU time), the ratios ours / outside (medians of
each round's ratio), our design bytes over our whole run's wall time (MB/s) and the ten-times ratios.

    outside_netlist_bench.py [--build build/release] [--parts 10000] [--rounds 3] [--cases a,b]
                             [--before FOLDER] [--light] [--keep FOLDER]
With --keep, the designs and both programs' netlists are left in FOLDER (made new) instead of a
folder that is removed at the end.
With --before, a second build folder of ours (the binary before a change) runs in each round too,
in turn with the other two on the same files; its medians, its ratios to the outside editor's and
ours / before are printed after the table.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

CASES = ("flat", "distinct", "flatcopies", "flatdistinct")


def chain_lines(parts, x0, first, last, heavy=False):
    """Parts in columns of 100 (R, C, NMOS in turn), each part's lower pin wired to the next one's
    upper pin; the gates on the local label VG. `first` and `last` name what the two ends wire to:
    (symbol, attributes) placed 30 above the first pin and 30 below the last. With `heavy`, the
    parts carry what a real page has and every net between two parts is labelled."""
    lines = []
    prev = None
    for i in range(parts):
        col, row = divmod(i, 100)
        x, y = x0 + col * 200, row * 100
        kind = i % 3
        if heavy:
            if kind == 0:
                lines.append(f"C {{devices/res}} {x} {y} 0 0 {{name=R{i + 1} value=1k footprint=0603 tolerance=1%"
                             f" partno=RC0603-1K}}")
            elif kind == 1:
                lines.append(f"C {{devices/capa}} {x} {y} 0 0 {{name=C{i + 1} value=1p footprint=0402 tolerance=5%"
                             f" voltage=50V partno=CC0402-1P}}")
            else:
                lines.append(f"C {{devices/nmos4}} {x - 20} {y} 0 0 {{name=M{i + 1} model=NMOS1 w=1u l=1u m=1"
                             f" footprint=SOT23 partno=NM-SOT23}}")
                lines.append(f"C {{devices/lab_pin}} {x - 40} {y} 0 0 {{name=l{i + 1} lab=VG}}")
                lines.append(f"C {{devices/lab_pin}} {x} {y} 0 0 {{name=lb{i + 1} lab=0}}")
            if i > 0:
                lines.append(f"C {{devices/lab_pin}} {x} {y - 30} 0 0 {{name=ln{i} lab=N{i}}}")
        elif kind == 0:
            lines.append(f"C {{devices/res}} {x} {y} 0 0 {{name=R{i + 1} value=1k}}")
        elif kind == 1:
            lines.append(f"C {{devices/capa}} {x} {y} 0 0 {{name=C{i + 1} value=1p}}")
        else:
            lines.append(f"C {{devices/nmos3}} {x - 20} {y} 0 0 {{name=M{i + 1} model=NMOS w=1u l=1u m=1}}")
            lines.append(f"C {{devices/lab_pin}} {x - 40} {y} 0 0 {{name=l{i + 1} lab=VG}}")
        top, bottom = (x, y - 30), (x, y + 30)
        if prev is None:
            sym, attrs = first
            lines.append(f"C {{{sym}}} {x} {y - 60} 0 0 {{{attrs}}}")
            lines.append(f"N {x} {y - 60} {x} {y - 30} {{}}")
        else:
            lines.append(f"N {prev[0]} {prev[1]} {top[0]} {top[1]} {{}}")
        prev = bottom
    sym, attrs = last
    lines.append(f"C {{{sym}}} {prev[0]} {prev[1] + 30} 0 0 {{{attrs}}}")
    lines.append(f"N {prev[0]} {prev[1]} {prev[0]} {prev[1] + 30} {{}}")
    return lines


def write(path, lines):
    with open(path, "w") as f:
        f.write("G {}\nV {}\nS {}\nE {}\n" + "\n".join(lines) + "\n")
    return os.path.getsize(path)


BLOCK_SYMBOL = """G {type=subcircuit
format="@name @pinlist @symname"
template="name=x1"
}
V {}
S {}
E {}
L 4 -20 -20 20 -20 {}
L 4 -20 20 20 20 {}
B 5 -2.5 -32.5 2.5 -27.5 {name=IN dir=in}
B 5 -2.5 27.5 2.5 32.5 {name=OUT dir=out}
"""


def write_outside(folder, case, parts, heavy):
    """The case's circuit for the outside editor; returns (top file, design bytes)."""
    os.makedirs(folder, exist_ok=True)
    top = os.path.join(folder, "top.sch")
    if case == "flat":
        return top, write(top, chain_lines(parts, 0, ("devices/gnd", "name=l0 lab=0"),
                                           ("devices/gnd", "name=l00 lab=0"), heavy))
    blocks = parts // 100
    names = [f"B{i}" if case in ("distinct", "flatdistinct") else "B" for i in range(blocks)]
    size = 0
    for name in sorted(set(names)):
        with open(os.path.join(folder, name + ".sym"), "w") as f:
            f.write(BLOCK_SYMBOL)
        size += write(os.path.join(folder, name + ".sch"),
                      chain_lines(100, 0, ("devices/ipin", "name=p1 lab=IN"), ("devices/opin", "name=p2 lab=OUT"),
                                  heavy))
    # The top: the blocks in a row, each one's OUT wired to the next one's IN (T0 at the first,
    # driven by V1 to ground).
    lines = ["C {devices/vsource} -200 0 0 0 {name=V1 value=1}",
             "C {devices/gnd} -200 30 0 0 {name=l0 lab=0}",
             "N -200 -30 0 -30 {lab=T0}"]
    for i, name in enumerate(names):
        x = i * 100
        lines.append(f"C {{{name}.sym}} {x} 0 0 0 {{name=X{i + 1}}}")
        if i + 1 < len(names):
            lines.append(f"N {x} 30 {x + 100} -30 {{lab=T{i + 1}}}")
    size += write(top, lines)
    return top, size


def run_measured(argv, cwd, env):
    """Runs a command under GNU time; (wall seconds, peak kB, exit status). A process started
    straight from this one would count this one's memory at its start in its peak."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as out:
        t0 = time.monotonic()
        rc = subprocess.run(["/usr/bin/time", "-o", out.name, "-f", "%M"] + argv, cwd=cwd, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            stdin=subprocess.DEVNULL).returncode
        wall = time.monotonic() - t0
        lines = [l for l in out.read().split("\n") if l.strip()]
    return wall, int(lines[-1]) if lines else 0, rc


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    ap.add_argument("--build", default=os.path.join(root, "build", "release"))
    ap.add_argument("--parts", type=int, default=10000)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--cases", default=",".join(CASES))
    ap.add_argument("--before", default="")
    ap.add_argument("--light", action="store_true")
    ap.add_argument("--keep", default="")
    args = ap.parse_args()
    light = ["--light"] if args.light else []
    before = os.path.join(args.before, "bench", "design_speed_bench") if args.before else ""
    if before and not os.access(before, os.X_OK):
        sys.exit(f"no {before}")
    ours = os.path.join(args.build, "bench", "design_speed_bench")
    if not os.access(ours, os.X_OK):
        sys.exit(f"no {ours}: build the design_speed_bench target")
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("/usr/bin/time is missing (scripts/deps.sh)")
    outside = shutil.which("xschem")
    if not outside:
        sys.exit("xschem is missing (scripts/deps.sh)")
    cases = [c for c in args.cases.split(",") if c]
    if args.keep:
        os.makedirs(args.keep)
    work = args.keep or tempfile.mkdtemp(prefix="outside-netlist-bench-")
    try:
        runs = []  # (case, parts, ours argv, ours cwd, outside argv, outside cwd, env, bytes)
        for case in cases:
            for parts in (args.parts, args.parts * 10):
                folder = os.path.join(work, f"{case}{parts}")
                ours_folder = os.path.join(folder, "ours")
                ours_argv = [ours] + light + [case, str(parts), ours_folder]
                # The first run writes our files; it is not timed.
                if subprocess.run(ours_argv, stdout=subprocess.DEVNULL).returncode != 0:
                    sys.exit(f"{' '.join(ours_argv)} failed")
                ours_bytes = sum(os.path.getsize(os.path.join(ours_folder, f)) for f in os.listdir(ours_folder)
                                 if f.lower().endswith(".sch"))
                theirs_folder = os.path.join(folder, "outside")
                top, theirs_bytes = write_outside(theirs_folder, case, parts, not args.light)
                rc = os.path.join(theirs_folder, "xschemrc")
                with open(rc, "w") as f:
                    f.write("set XSCHEM_LIBRARY_PATH /usr/share/xschem/xschem_library:" + theirs_folder + "\n"
                            "set netlist_dir " + os.path.join(theirs_folder, "out") + "\n"
                            "set netlist_type spice\n")
                os.makedirs(os.path.join(theirs_folder, "out"), exist_ok=True)
                theirs_argv = [outside, "--rcfile", rc, "-n", "-s", "-x", "-q", "-r"] + \
                    (["-f"] if case.startswith("flat") and case != "flat" else []) + [top]
                env = dict(os.environ, HOME=theirs_folder)
                runs.append((case, parts, ours_argv, theirs_argv, theirs_folder, env, ours_bytes, theirs_bytes))
        figures = {(r[0], r[1]): {"ours": [], "outside": [], "before": []} for r in runs}
        for _ in range(args.rounds):
            for case, parts, ours_argv, theirs_argv, theirs_folder, env, _, _ in runs:
                figures[(case, parts)]["ours"].append(run_measured(ours_argv, None, None))
                if before:
                    figures[(case, parts)]["before"].append(run_measured([before] + ours_argv[1:], None, None))
                figures[(case, parts)]["outside"].append(run_measured(theirs_argv, theirs_folder, env))
        print(f"{'case':13} {'parts':>7} {'MB ours':>8} {'MB out':>7} {'ours s':>8} {'out s':>8} {'time':>6}"
              f" {'ours MiB':>9} {'out MiB':>8} {'memory':>7} {'MB/s':>6} status")
        meds = {}
        for case, parts, _, _, _, _, ours_bytes, theirs_bytes in runs:
            f = figures[(case, parts)]
            o, t = f["ours"], f["outside"]
            ow, ok = statistics.median(x[0] for x in o), statistics.median(x[1] for x in o)
            tw, tk = statistics.median(x[0] for x in t), statistics.median(x[1] for x in t)
            rt = statistics.median(a[0] / b[0] for a, b in zip(o, t))
            rm = statistics.median(a[1] / b[1] for a, b in zip(o, t))
            meds[(case, parts)] = (ow, ok)
            status = max(abs(x[2]) for x in o + t)
            print(f"{case:13} {parts:7} {ours_bytes / 1e6:8.2f} {theirs_bytes / 1e6:7.2f} {ow:8.3f} {tw:8.3f}"
                  f" {rt:6.2f} {ok / 1024:9.1f} {tk / 1024:8.1f} {rm:7.2f} {ours_bytes / 1e6 / ow:6.1f} {status}")
        for case in cases:
            a, b = meds[(case, args.parts)], meds[(case, args.parts * 10)]
            print(f"{case:13} x10: ours time {b[0] / a[0]:5.2f} memory {b[1] / a[1]:5.2f}")
        if before:
            print(f"{'before':13} {'parts':>7} {'before s':>8} {'time':>6} {'before MiB':>10} {'memory':>7}"
                  f" {'ours/before s':>13} {'MiB':>6}")
            for case, parts, *_ in runs:
                f = figures[(case, parts)]
                o, b, t = f["ours"], f["before"], f["outside"]
                bw, bk = statistics.median(x[0] for x in b), statistics.median(x[1] for x in b)
                rt = statistics.median(x[0] / y[0] for x, y in zip(b, t))
                rm = statistics.median(x[1] / y[1] for x, y in zip(b, t))
                ot = statistics.median(x[0] / y[0] for x, y in zip(o, b))
                om = statistics.median(x[1] / y[1] for x, y in zip(o, b))
                print(f"{case:13} {parts:7} {bw:8.3f} {rt:6.2f} {bk / 1024:10.1f} {rm:7.2f} {ot:13.2f} {om:6.2f}")
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
