#!/usr/bin/python3
"""Whole-program figures of the windowed game against a floor, measured in one interleaved run.

The floor (bench/floor/floor_window) is a bare window that clears, draws one full-screen
picture and presents 24 times a second: nothing that shows a changing picture costs less.
Every program is measured once per round, in an order that turns from round to round, under
its own Xvfb; the figures are the medians over the rounds.

  start      wall seconds from starting the program to its first frame on screen (warm: the
             program has run once before)
  idle       CPU seconds in 20 s on the first screen after the splash (the main menu)
  play       CPU seconds in 20 s of endless mode, one swap a second (the same seed and swaps for
             every program of a round)
  peak       peak resident memory (VmHWM) after those 20 s of play, MB
  peak-big   the same at 1080 x 1920
  busy       CPU milliseconds of a busy frame (tick, draw, present) on a 1920 x 1080 screen:
             the 90th percentile of the frames drawn in 20 s of play

CPU time is read from /proc/PID/task/*/schedstat (nanoseconds on a CPU, every thread).

usage: bench/whole_program.py [--rounds N] [--only start,idle,...] [--floor PATH]
                              [NAME=]SHOAL [[NAME=]SHOAL ...] [-- extra shoal options]
With no SHOAL, build/default/app/shoal. Needs Xvfb and libXtst (tools/setup-debian.sh).
"""
import argparse
import ctypes
import os
import random
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
SPLASH_SECONDS = 7.5
MEASURE_SECONDS = 20.0
FIGURES = ["start", "idle", "play", "peak", "peak-big", "busy"]
UNITS = {"start": "ms", "idle": "s", "play": "s", "peak": "MB", "peak-big": "MB", "busy": "ms"}
GOALS = {"start": None, "idle": 0.035, "play": 0.18, "peak": 20.0, "peak-big": 36.0,
         "busy": 3.0}


class Xvfb:
    def __init__(self, width, height):
        self.width, self.height = width, height
        for n in range(90, 190):
            if os.path.exists(f"/tmp/.X{n}-lock"):
                continue
            # The screen is the window's size, so the window sits at (0, 0) without a window
            # manager.
            self.proc = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0",
                                          f"{width}x{height}x24", "-nolisten", "tcp"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(50):
                if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                    self.display = f":{n}"
                    return
                if self.proc.poll() is not None:
                    break
                time.sleep(0.1)
            self.proc.kill()
            self.proc.wait()
        sys.exit("no free display for Xvfb")

    def close(self):
        self.proc.terminate()
        self.proc.wait()


class Pointer:
    """Mouse presses through the X test extension, in game points (y up from the bottom)."""

    def __init__(self, display, width, height):
        self.width, self.height = width, height
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            sys.exit("cannot open the X display")

    def close(self):
        self.x11.XCloseDisplay(self.dpy)

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.dpy, 0, int(x), int(self.height - y), 0)
        self.x11.XFlush(self.dpy)

    def button(self, down):
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1 if down else 0, 0)
        self.x11.XFlush(self.dpy)

    def tap(self, x, y):
        self.move(x, y)
        time.sleep(0.05)
        self.button(True)
        time.sleep(0.1)
        self.button(False)

    def drag(self, x1, y1, x2, y2):
        self.move(x1, y1)
        time.sleep(0.05)
        self.button(True)
        time.sleep(0.1)
        self.move(x2, y2)
        time.sleep(0.1)
        self.button(False)


def cpu_seconds(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total / 1e9


def peak_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        m = re.search(r"VmHWM:\s+(\d+) kB", f.read())
    return int(m.group(1)) / 1024


class Program:
    def __init__(self, name, command, is_floor):
        self.name, self.command, self.is_floor = name, command, is_floor


class Run:
    """One program in a window on `xvfb`, started now; waits for its first frame."""

    def __init__(self, program, xvfb, extra, seed=None):
        self.data = tempfile.mkdtemp(prefix="shoal-bench-data-")
        self.frames = os.path.join(self.data, "frames.txt")
        env = dict(os.environ, DISPLAY=xvfb.display, SHOAL_REPORT_FIRST_FRAME="1",
                   SHOAL_REPORT_FRAMES=self.frames)
        for k in ("SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SHOAL_RENDERER"):
            env.pop(k, None)
        cmd = program.command + ["--size", f"{xvfb.width}x{xvfb.height}"]
        if not program.is_floor:
            cmd += ["--mute", "--data-dir", self.data] + extra
            # The same board for every program of a round, so that the swaps set off the same
            # cascades.
            if seed is not None:
                cmd += ["--seed", str(seed)]
        self.t0 = time.monotonic()
        self.proc = subprocess.Popen(cmd, env=env, stderr=subprocess.PIPE,
                                     stdout=subprocess.DEVNULL, text=True)
        self.pid = self.proc.pid
        self.first_frame = None
        self.lines = []
        for line in self.proc.stderr:
            m = re.search(r"first frame at ([0-9.]+)", line)
            if m:
                self.first_frame = float(m.group(1)) - self.t0
                break
            self.lines.append(line)
        if self.first_frame is None:
            sys.exit(f"{program.name} ended before its first frame:\n" + "".join(self.lines))
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stderr:
            self.lines.append(line)

    def stop(self, since=None, until=None):
        """Ends the program as closing its window would. Returns what it printed and the
        frames (CPU ms, share redrawn) that ended between `since` and `until`."""
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.reader.join(timeout=5)
        frames = []
        if since is not None and os.path.exists(self.frames):
            with open(self.frames) as f:
                for line in f:
                    t, ms, share = (float(v) for v in line.split())
                    if since <= t <= until:
                        frames.append((ms, share))
        subprocess.run(["rm", "-rf", self.data])
        return "".join(self.lines), frames


def enter_endless(pointer, w, h):
    time.sleep(SPLASH_SECONDS + 0.5)
    pointer.tap(0.5 * w, h * 460 / 1136)  # Play
    time.sleep(0.5)
    pointer.tap(0.5 * w, 0.361 * h)  # Endless
    time.sleep(1.0)


def play_swaps(pointer, w, h, seconds, rng):
    """One swap of two neighbours a second, for `seconds`."""
    cell_w, cell_h, bottom = w / 6, h * 0.569 / 8, 0.175 * h
    end = time.monotonic() + seconds
    while time.monotonic() < end - 1.0:
        t = time.monotonic()
        row, col = rng.randrange(8), rng.randrange(5)
        x, y = cell_w * (col + 0.5), bottom + cell_h * (row + 0.5)
        pointer.drag(x, y, x + cell_w, y)
        time.sleep(max(0.0, t + 1.0 - time.monotonic()))
    time.sleep(max(0.0, end - time.monotonic()))


def measure_start(program, xvfb, extra):
    # Let the display server finish with the last window first, as it has when a player
    # starts the game.
    time.sleep(0.5)
    r = Run(program, xvfb, extra)
    r.stop()
    return r.first_frame * 1000


def measure_idle(program, xvfb, extra):
    r = Run(program, xvfb, extra)
    time.sleep(SPLASH_SECONDS + 0.5)
    before = cpu_seconds(r.pid)
    time.sleep(MEASURE_SECONDS)
    idle = cpu_seconds(r.pid) - before
    r.stop()
    return idle


def measure_play(program, xvfb, extra, seed):
    """CPU seconds and peak MB of 20 s of play, and its frames (CPU ms, share redrawn)."""
    r = Run(program, xvfb, extra, seed)
    pointer = Pointer(xvfb.display, xvfb.width, xvfb.height)
    w, h = xvfb.width, xvfb.height
    if not program.is_floor:
        enter_endless(pointer, w, h)
    else:
        time.sleep(SPLASH_SECONDS + 2.0)
    since = time.monotonic()
    before = cpu_seconds(r.pid)
    play_swaps(pointer, w, h, MEASURE_SECONDS, random.Random(seed))
    play = cpu_seconds(r.pid) - before
    until = time.monotonic()
    peak = peak_mb(r.pid)
    pointer.close()
    _, frames = r.stop(since, until)
    return play, peak, frames


def busy_ms(frames):
    if not frames:
        return float("nan")
    ms = sorted(f[0] for f in frames)
    return ms[min(len(ms) - 1, int(0.9 * len(ms)))]


def parse():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--only", default=",".join(FIGURES))
    p.add_argument("--floor", default=os.path.join(ROOT, "build", "default", "bench", "floor",
                                                   "floor_window"))
    p.add_argument("programs", nargs="*")
    argv = sys.argv[1:]
    extra = []
    if "--" in argv:
        extra = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    args = p.parse_args(argv)
    figures = [f for f in args.only.split(",") if f]
    for f in figures:
        if f not in FIGURES:
            p.error(f"--only: unknown figure {f} (known: {', '.join(FIGURES)})")
    programs = []
    for entry in args.programs or [os.path.join(ROOT, "build", "default", "app", "shoal")]:
        name, _, path = entry.rpartition("=")
        path = os.path.abspath(path)
        if not os.access(path, os.X_OK):
            p.error(f"not a program: {path}")
        programs.append(Program(name or os.path.basename(path), [path], False))
    if not os.access(args.floor, os.X_OK):
        p.error(f"no floor program at {args.floor} (build the bench targets)")
    programs.append(Program("floor", [os.path.abspath(args.floor)], True))
    return args.rounds, figures, programs, extra


def main():
    rounds, figures, programs, extra = parse()
    results = {(p.name, f): [] for p in programs for f in figures}
    screens = {"small": (540, 960), "big": (1080, 1920), "wide": (1920, 1080)}
    displays = {}
    try:
        for key, (w, h) in screens.items():
            displays[key] = Xvfb(w, h)
        small, big, wide = displays["small"], displays["big"], displays["wide"]
        if "start" in figures:
            for p in programs:  # warm the file cache
                measure_start(p, small, extra)
        for rnd in range(rounds):
            order = programs[rnd % len(programs):] + programs[:rnd % len(programs)]
            for p in order:
                if "start" in figures:
                    results[(p.name, "start")].append(measure_start(p, small, extra))
                if "idle" in figures:
                    results[(p.name, "idle")].append(measure_idle(p, small, extra))
                if "play" in figures or "peak" in figures:
                    play, peak, _ = measure_play(p, small, extra, 7 + rnd)
                    if "play" in figures:
                        results[(p.name, "play")].append(play)
                    if "peak" in figures:
                        results[(p.name, "peak")].append(peak)
                if "peak-big" in figures:
                    _, peak, _ = measure_play(p, big, extra, 7 + rnd)
                    results[(p.name, "peak-big")].append(peak)
                if "busy" in figures:
                    _, _, frames = measure_play(p, wide, extra, 7 + rnd)
                    results[(p.name, "busy")].append(busy_ms(frames))
                print(f"round {rnd + 1}/{rounds}: {p.name} done", file=sys.stderr, flush=True)
    finally:
        for d in displays.values():
            d.close()
    report(figures, programs, results, rounds)


def report(figures, programs, results, rounds):
    names = [p.name for p in programs]
    floor = programs[-1].name
    med = {k: statistics.median(v) for k, v in results.items() if v}
    width = max(12, max(len(n) for n in names) + 2)
    print(f"medians of {rounds} interleaved rounds; ratio = program / floor")
    print("figure".ljust(16) + "".join(n.rjust(width) for n in names) + "goal".rjust(8))
    for f in figures:
        row = f"{f} ({UNITS[f]})".ljust(16)
        for n in names:
            v = med.get((n, f), float("nan"))
            row += (f"{v:.3f}" if UNITS[f] == "s" else f"{v:.1f}").rjust(width)
        goal = GOALS[f]
        row += (f"{goal:g}" if goal is not None else "-").rjust(8)
        print(row)
        ratio = "  ratio".ljust(16)
        for n in names:
            a, b = med.get((n, f), float("nan")), med.get((floor, f), float("nan"))
            ratio += (f"{a / b:.2f}x" if b else "-").rjust(width)
        print(ratio)
    print("all runs:")
    for (n, f), v in results.items():
        print(f"  {n} {f}: " + " ".join(f"{x:.4g}" for x in v))


if __name__ == "__main__":
    main()
