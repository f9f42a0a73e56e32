#!/usr/bin/env python3
"""The editor on a real display: start-up to its own visible window and a zoom step and a full
redraw of a large page, driven from outside as a user drives it, beside the outside schematic
editor of the same machine (`xschem`, scripts/deps.sh) on the same circuit where it is installed.

Designs (editor_app_startup_bench write), each resistor with its reference and a wire to its first
pin; the outside editor gets the same resistors and wires on its one sheet, all of which it draws:
  n on one page     n resistors packed onto the largest sheet, the page fitted to the window, so
                    that ours draws all n parts at start as the outside editor does (start-up,
                    zoom and redraw);
  10 n, 1,000 a page   start-up shows page 1 only; then every page visited (the memory of the
                    whole design, beside the outside editor's whole sheet).
For each program, size and round (the programs in turn, A B A B ...):
  visible   the time from starting the process to its own window mapped on the display
            (xdotool search --onlyvisible);
  settled   the time until the process then stops using the processor (no 2 ms of CPU in 120 ms):
            the first page drawn;
  peak      the process's peak resident memory (VmHWM) at that point;
  zoom      on a page of n items fitted to the window, the processor time a zoom step takes (zoom
            in and zoom out in turn, each step's own, from the scheduler's accounting of the
            program and of the display server, where a program drawing with the server's own
            primitives has its drawing done);
  redraw    the same for a full redraw (the editor's View > Redraw, the outside editor's Escape).
  visited   on the 10 n design, after every page has been shown in turn (Navigate > Next Page from
            page 1 to the last, each step waited out), the process's peak resident memory; the
            outside editor, whose one sheet holds the whole design from the start, is fitted to
            the window (every part drawn) and its peak taken.
Medians of the rounds, and the ratios ours / theirs of each round's figures.

  editor/app/bench/onscreen_bench.py [--build build/rel] [--parts 10000] [--rounds 3]
                                     [--earlier OTHER_BUILD/bin/draftwell] [--shots FOLDER]
  editor/app/bench/onscreen_bench.py --edits 1000,10000,100000 [--build build/rel] [--shots FOLDER]
With --edits, the edits of one large page instead (editor_app_startup_bench write N N F labelled:
n parts on one page, each with its value, each wire with a net name and listed as joined to its
pin, as a page our editor saved lists it; the outside editor the same):
Select All, Delete, Undo, Redo, Undo, Save, Select All, a move of the selection by the mouse,
Save (our Save lets the history go), then a drag box around the first 10 rows (1,000 parts: the
whole page at 1,000), Copy/Paste (Ctrl+C, Ctrl+V, the copies taken 40 pixels on and placed with a
click) and Save, each the processor time of program and display server from the input until both
settle; each program once a size, in turn; the ratio ours / theirs and the growth per size. The
steps of a drag (the move, the box) are each waited out, as a hand's pace allows: our editor ends a
drag where it last drew it. Before the box, not timed, the view is set the same way in both (see
frame_rows): the rows found where the first Select All found them (ours 40 pixels on, the outside
editor's page fitted again; at 100,000 parts our fitted view shows the middle of the rows only, and
is panned to the page's top with View > Pan - New Center, the outside editor's fit showing them
whole), then zoomed with each program's own zoom keys about a point of the
empty page above and left of the first part until the first 10 rows fill most of the window; the
scale comes from the rows' known width (100 parts at the writer's pitch). The box starts on that
empty page and ends half a row below the 10th row, short of the 11th row's bottom (both programs
take only what lies wholly inside). "parts pasted" counts the parts each saved file gained; where
it is not 1,000 the figures of the box, the Copy/Paste and the Save after it are "void". The outside editor asks "save file?" before
it saves a changed sheet: its Yes is pressed within the Save step, so its Save figures time the
save. (Before, the question stayed open and held every later input: the outside editor's Select
All, move and Save after the first Save timed nothing; its other steps are measured as before.)
With --shots, the display as each program left it when it settled after its start-up, in the first
round, is written to FOLDER as <program>-<design>.png: what each drew (all n parts of the one page).
Needs Xvfb and xdotool (scripts/deps.sh); runs its own display. Not part of the test suite.
"""
import argparse
import math
import os
import struct
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

IDLE_WINDOW = 0.12  # seconds without work that count as settled
IDLE_CPU = 0.002  # seconds of CPU allowed inside that window (timers, the cursor)


def cpu_seconds(pid):
    """The process's processor time from the scheduler's accounting of each thread (ns)."""
    total = 0
    try:
        for tid in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
    except (FileNotFoundError, ProcessLookupError):
        pass
    return total / 1e9


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def cpu_of(pids):
    return sum(cpu_seconds(p) for p in pids)


def settle(pid, limit=120.0):
    """Waits until the process (or each of a list) stops working; returns the time it last worked."""
    pids = pid if isinstance(pid, list) else [pid]
    start = time.monotonic()
    last_cpu = cpu_of(pids)
    last_busy = time.monotonic()
    while time.monotonic() - start < limit:
        time.sleep(0.01)
        now_cpu = cpu_of(pids)
        now = time.monotonic()
        if now_cpu - last_cpu > IDLE_CPU:
            last_cpu, last_busy = now_cpu, now
        elif now - last_busy >= IDLE_WINDOW:
            return last_busy
    return None


def display_pixels(display_env):
    """The whole display as (width, height, rows of packed 32-bit pixels), from the X server's dump."""
    dump = subprocess.run(["xwd", "-root", "-silent"], env=display_env, capture_output=True).stdout
    if len(dump) < 100:
        return None
    head = struct.unpack(">25I", dump[:100])
    width, height, bits, line, colours = head[4], head[5], head[11], head[12], head[19]
    if bits != 32:
        return None
    first = head[0] + colours * 12
    return width, height, [dump[first + y * line:first + y * line + width * 4] for y in range(height)]


def changed_box(before, after, clip=None):
    """The box (x1, y1, x2, y2) of the pixels that differ between two dumps of the display; None when none.
    `clip`: a display box (x1, y1, x2, y2) outside which changes are not looked at (a status bar)."""
    if not before or not after:
        return None
    width, height, a_rows = before
    b_rows = after[2]
    if clip:
        left, right = max(0, clip[0]), min(width, clip[2])
        a_rows = [r[left * 4:right * 4] if clip[1] <= y < clip[3] else b"" for y, r in enumerate(a_rows)]
        b_rows = [r[left * 4:right * 4] if clip[1] <= y < clip[3] else b"" for y, r in enumerate(b_rows)]
        found = changed_box((right - left, height, a_rows), (right - left, height, b_rows))
        return found and (found[0] + left, found[1], found[2] + left, found[3])
    ys = [y for y in range(height) if a_rows[y] != b_rows[y]]
    if not ys:
        return None
    # The page's items are one band of rows; a button a selection enables lies apart, above it.
    bands, start = [], 0
    for i in range(1, len(ys) + 1):
        if i == len(ys) or ys[i] - ys[i - 1] > 12:
            bands.append(ys[start:i])
            start = i
    ys = max(bands, key=lambda b: b[-1] - b[0])
    x1, x2 = width, -1
    for y in ys:
        a, b = a_rows[y], b_rows[y]
        lo = next(i for i in range(0, len(a), 4) if a[i:i + 4] != b[i:i + 4])
        hi = next(i for i in range(len(a) - 4, -1, -4) if a[i:i + 4] != b[i:i + 4])
        x1, x2 = min(x1, lo // 4), max(x2, hi // 4)
    return x1, ys[0], x2, ys[-1]


def screenshot(display_env, path):
    """The whole display as a PNG file, from the X server's own dump (xwd, 32-bit pixels)."""
    pixels = display_pixels(display_env)
    if not pixels:
        return False
    width, height, dumped = pixels
    rows = []
    for px in dumped:
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = px[2::4], px[1::4], px[0::4]
        rows.append(b"\0" + bytes(rgb))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))
    return True


def find_window(pid, name, display_env):
    args = ["xdotool", "search", "--onlyvisible"]
    args += ["--pid", str(pid)] if name is None else ["--name", name]
    r = subprocess.run(args, env=display_env, capture_output=True, text=True)
    ids = r.stdout.split()
    return ids[0] if ids else None


def xdo(display_env, *args):
    subprocess.run(["xdotool", *args], env=display_env, capture_output=True)


def step_cpu(pids, display_env, action):
    """The processor time one action's work takes (xdotool's words: keys, a click), from the input
    until the program and the display server settle again. The server's share counts: a program
    that draws with the server's own primitives has its drawing done there."""
    settle(pids)
    before = cpu_of(pids)
    xdo(display_env, *action)
    # The input reaches the program through the server: wait for the work to start, then end.
    t0 = time.monotonic()
    while cpu_of(pids) - before < IDLE_CPU and time.monotonic() - t0 < 2.0:
        time.sleep(0.002)
    settle(pids)
    return cpu_of(pids) - before


class program:
    def __init__(self, label, argv, cwd, env, window_name, keys):
        self.label, self.argv, self.cwd, self.env = label, argv, cwd, env
        self.window_name, self.keys = window_name, keys

    def start_up(self, display_env, server, zoom_steps, visit_pages=0, shot=None):
        env = dict(self.env, **display_env)
        t0 = time.monotonic()
        proc = subprocess.Popen(self.argv, cwd=self.cwd, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        figures = {}
        try:
            window = None
            while window is None and time.monotonic() - t0 < 120:
                if proc.poll() is not None:
                    return None
                window = find_window(proc.pid, self.window_name, display_env)
                if window is None:
                    time.sleep(0.005)
            if window is None:
                return None
            figures["visible"] = time.monotonic() - t0
            settled = settle(proc.pid)
            figures["settled"] = (settled or time.monotonic()) - t0
            figures["peak"] = peak_kb(proc.pid)
            if shot:
                screenshot(display_env, shot)
            if zoom_steps:
                xdo(display_env, "windowfocus", "--sync", window)
                xdo(display_env, "mousemove", "--window", window, "400", "350")
                pids = [proc.pid, server]
                step_cpu(pids, display_env, self.keys["fit"])
                zooms = []
                for i in range(zoom_steps):
                    zooms.append(step_cpu(pids, display_env, self.keys["in" if i % 2 == 0 else "out"]))
                redraws = [step_cpu(pids, display_env, self.keys["redraw"]) for _ in range(zoom_steps)]
                figures["zoom"] = statistics.median(zooms)
                figures["redraw"] = statistics.median(redraws)
            if visit_pages:
                xdo(display_env, "windowfocus", "--sync", window)
                pids = [proc.pid, server]
                if "next" in self.keys:
                    for _ in range(visit_pages - 1):
                        step_cpu(pids, display_env, self.keys["next"])
                else:
                    step_cpu(pids, display_env, self.keys["fit"])
                figures["visited"] = peak_kb(proc.pid)
        finally:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
        return figures


def write_outside_design(path, parts, per_row, labelled=False):
    """The same circuit for the outside editor: resistors in rows, a wire to each first pin; with
    `labelled` each resistor with a value of its own and each wire with a net name."""
    lines = ["G {}", "V {}", "S {}", "E {}"]
    for i in range(parts):
        x, y = 100 + (i % per_row) * 100, 100 + (i // per_row) * 100
        value = f"{1 + i % 97}k" if labelled else "1k"
        lines.append(f"C {{devices/res}} {x} {y} 0 0 {{name=R{i + 1} value={value}}}")
        lines.append(f"N {x} {y - 30} {x} {y - 45} {{{f'lab=N{i + 1}' if labelled else ''}}}")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return os.path.getsize(path)


# The edits of a large page, as the user makes them, in this order; each program's keys and mouse for
# each. The move starts in the middle of the area the first Select All changed on the display (where
# the parts lie, at every size). Our Select All has no key: the Edit menu is opened by its mnemonic
# and the item reached with the arrow keys (the menu passes over the greyed items: none is before it
# on a page opened afresh or just saved, which has no history). A move drags the selection from a point inside its frame
# (ours) or follows the pointer after the outside editor's move key; both land 40 pixels on.
# File > Save lets our history go: each save follows the steps it lets go.
EDIT_STEPS = ["select all", "delete", "undo", "redo", "undo 2", "save", "select all 2", "move", "save after move",
              "select 1,000", "copy/paste", "save after paste"]
# The steps whose figures stand only when the Copy/Paste added the 1,000 parts it took.
PASTE_STEPS = ("select 1,000", "copy/paste", "save after paste")
# The rows of parts a Copy/Paste takes (100 parts a row on both programs' pages).
PASTED_ROWS = 10
PER_ROW = 100
# Each program's page as the design writer lays it out, in the page's units: the pitch of the
# columns and rows, and one part as drawn (body, pins, wire and texts) from the top left corner of its
# drawing. Both programs take into a drag box only what lies wholly inside it.
LAYOUT = {"ours": {"dx": 42, "dy": 32, "width": 42, "height": 22},
          "outside": {"dx": 100, "dy": 100, "width": 60, "height": 75}}
# Pixels between the drag box and the parts: on the empty page before the first row and column (the
# writer leaves 100 units there), clear of every part, text and wire at the scales the view takes.
MARGIN = 10
# The step both programs' zoom keys take, and the share of the room the rows are zoomed to (a margin
# for a program whose step is a little larger).
ZOOM_STEP = 1.2
ZOOM_FILL = 0.85


def rows_box(label, frame, rows):
    """The display box around the first PASTED_ROWS rows of parts (the whole page when it has no
    more), from the view `frame`: (x, y) the top left of the first part's drawing, x2 the right
    end of the rows', `scale` pixels a page unit. The box begins on the empty page above and left
    of the first part; its bottom lies half a row below the last row taken, short of the bottom
    of the row after it, which the box therefore does not hold whole."""
    x1, y1, x2, scale = frame
    lay = LAYOUT[label]
    if rows <= PASTED_ROWS:
        bottom = y1 + scale * ((rows - 1) * lay["dy"] + lay["height"]) + MARGIN
    else:
        bottom = y1 + scale * ((PASTED_ROWS - 0.5) * lay["dy"] + lay["height"])
    return x1 - MARGIN, y1 - MARGIN, x2 + MARGIN, round(bottom)


def edit_actions(label, window, grab, frame, rows, pids):
    """`grab`: a list the run fills with the display point the move starts from (the middle of the
    area the first Select All changed: where the parts lie, whatever the page's size); left empty,
    the move starts at a point of the window. `frame`: the view of the rows (rows_box) once the
    move was saved, filled likewise; `rows`: the rows of parts on the page; `pids`: the program
    and the display server, waited for between the inputs of a Copy/Paste."""
    def point_to(display_env, dx, dy):
        # Where the parts are, else (nothing changed on the display) a point of the window.
        if grab:
            xdo(display_env, "mousemove", str(grab[0] + dx), str(grab[1] + dy))
        else:
            xdo(display_env, "mousemove", "--window", window, str(640 + dx), str(480 + dy))

    def select_rows(display_env):
        # A drag box from the empty page above and left of the first part (the press on the empty
        # page takes the selection off first, in both programs), drawn in four steps, each waited
        # out as a hand's pace allows: our editor ends the box where it last drew it, so a release
        # that came before the last moves were drawn would take a box cut short.
        if not frame:
            return
        b = rows_box(label, frame, rows)
        xdo(display_env, "mousemove", str(b[0]), str(b[1]))
        xdo(display_env, "mousedown", "1")
        for i in range(1, 5):
            xdo(display_env, "mousemove", str(b[0] + (b[2] - b[0]) * i // 4), str(b[1] + (b[3] - b[1]) * i // 4))
            settle(pids)
        xdo(display_env, "mouseup", "1")

    def copy_paste(display_env):
        # Copied, pasted where the rows' box begins (both programs' copies follow the pointer), taken
        # 40 pixels on in four steps and placed with a click; each input waits until the one before
        # was handled (a click that came before the copies would land on the empty page).
        if not frame:
            return
        b = rows_box(label, frame, rows)
        xdo(display_env, "key", "ctrl+c")
        settle(pids)
        xdo(display_env, "mousemove", str(b[0]), str(b[1]))
        xdo(display_env, "key", "ctrl+v")
        settle(pids)
        for i in range(1, 5):
            xdo(display_env, "mousemove", str(b[0] + 10 * i), str(b[1] + 10 * i))
        settle(pids)
        xdo(display_env, "click", "1")

    def outside_save(display_env):
        # The outside editor asks "save file?" before it saves a changed sheet: its Yes is pressed
        # (the question's window named "Ask Save", its Yes the first of its buttons, under its text).
        xdo(display_env, "key", "ctrl+s")
        t0 = time.monotonic()
        while time.monotonic() - t0 < 5.0:
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Ask Save$"], env=display_env,
                               capture_output=True, text=True)
            if r.stdout.split():
                question = r.stdout.split()[0]
                xdo(display_env, "mousemove", "--window", question, "15", "30")
                xdo(display_env, "click", "1")
                break
            time.sleep(0.005)
        point_to(display_env, 0, 0)

    # The moves' steps are waited out as the box's are (select_rows): a release that came before our
    # editor drew the last steps moved the parts only part of the way.
    def drag(display_env):
        point_to(display_env, 0, 0)
        xdo(display_env, "mousedown", "1")
        for i in range(1, 5):
            point_to(display_env, 10 * i, 10 * i)
            settle(pids)
        xdo(display_env, "mouseup", "1")

    def outside_move(display_env):
        point_to(display_env, 0, 0)
        xdo(display_env, "key", "m")
        for i in range(1, 5):
            point_to(display_env, 10 * i, 10 * i)
            settle(pids)
        xdo(display_env, "click", "1")

    if label == "outside":
        keys = {"select all": ["key", "ctrl+a"], "delete": ["key", "Delete"], "save": outside_save,
                "undo": ["key", "u"], "redo": ["key", "shift+u"], "undo 2": ["key", "u"],
                "select all 2": ["key", "ctrl+a"], "move": outside_move, "save after move": outside_save,
                "select 1,000": select_rows, "copy/paste": copy_paste, "save after paste": outside_save}
    else:
        keys = {"select all": ["key", "--delay", "150", "alt+e", "Return"], "delete": ["key", "Delete"],
                "save": ["key", "ctrl+s"], "undo": ["key", "ctrl+z"], "redo": ["key", "ctrl+y"],
                "undo 2": ["key", "ctrl+z"], "select all 2": ["key", "--delay", "150", "alt+e", "Return"],
                "move": drag, "save after move": ["key", "ctrl+s"], "select 1,000": select_rows,
                "copy/paste": copy_paste, "save after paste": ["key", "ctrl+s"]}
    return keys


def window_box(display_env, window):
    """The display box (x1, y1, x2, y2) the window covers."""
    r = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=display_env, capture_output=True,
                       text=True)
    v = dict(line.split("=", 1) for line in r.stdout.split() if "=" in line)
    x, y = int(v.get("X", 0)), int(v.get("Y", 0))
    return x, y, x + int(v.get("WIDTH", 0)), y + int(v.get("HEIGHT", 0))


def frame_rows(prog, window, pids, display_env, select_all, first_area, rows):
    """Not timed: the view a drag box around the first rows is drawn in, set the same way in both
    programs; returns its frame (rows_box), None when the parts were not found on the display.
    Ours keeps the parts in its window: they lie where the first Select All found them, 40 pixels
    on, still selected, the empty page they left above and left of the first part. The outside
    editor's move took them beyond its window's edge: its page is fitted to its window again, and
    where they lie found as the first Select All found them. Then the view is zoomed with the
    program's own zoom keys about a point of the empty page just above and left of the first part
    (the page point under the pointer stays under it) until the rows taken fill most of the room
    right of and below that point: at 100,000 parts they lie under a pixel apart before, at 1,000
    ours reach the window's edge; rows that then run past the window's right edge (a first zoom in
    from ours fitted below its least step, at 100,000 parts) are zoomed out a step at a time until
    they end inside it. Where the rows then lie is what a click on the empty page there
    changes (it takes the selection off; ours would meet Cut, or an Undo a Save left, before Select
    All in its Edit menu)."""
    lay = LAYOUT[prog.label]
    room = window_box(display_env, window)
    # The drawing's room in the window: short of a scroll bar on the right and the status bar below.
    right, bottom = room[2] - 20, room[3] - 40

    def frame_of(found, whole):
        # The scale from the width of the rows; on a fitted page (`whole`: every row seen) from their
        # height when that gives less: at a small scale the texts are drawn larger than the parts and
        # the width overstates it.
        x1, y1, x2, y2 = found
        width = (PER_ROW - 1) * lay["dx"] + lay["width"]
        scale = (x2 - x1) / width
        if whole:
            scale = min(scale, (y2 - y1) / ((rows - 1) * lay["dy"] + lay["height"]))
        return [x1, y1, round(x1 + scale * width), scale]

    def unselected_at(x, y):
        # What a click on the empty page changes: where the selected parts lie.
        settle(pids, limit=600)
        selected = display_pixels(display_env)
        xdo(display_env, "mousemove", str(x), str(y))
        step_cpu(pids, display_env, ["click", "1"])
        settle(pids, limit=600)
        return changed_box(selected, display_pixels(display_env), (room[0], room[1], right, bottom))

    if prog.label == "outside":
        step_cpu(pids, display_env, ["key", "Escape"])
        step_cpu(pids, display_env, prog.keys["fit"])
        settle(pids, limit=600)
        fitted = display_pixels(display_env)
        step_cpu(pids, display_env, select_all)
        settle(pids, limit=600)
        found = changed_box(fitted, display_pixels(display_env), (room[0], room[1], right, bottom))
        frame = frame_of(found, True) if found else None
    else:
        frame = frame_of(first_area, True)
        frame = [frame[0] + 40, frame[1] + 40, frame[2] + 40, frame[3]]
        # A page taller than our view's least zoom can show (at 100,000 parts) is fitted with its
        # rows running past the window's top and bottom: the rows seen are shorter than their width
        # makes them. The view is panned as a user would, with View > Pan - New Center on the top
        # of the rows seen (the view stops at the page's top edge), and the rows are found again
        # where a click on the empty page right of them takes the selection off; then selected
        # again for the steps below, which find them the same way.
        x1, y1, x2, y2 = first_area
        width = (PER_ROW - 1) * lay["dx"] + lay["width"]
        if (y2 - y1) < 0.8 * (x2 - x1) / width * ((rows - 1) * lay["dy"] + lay["height"]):
            step_cpu(pids, display_env, ["key", "--delay", "150", "alt+v", "c"])
            settle(pids, limit=600)
            xdo(display_env, "mousemove", str((x1 + x2) // 2), str(y1))
            step_cpu(pids, display_env, ["click", "1"])
            time.sleep(1.0)
            found = unselected_at(right - 40, (y1 + y2) // 2)
            time.sleep(1.0)
            step_cpu(pids, display_env, select_all)
            frame = frame_of(found, False) if found else None
    if not frame:
        return None
    b = rows_box(prog.label, frame, rows)
    # Out as far as the box needs to lie in the window; else in while the rows keep a margin.
    room_left = min((right - b[0]) / (b[2] - b[0]), (bottom - b[1]) / (b[3] - b[1]))
    steps = math.floor(math.log(room_left if room_left < 1 else max(1, ZOOM_FILL * room_left)) / math.log(ZOOM_STEP))
    xdo(display_env, "mousemove", str(b[0]), str(b[1]))
    for _ in range(abs(steps)):
        step_cpu(pids, display_env, prog.keys["in" if steps > 0 else "out"])
    found = unselected_at(b[0], b[1])
    # A zoom in from a view off the program's usual steps (ours at 100,000 parts, fitted below its
    # least step) may go further than one step: rows running past the window's right edge would
    # give a scale too large. Out a step at a time, as a user would, until they end inside it.
    for _ in range(4):
        if not found or found[2] < right - 4:
            break
        time.sleep(1.0)
        step_cpu(pids, display_env, select_all)
        xdo(display_env, "mousemove", str(b[0]), str(b[1]))
        step_cpu(pids, display_env, prog.keys["out"])
        found = unselected_at(b[0], b[1])
    # The box's press follows the click at the same point: a pause, so that it is not a double click.
    time.sleep(1.0)
    return frame_of(found, False) if found else None


def parts_in(path, label):
    """The parts a saved page holds: our part records, the outside editor's component lines."""
    head = "C {" if label == "outside" else "part "
    try:
        with open(path) as f:
            return sum(1 for line in f if line.startswith(head))
    except OSError:
        return None


def run_edits(prog, display_env, server, shot_folder=None, saved=None, rows=0):
    """Starts the program on its design, then makes the edits in turn: the processor time of each
    (program and display server, from the input until both settle). `saved`: the file the program
    saves to, whose parts are counted before the edits and after the last save (the parts the
    Copy/Paste added: "pasted"); `rows`: the rows of parts on the page."""
    before_parts = parts_in(saved, prog.label) if saved else None
    env = dict(prog.env, **display_env)
    proc = subprocess.Popen(prog.argv, cwd=prog.cwd, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    figures = {}
    try:
        t0 = time.monotonic()
        window = None
        while window is None and time.monotonic() - t0 < 300:
            if proc.poll() is not None:
                return None
            window = find_window(proc.pid, prog.window_name, display_env)
            if window is None:
                time.sleep(0.01)
        if window is None:
            return None
        settle(proc.pid, limit=600)
        xdo(display_env, "windowfocus", "--sync", window)
        # The pointer over the drawing: the outside editor takes its keys there only.
        xdo(display_env, "mousemove", "--window", window, "400", "300")
        pids = [proc.pid, server]
        step_cpu(pids, display_env, prog.keys["fit"])
        grab, frame, first_area = [], [], None
        actions = edit_actions(prog.label, window, grab, frame, rows, pids)
        for name in EDIT_STEPS:
            if name == "select all":
                settle(pids, limit=600)
                unpicked = display_pixels(display_env)
            if name == "select 1,000" and first_area:
                # Not timed: the view the box is drawn in (the move took the parts 40 pixels on).
                frame[:] = frame_rows(prog, window, pids, display_env, actions["select all"], first_area, rows) or []
            action = actions[name]
            began = time.time()
            if callable(action):
                settle(pids, limit=600)
                before = cpu_of(pids)
                action(display_env)
                t1 = time.monotonic()
                while cpu_of(pids) - before < IDLE_CPU and time.monotonic() - t1 < 2.0:
                    time.sleep(0.002)
                settle(pids, limit=600)
                figures[name] = cpu_of(pids) - before
            else:
                figures[name] = step_cpu(pids, display_env, action)
            if name.startswith("save") and saved:
                # A save may wait on the disk without using the processor: the next input waits
                # until the file is written (our Edit menu would otherwise still offer Undo first).
                while time.time() - began < 120:
                    try:
                        if os.path.getmtime(saved) >= began:
                            break
                    except OSError:
                        pass
                    time.sleep(0.01)
                settle(pids, limit=600)
            if name == "select all":
                # Within the drawing: the status line may say something of the Fit before (ours at
                # 100,000 parts says the page cannot be shown whole), which is no picked part.
                room = window_box(display_env, window)
                changed = changed_box(unpicked, display_pixels(display_env),
                                      (room[0], room[1], room[2] - 20, room[3] - 40))
                if changed:
                    grab[:] = [(changed[0] + changed[2]) // 2, (changed[1] + changed[3]) // 2]
                    first_area = list(changed)
            if shot_folder:
                screenshot(display_env, os.path.join(shot_folder, f"{prog.label}-{name.replace(' ', '-').replace('/', '-').replace(',', '')}.png"))
        if saved:
            after = parts_in(saved, prog.label)
            if before_parts is not None and after is not None:
                figures["pasted"] = after - before_parts
    finally:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
    return figures


def edit_bench(args, writer, editor, outside, work, display_env, server):
    """The edits of one large page, each program in turn on each size, once (processor time of
    program and display server per step); the ratio ours / theirs and each program's growth from
    one size to the next."""
    sizes = [int(n) for n in args.edits.split(",")]
    # Our View > In and Out with the pointer over the drawing zoom about the pointer, as the outside
    # editor's keys do.
    ours_keys = {"fit": ["key", "ctrl+n"], "in": ["key", "ctrl+i"], "out": ["key", "ctrl+o"]}
    theirs_keys = {"fit": ["key", "f"], "in": ["key", "shift+z"], "out": ["key", "ctrl+z"]}
    results = {}
    for parts in sizes:
        folder = os.path.join(work, f"edit{parts}")
        subprocess.run([writer, "write", str(parts), str(parts), folder, "labelled"], check=True)
        home = os.path.join(folder, "home")
        os.makedirs(os.path.join(home, "config"), exist_ok=True)
        os.makedirs(os.path.join(folder, "registry"), exist_ok=True)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   KELBOR_REGISTRY_ROOT=os.path.join(folder, "registry"),
                   KELBOR_RUNTIME_DIR=os.path.join(folder, "run"), NO_AT_BRIDGE="1")
        env.pop("KELBOR_UI_BACKEND", None)
        progs = [program("ours", [editor, "-i", os.path.join(folder, "bench.ini"), "design.sch"], folder, env,
                         None, ours_keys)]
        if outside:
            write_outside_design(os.path.join(folder, "outside.sch"), parts, 100, labelled=True)
            progs.append(program("outside", [outside, "-r", "outside.sch"], folder,
                                 dict(os.environ, HOME=home), "outside.sch", theirs_keys))
        for p in progs:
            shots = None
            if args.shots:
                shots = os.path.join(args.shots, f"edit{parts}")
                os.makedirs(shots, exist_ok=True)
            saved = os.path.join(folder, "outside.sch" if p.label == "outside" else "design.sch")
            results[(parts, p.label)] = run_edits(p, display_env, server, shots, saved, -(-parts // 100))
            print(f"{parts} {p.label}: {results[(parts, p.label)]}", flush=True)
    print(f"{'step':16}" + "".join(f" {f'{n} ours':>11} {f'{n} theirs':>11} {'ratio':>6}" for n in sizes)
          + "".join(f" {f'x{sizes[i + 1] // sizes[i]} ours':>9} {f'x{sizes[i + 1] // sizes[i]} th.':>9}"
                    for i in range(len(sizes) - 1)))
    def figure(n, who, name):
        # A Copy/Paste that did not add the 1,000 parts it took voids the figures of its steps.
        f = results.get((n, who)) or {}
        if name in PASTE_STEPS and f.get("pasted") != PASTED_ROWS * PER_ROW:
            return None
        return f.get(name)

    for name in EDIT_STEPS:
        line = f"{name:16}"
        for n in sizes:
            a, b = figure(n, "ours", name), figure(n, "outside", name)
            line += "".join(f" {v * 1000:10.1f}m" if v is not None else f" {'void':>11}" for v in (a, b))
            line += f" {a / b:6.2f}" if a is not None and b else f" {'-':>6}"
        for i in range(len(sizes) - 1):
            for who in ("ours", "outside"):
                a, b = figure(sizes[i], who, name), figure(sizes[i + 1], who, name)
                line += f" {b / a:9.1f}" if a and b is not None else f" {'-':>9}"
        print(line)
    print(f"{'parts pasted':16}" + "".join(
        f" {(results.get((n, 'ours')) or {}).get('pasted', '-'):>11} {(results.get((n, 'outside')) or {}).get('pasted', '-'):>11} {'':6}"
        for n in sizes))
    void = [f"{n} {who}" for n in sizes for who in ("ours", "outside")
            if results.get((n, who)) and results[(n, who)].get("pasted") != PASTED_ROWS * PER_ROW]
    if void:
        print(f"void: the Copy/Paste did not add {PASTED_ROWS * PER_ROW} parts ({', '.join(void)}): its steps'"
              " figures are not quoted")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    ap.add_argument("--build", default=os.path.join(root, "build", "rel"))
    ap.add_argument("--parts", type=int, default=10000)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--zoom-steps", type=int, default=6)
    ap.add_argument("--earlier", help="another build's draftwell, run in turn with this one (as 'earlier')")
    ap.add_argument("--shots", help="a folder for each program's display after its start-up (first round)")
    ap.add_argument("--edits", help="sizes (parts on one page, comma-separated, e.g. 1000,10000,100000): the "
                                    "edits of a large page instead of the start-up")
    args = ap.parse_args()
    # The programs start in the designs' folders: a build named relative to here is made absolute.
    editor = os.path.join(os.path.abspath(args.build), "bin", "draftwell")
    writer = os.path.join(args.build, "bin", "editor_app_startup_bench")
    for needed in (editor, writer):
        if not os.access(needed, os.X_OK):
            sys.exit(f"no {needed}: build the draftwell and editor_app_startup_bench targets")
    for tool in ("Xvfb", "xdotool") + (("xwd",) if args.shots or args.edits else ()):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing (scripts/deps.sh)")
    outside = shutil.which("xschem")

    work = tempfile.mkdtemp(prefix="onscreen-bench-")
    display = f":{300 + os.getpid() % 300}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    display_env = {"DISPLAY": display}
    try:
        for _ in range(100):
            if subprocess.run(["xdotool", "getmouselocation"], env=dict(os.environ, **display_env),
                              capture_output=True).returncode == 0:
                break
            time.sleep(0.1)
        if args.edits:
            edit_bench(args, writer, editor, outside, work, display_env, xvfb.pid)
            return
        # The start-up of n parts compares the same drawing: the page of n parts is packed onto the
        # largest sheet, where all of it is drawn, as the outside editor draws its whole sheet.
        cases = [("n on one page", args.parts, args.parts, True), ("10 n, 1,000 a page", args.parts * 10, 1000, False)]
        visited_case = "10 n, 1,000 a page"
        # Our View > In and Out ask for the point to zoom about: the click under the pointer gives it.
        # Navigate > Next Page by the menu's mnemonics (the command has no key of its own).
        ours_keys = {"fit": ["key", "ctrl+n"], "in": ["key", "ctrl+i", "click", "1"],
                     "out": ["key", "ctrl+o", "click", "1"], "redraw": ["key", "ctrl+l"],
                     "next": ["key", "--delay", "100", "alt+n", "n"]}
        theirs_keys = {"fit": ["key", "f"], "in": ["key", "shift+z"], "out": ["key", "ctrl+z"],
                       "redraw": ["key", "Escape"]}
        table = []
        for label, parts, per_page, zoom in cases:
            folder = os.path.join(work, f"d{parts}-{per_page}")
            subprocess.run([writer, "write", str(parts), str(per_page), folder] + (["packed"] if zoom else []),
                           check=True)
            home = os.path.join(folder, "home")
            os.makedirs(os.path.join(home, "config"), exist_ok=True)
            os.makedirs(os.path.join(folder, "registry"), exist_ok=True)
            env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                       KELBOR_REGISTRY_ROOT=os.path.join(folder, "registry"),
                       KELBOR_RUNTIME_DIR=os.path.join(folder, "run"), NO_AT_BRIDGE="1")
            env.pop("KELBOR_UI_BACKEND", None)
            progs = [program("ours", [editor, "-i", os.path.join(folder, "bench.ini"), "design.sch"], folder, env,
                             None, ours_keys)]
            if args.earlier:
                progs.append(program("earlier", [os.path.abspath(args.earlier), "-i", os.path.join(folder, "bench.ini"), "design.sch"],
                                     folder, env, None, ours_keys))
            if outside:
                write_outside_design(os.path.join(folder, "outside.sch"), parts, 100 if zoom else 40)
                progs.append(program("outside", [outside, "-r", "outside.sch"], folder,
                                     dict(os.environ, HOME=home), "outside.sch", theirs_keys))
            runs = {p.label: [] for p in progs}
            for round in range(args.rounds):
                for p in progs:
                    shot = None
                    if args.shots and round == 0:
                        os.makedirs(args.shots, exist_ok=True)
                        shot = os.path.join(args.shots, f"{p.label}-{parts}-{per_page}.png")
                    f = p.start_up(display_env, xvfb.pid, args.zoom_steps if zoom else 0,
                                   -(-parts // per_page) if label == visited_case else 0, shot)
                    if f:
                        runs[p.label].append(f)
            table.append((label, parts, runs))
        print(f"{'design':20} {'parts':>7} {'program':8} {'visible s':>10} {'settled s':>10} {'peak MiB':>9}"
              f" {'zoom ms':>8} {'redraw ms':>10} {'visited MiB':>12}")
        for label, parts, runs in table:
            for who, rs in runs.items():
                if not rs:
                    print(f"{label:20} {parts:7} {who:8} did not come up")
                    continue
                med = {k: statistics.median(r[k] for r in rs) for k in rs[0]}
                print(f"{label:20} {parts:7} {who:8} {med['visible']:10.3f} {med['settled']:10.3f}"
                      f" {med['peak'] / 1024:9.1f}"
                      + (f" {med['zoom'] * 1000:8.1f} {med['redraw'] * 1000:10.1f}" if "zoom" in med else "")
                      + (f" {'':8} {'':10} {med['visited'] / 1024:12.1f}" if "visited" in med else ""))
            if "outside" in runs and runs["outside"] and runs["ours"]:
                pairs = list(zip(runs["ours"], runs["outside"]))
                ratio = {k: statistics.median(a[k] / b[k] for a, b in pairs if b[k] > 0) for k in pairs[0][0]}
                print(f"{'':20} {'':7} {'ratio':8} {ratio['visible']:10.2f} {ratio['settled']:10.2f}"
                      f" {ratio['peak']:9.2f}" + (f" {ratio['zoom']:8.2f} {ratio['redraw']:10.2f}" if "zoom" in ratio else "")
                      + (f" {'':8} {'':10} {ratio['visited']:12.2f}" if "visited" in ratio else ""))
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
