#!/usr/bin/env python3
"""Grows a replay script by playing moves on the board it reaches, for writing corpus cases.

    grow.py SCRIPT [--until SECONDS] [--moves N] [--stop EXPR] [--play hint|specials]
            [--taps] [--keys ROW,COL] [--wait SECONDS] [--progress FILE]

Runs SCRIPT headless, waits for the board to take a swap, picks one and appends it to SCRIPT,
and again, until the script's clock passes --until, N moves were added or EXPR (Python, on the
dump's `game` object as g and the whole dump as d) holds. `hint` asks the game for its hint
(the script gets a `hint` line) and plays it; `specials` plays the longest line it can find,
fires special pieces (those with skulls in their blast first) and pinatas. --taps makes every
other swap two taps instead of a drag; --keys plays with keys only (H for the hint, the arrows
and W A S D, Enter and Space, Shift+arrow), the board's cursor being on ROW,COL when it starts.
--wait lets a settled board wait that long before the next move. --progress is a progress
fixture as the corpus keeps them. Prints where a reshuffle starts. Needs the build's shoal and
asset pack (as replay.py finds them, or --shoal and --assets).
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replay  # noqa: E402

ROWS, COLS = 8, 6
STEP = 1 / 24


def run(script_lines, args, progress):
    with tempfile.TemporaryDirectory() as scratch:
        data, out = os.path.join(scratch, "data"), os.path.join(scratch, "out")
        os.makedirs(data)
        os.makedirs(out)
        if progress:
            with open(os.path.join(data, replay.PROGRESS_NAME), "wb") as f:
                f.write(replay.progress_bytes(progress))
        path = os.path.join(scratch, "script.txt")
        with open(path, "w") as f:
            f.write("".join(script_lines))
        done = subprocess.run([args.shoal, "headless", "--script", path, "--data-dir", data,
                               "--dump-dir", out, "--assets", args.assets],
                              env=replay.clean_env(scratch), capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit("grow: the run failed: " + done.stderr.strip())
        dumps = {}
        for name in os.listdir(out):
            with open(os.path.join(out, name)) as f:
                dumps[name] = json.load(f)
        return dumps


def last_time(lines):
    t = 0.0
    for line in lines:
        words = line.split("#", 1)[0].split()
        if words:
            t = float(words[0])
    return t


def settled(d):
    g = d.get("game")
    return (g is not None and g["inputEnabled"] and not g["dialogShown"] and not g["reshuffling"]
            and not g["specialBusy"] and not g["pinataSelected"] and not g["pieceSelected"]
            and not d["shared"]["paused"])


def colour(cells, r, c):
    return cells[r * COLS + c]["color"]


def lines_through(cells, r, c):
    """Lengths of the row and column runs through (r, c) by colour."""
    k = colour(cells, r, c)
    if k < 1 or k > 6:
        return 0, 0
    h = 1
    for dc in (-1, 1):
        cc = c + dc
        while 0 <= cc < COLS and colour(cells, r, cc) == k:
            h += 1
            cc += dc
    v = 1
    for dr in (-1, 1):
        rr = r + dr
        while 0 <= rr < ROWS and colour(cells, rr, c) == k:
            v += 1
            rr += dr
    return h, v


def run_cells(cells, r, c):
    k = colour(cells, r, c)
    out = []
    h, v = lines_through(cells, r, c)
    if h >= 3:
        cc = c
        while cc > 0 and colour(cells, r, cc - 1) == k:
            cc -= 1
        out += [(r, x) for x in range(cc, cc + h)]
    if v >= 3:
        rr = r
        while rr > 0 and colour(cells, rr - 1, c) == k:
            rr -= 1
        out += [(y, c) for y in range(rr, rr + v)]
    return out


def skulls_in_blast(cells, r, c, kind):
    if kind == 1:
        area = [(r, x) for x in range(COLS)]
    elif kind == 2:
        area = [(y, c) for y in range(ROWS)]
    else:
        area = [(y, x) for y in range(r - 1, r + 2) for x in range(c - 1, c + 2)
                if 0 <= y < ROWS and 0 <= x < COLS]
    return sum(1 for (y, x) in area if colour(cells, y, x) == 8)


def moves(cells):
    """(value, r, c, dir) of every swap that makes a line; higher value first."""
    found = []
    for r in range(ROWS):
        for c in range(COLS):
            for dr, dc, name in ((0, 1, "right"), (1, 0, "up")):
                r2, c2 = r + dr, c + dc
                if r2 >= ROWS or c2 >= COLS:
                    continue
                a, b = cells[r * COLS + c], cells[r2 * COLS + c2]
                if a["locked"] or b["locked"] or a["kind"] == 3 or b["kind"] == 3:
                    continue
                if a["color"] > 6 or b["color"] > 6:
                    continue
                trial = [dict(x) for x in cells]
                trial[r * COLS + c], trial[r2 * COLS + c2] = trial[r2 * COLS + c2], trial[r * COLS + c]
                best = 0
                fired = 0
                for (y, x) in ((r, c), (r2, c2)):
                    h, v = lines_through(trial, y, x)
                    if h >= 3 or v >= 3:
                        value = max(h, v) * 10 + (25 if h >= 3 and v >= 3 else 0)
                        best = max(best, value)
                        for (yy, xx) in run_cells(trial, y, x):
                            kind = trial[yy * COLS + xx]["kind"]
                            if kind in (1, 2, 4):
                                fired += 1 + 3 * skulls_in_blast(trial, yy, xx, kind)
                if best:
                    found.append((best + 15 * fired, r, c, name))
    found.sort(key=lambda m: -m[0])
    return found


def pinata_shot(cells):
    for i, cell in enumerate(cells):
        if cell["kind"] == 3 and not cell["locked"]:
            counts = {}
            for j, other in enumerate(cells):
                if 1 <= other["color"] <= 6 and other["kind"] == 0:
                    counts.setdefault(other["color"], []).append(j)
            if counts:
                target = max(counts.values(), key=len)[0]
                return i, target
    return None


def main(argv):
    build = os.path.join(replay.ROOT, "build", "default")
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("script")
    p.add_argument("--until", type=float, default=1e9)
    p.add_argument("--moves", type=int, default=1000)
    p.add_argument("--stop", default="False")
    p.add_argument("--play", choices=["hint", "specials"], default="hint")
    p.add_argument("--taps", action="store_true")
    p.add_argument("--keys", metavar="ROW,COL",
                   help="play with keys only, the board's cursor starting on this cell")
    p.add_argument("--progress")
    p.add_argument("--shoal", default=os.path.join(build, "app", "shoal"))
    p.add_argument("--assets", default=os.path.join(build, "assets"))
    p.add_argument("--wait", type=float, default=0.0, help="seconds to wait on a settled board")
    args = p.parse_args(argv)
    with open(args.script) as f:
        lines = f.readlines()
    if lines and not lines[-1].endswith("\n"):
        lines[-1] += "\n"
    added = 0
    reshuffle_seen = False
    cursor = [int(v) for v in args.keys.split(",")] if args.keys else None
    while added < args.moves:
        t = last_time(lines)
        if t >= args.until:
            break
        probes = [round(t + STEP * k, 6) for k in range(1, 24 * 4)]
        probe_lines = ["%.6f dump p%03d.json\n" % (pt, k) for k, pt in enumerate(probes)]
        dumps = run(lines + probe_lines, args, args.progress)
        at = None
        for k, pt in enumerate(probes):
            d = dumps.get("p%03d.json" % k)
            if d is None:
                continue
            g = d.get("game")
            if g is not None and eval(args.stop, {}, {"g": g, "d": d}):
                print("stop condition holds at %.3f" % pt)
                with open(args.script, "w") as f:
                    f.write("".join(lines))
                return 0
            if g is not None and g["reshuffling"] and not reshuffle_seen:
                print("reshuffle at %.3f" % pt)
            reshuffle_seen = g is not None and g["reshuffling"]
            if settled(d) and pt >= t + args.wait:
                at = (pt, d)
                break
        if at is None:
            # Nothing to play for four seconds (a panel, a reshuffle): let the clock run on.
            lines.append(idle(t + 4, cursor))
            continue
        pt, d = at
        cells = d["game"]["cells"]
        use_taps = args.taps and added % 2 == 1
        shot = pinata_shot(cells) if args.play == "specials" else None
        if shot and cursor:
            lines += key_presses(pt, cursor, shot[0], shot[1], "pinata")
        elif shot:
            a, b = shot
            lines.append("%.3f cell %d %d\n" % (pt, a // COLS, a % COLS))
            lines.append("%.3f cell %d %d\n" % (pt + 0.25, b // COLS, b % COLS))
        elif args.play == "hint":
            # With keys only, the hint is asked for by its key.
            ask = "%.3f key h\n" % pt if cursor else "%.3f hint\n" % pt
            dd = run(lines + [ask, "%.6f dump h.json\n" % (pt + 0.1)], args, args.progress)["h.json"]
            hint = dd["game"]["hint"]
            if hint is None:
                lines.append(idle(pt + 4, cursor))
                continue
            a, b = hint
            lines.append(ask)
            if cursor:
                lines += key_presses(pt + 0.1, cursor, a, b, "shift" if added % 2 else "enter")
            else:
                lines += swap_line(pt + 0.1, a, b, use_taps)
        else:
            found = moves(cells)
            if not found:
                lines.append(idle(pt + 4, cursor))
                continue
            _, r, c, name = found[0]
            a = r * COLS + c
            b = a + (1 if name == "right" else COLS)
            if cursor:
                lines += key_presses(pt, cursor, a, b, "shift" if added % 2 else "enter")
            else:
                lines += swap_line(pt, a, b, use_taps)
        added += 1
        print("move %d at %.3f (score %d, level %d)" % (added, pt, d["game"]["score"],
                                                        d["game"]["curLevel"]))
    with open(args.script, "w") as f:
        f.write("".join(lines))
    return 0


def idle(t, cursor):
    """A line that moves the script's clock on: a hint, which draws nothing (by its key when
    the script plays by keys only)."""
    return "%.3f %s\n" % (round(t, 3), "key h" if cursor else "hint")


ARROWS = {(0, 1): "right", (0, -1): "left", (1, 0): "up", (-1, 0): "down"}
LETTERS = {"right": "d", "left": "a", "up": "w", "down": "s"}


def key_presses(t, cursor, a, b, how):
    """Keys that take the cursor to cell a and swap it with b (or fire the pinata on a at b).
    The cursor is moved along; arrows and W A S D take turns."""
    out = []

    def go(target):
        nonlocal t
        r, c = divmod(target, COLS)
        while cursor != [r, c]:
            step = (0, 1 if c > cursor[1] else -1) if c != cursor[1] else (1 if r > cursor[0] else -1, 0)
            name = ARROWS[step]
            out.append("%.3f key %s\n" % (t, LETTERS[name] if len(out) % 2 else name))
            cursor[0] += step[0]
            cursor[1] += step[1]
            t += 0.1

    go(a)
    if how == "shift":
        rb, cb = divmod(b, COLS)
        out.append("%.3f key shift+%s\n" % (t, ARROWS[(rb - cursor[0], cb - cursor[1])]))
        cursor[:] = [rb, cb]
        return out
    out.append("%.3f key %s\n" % (t, "enter" if how == "enter" else "space"))
    t += 0.1 if how == "enter" else 0.3
    go(b)
    out.append("%.3f key %s\n" % (t, "enter" if how == "enter" else "space"))
    return out


def swap_line(t, a, b, taps):
    ra, ca, rb, cb = a // COLS, a % COLS, b // COLS, b % COLS
    if taps:
        return ["%.3f cell %d %d\n" % (t, ra, ca), "%.3f cell %d %d\n" % (t + 0.25, rb, cb)]
    name = {(0, 1): "right", (0, -1): "left", (1, 0): "up", (-1, 0): "down"}[(rb - ra, cb - ca)]
    return ["%.3f swap %d %d %s\n" % (t, ra, ca, name)]


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
