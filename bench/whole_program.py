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
  busy       CPU milliseconds of a busy frame (tick, draw, present) in fullscreen on a
             1920 x 1080 screen: the 90th percentile of the frames drawn in 20 s of play. The game
             keeps its 540 x 960 canvas (--size 540x960 --fullscreen, under a window manager) and
             shows it scaled by one factor, centred, with bars; the taps go through the same fit.
             Also printed: the median of the frames that redraw the board (half the screen or
             more), which does not hinge on how many cheap frames there are, and how many there
             were. A build without --fullscreen (older than the fit) is run in a window of the
             fit's size instead (608 x 1080, its space that size): the same pixels of game, no
             bars. The floor is fullscreen too.
  busy-window  the same in a window as big as a 1920 x 1080 screen, the game's space that size
             (--size 1920x1080): a bigger game, not the fullscreen one; the figure of the days
             before the fit
  idle-full, peak-full  idle and peak as above, but in fullscreen on the 1920 x 1080 screen with
             the fullscreen run's canvas (--canvas): with --canvas 1920x1080 the game lays itself
             out side by side for the whole screen, as a game started fullscreen on such a
             display does

--canvas WxH sets the game's space of the fullscreen runs (default 540x960); a wide one is laid
out side by side, and the taps and the board reader follow that arrangement.

Every game gets a fresh data folder and a fresh XDG_CONFIG_HOME, so no kept setting (fullscreen,
window size) carries from one run to the next or from the player's own. The busy figures use
SHOAL_RENDERER=software; the others let the game choose (software on a machine without a GPU).
In the busy runs each swap is aimed at a line: once the board on the screen is still, it is read
(which cells hold the same kind of fish, by colour) and one of the swaps that make a line is made,
so that pieces fall, score and refill as in a player's game (a random swap makes a line about one
time in ten and is undone; the play and peak figures keep those). Choosing from the settled board
keeps two builds' games in step. Each busy run prints how many swaps were aimed, the score (from
the scores table the game writes on quitting, for builds that keep one) and how many frames
redrew the board, and warns when nothing was aimed or redrawn: then the taps missed the board.
--shots DIR keeps a screenshot of the screen before the first swap and at the end of every busy
run, to see the swaps' work.

CPU time is read from /proc/PID/task/*/schedstat (nanoseconds on a CPU, every thread).

usage: bench/whole_program.py [--rounds N] [--only start,idle,...] [--floor PATH] [--shots DIR]
                              [--canvas WxH]
                              [NAME=]SHOAL [[NAME=]SHOAL ...] [-- extra shoal options]
With no SHOAL, build/default/app/shoal. Needs Xvfb, openbox, xdotool and libXtst, and PIL for the
busy figures and --shots (tools/setup-debian.sh; run it with /usr/bin/python3).
"""
import argparse
import ctypes
import math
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
FIGURES = ["start", "idle", "play", "peak", "peak-big", "busy", "busy-window", "idle-full",
           "peak-full"]
UNITS = {"start": "ms", "idle": "s", "play": "s", "peak": "MB", "peak-big": "MB", "busy": "ms",
         "busy-window": "ms", "idle-full": "s", "peak-full": "MB"}
GOALS = {"start": None, "idle": 0.035, "play": 0.18, "peak": 20.0, "peak-big": 36.0,
         "busy": 3.0, "busy-window": None, "idle-full": 0.035, "peak-full": 40.0}
FULL_SCREEN = (1920, 1080)
CANVAS = (540, 960)  # the game's space in the fullscreen run
# A frame that redraws this share of the game's screen or more has redrawn the board (the board
# is the whole width and 57 % of the height).
BOARD_SHARE = 0.5


class Fit:
    """The game's uniform fit of its space into a window at the screen's origin, as
    platform/core/canvas_fit.cpp makes it: one scale, centred, bars on the sides left over."""

    def __init__(self, space, window):
        (sw, sh), (ww, wh) = space, window
        k = min(ww / sw, wh / sh)
        # std::lround: halves away from zero.
        self.width = min(ww, max(1, math.floor(sw * k + 0.5)))
        self.height = min(wh, max(1, math.floor(sh * k + 0.5)))
        self.x, self.y = (ww - self.width) // 2, (wh - self.height) // 2
        self.space = space

    def to_screen(self, x, y):
        """A game point (y up from the bottom) to a screen pixel (y down)."""
        sw, sh = self.space
        return (self.x + x * self.width / sw, self.y + (sh - y) * self.height / sh)


class Xvfb:
    def __init__(self, width, height, window_manager=False):
        self.width, self.height = width, height
        self.wm = None
        for n in range(90, 190):
            if os.path.exists(f"/tmp/.X{n}-lock"):
                continue
            # Without a window manager a window as big as the screen sits at (0, 0). With one,
            # fullscreen can be granted (no window manager, no fullscreen).
            self.proc = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0",
                                          f"{width}x{height}x24", "-nolisten", "tcp"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(50):
                if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                    self.display = f":{n}"
                    if window_manager:
                        self.wm = subprocess.Popen(["openbox"], env=dict(os.environ,
                                                                         DISPLAY=self.display),
                                                   stdout=subprocess.DEVNULL,
                                                   stderr=subprocess.DEVNULL)
                        time.sleep(1.0)
                    return
                if self.proc.poll() is not None:
                    break
                time.sleep(0.1)
            self.proc.kill()
            self.proc.wait()
        sys.exit("no free display for Xvfb")

    def close(self):
        for proc in (self.wm, self.proc):
            if proc is not None:
                proc.terminate()
                proc.wait()


class Pointer:
    """Mouse presses through the X test extension, in game points (y up from the bottom) mapped
    through the game's fit."""

    def __init__(self, display, fit):
        self.fit = fit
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
        sx, sy = self.fit.to_screen(x, y)
        self.xtst.XTestFakeMotionEvent(self.dpy, 0, int(sx), int(sy), 0)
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
        # Our floor has it; a game build has it since the fit came in.
        self.has_fullscreen = is_floor or "--fullscreen" in subprocess.run(
            command + ["--help"], capture_output=True, text=True).stdout


def window_geometry(display, pid):
    """x, y, width, height of each window of process `pid` (its _NET_WM_PID)."""
    env = dict(os.environ, DISPLAY=display)
    ids = subprocess.run(["xdotool", "search", "--pid", str(pid)], env=env,
                         capture_output=True, text=True).stdout.split()
    out = []
    for window in ids:
        shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=env,
                               capture_output=True, text=True).stdout
        g = dict(line.split("=", 1) for line in shell.split() if "=" in line)
        if all(k in g for k in ("X", "Y", "WIDTH", "HEIGHT")):
            out.append(tuple(int(g[k]) for k in ("X", "Y", "WIDTH", "HEIGHT")))
    return out


class Run:
    """One program in a window on `xvfb`, started now; waits for its first frame, and when
    `fullscreen`, until the window covers the screen."""

    def __init__(self, program, xvfb, extra, seed=None, size=None, fullscreen=False,
                 renderer=None):
        self.data = tempfile.mkdtemp(prefix="shoal-bench-data-")
        self.frames = os.path.join(self.data, "frames.txt")
        env = dict(os.environ, DISPLAY=xvfb.display, SHOAL_REPORT_FIRST_FRAME="1",
                   SHOAL_REPORT_FRAMES=self.frames,
                   XDG_CONFIG_HOME=os.path.join(self.data, "config"))
        for k in ("SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SHOAL_RENDERER"):
            env.pop(k, None)
        if renderer:
            env["SHOAL_RENDERER"] = renderer
        w, h = size or (xvfb.width, xvfb.height)
        cmd = program.command + ["--size", f"{w}x{h}"]
        if fullscreen:
            cmd += ["--fullscreen"]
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
        if fullscreen:
            screen = (0, 0, xvfb.width, xvfb.height)
            for _ in range(50):
                if screen in window_geometry(xvfb.display, self.pid):
                    break
                time.sleep(0.1)
            else:
                self.stop()
                sys.exit(f"{program.name}: its window did not become fullscreen: "
                         f"{window_geometry(xvfb.display, self.pid)}")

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
        # Quitting enters the endless run in the table (builds since the table): its score.
        self.score = None
        try:
            with open(os.path.join(self.data, "scores")) as f:
                self.score = int(f.read().split("\n")[1].split()[0])
        except (OSError, IndexError, ValueError):
            pass
        subprocess.run(["rm", "-rf", self.data])
        return "".join(self.lines), frames


def enter_endless(pointer, w, h):
    """From the start to endless mode, in a game space of `w` x `h` points."""
    time.sleep(SPLASH_SECONDS + 0.5)
    pointer.tap(0.5 * w, h * 460 / 1136)  # Play
    time.sleep(0.5)
    pointer.tap(0.5 * w, 0.361 * h)  # Endless
    time.sleep(1.0)


ROWS, COLUMNS = 8, 6


def board_frame(w, h):
    """The board's own screen in a `w` x `h` space: (left, bottom, width, height), the whole
    space when it is tall; side by side on a wide one, as screens/game/game_layout.cpp makes it
    (a frame of 40n x 71n points whose board takes at most 92 % of the height)."""
    if w <= h:
        return 0, 0, w, h
    n = max(1, math.floor(min(0.92 * h / (0.569 * 71), (w - 0.6 * h) / 40)))
    bw, bh = 40 * n, 71 * n
    return (w - bw) // 2, int(math.floor((h - 0.569 * bh) / 2 - 0.175 * bh + 0.5)), bw, bh


def cell_centre(w, h, row, col):
    """The centre of a board cell in game points (row 0 at the bottom), in a `w` x `h` space."""
    x0, y0, bw, bh = board_frame(w, h)
    cell_w, cell_h, bottom = bw / COLUMNS, bh * 0.569 / ROWS, 0.175 * bh
    return x0 + cell_w * (col + 0.5), y0 + bottom + cell_h * (row + 0.5)


class BoardReader:
    """Which cells hold the same kind of fish, read from the screen: each cell's share of
    pixels in a few colour classes (the kinds differ by colour: orange, tan, lavender, dark,
    red and green, grey-blue), and cells whose shares are close are one kind. Read while
    pieces fall, it is wrong."""

    SAME_KIND = 0.17  # same kind: at most 0.10 apart on a still board; two kinds: 0.26 or more

    def __init__(self, display, fit, space):
        self.display, self.fit, self.space = display, fit, space

    def read_still(self, tries=5):
        """The board once two reads 0.1 s apart agree (the pieces have stopped), else None.
        Waiting for it keeps two builds' games in step: both choose from the settled board."""
        last = self.read()
        for _ in range(tries):
            time.sleep(0.1)
            board = self.read()
            if board == last:
                return board
            last = board
        return None

    def read(self):
        from PIL import Image, ImageGrab
        w, h = self.space
        left, _, bw, bh = board_frame(w, h)
        cell_h = bh * 0.569 / ROWS
        x0, y0 = self.fit.to_screen(left, cell_centre(w, h, ROWS - 1, 0)[1] + cell_h / 2)
        x1, y1 = self.fit.to_screen(left + bw, cell_centre(w, h, 0, 0)[1] - cell_h / 2)
        box = (int(x0), int(y0), int(x1), int(y1))
        board = ImageGrab.grab(bbox=box, xdisplay=self.display).convert("RGB")
        cw, ch = board.width / COLUMNS, board.height / ROWS
        kinds, grid = [], [[0] * COLUMNS for _ in range(ROWS)]
        for row in range(ROWS):
            for col in range(COLUMNS):
                top = (ROWS - 1 - row) * ch
                cell = board.crop((int((col + 0.1) * cw), int(top + 0.1 * ch),
                                   int((col + 0.9) * cw), int(top + 0.9 * ch)))
                shares = self._shares(cell.resize((32, 24), Image.BILINEAR))
                for i, k in enumerate(kinds):
                    if sum(abs(a - b) for a, b in zip(shares, k)) < self.SAME_KIND:
                        grid[row][col] = i
                        break
                else:
                    kinds.append(shares)
                    grid[row][col] = len(kinds) - 1
        return grid

    @staticmethod
    def _shares(cell):
        counts = [0] * 8
        pixels = list(cell.convert("HSV").getdata())
        for hue, s, v in pixels:
            hue = hue * 360 / 255
            if s > 100 and 190 <= hue <= 235 and v < 200:
                continue  # the sea behind the tiles
            if v < 70:
                counts[0] += 1  # outlines, the dark fish
            elif s < 40 and v > 170:
                counts[1] += 1  # white, light grey
            elif (hue < 15 or hue > 340) and s > 100:
                counts[2] += 1  # red
            elif 15 <= hue < 45 and s > 120:
                counts[3] += 1  # orange
            elif 30 <= hue < 70:
                counts[4] += 1  # tan
            elif 70 <= hue < 170 and s > 80:
                counts[5] += 1  # green
            elif 235 < hue <= 320:
                counts[6] += 1  # lavender
            else:
                counts[7] += 1  # grey-blue and the rest
        return [c / len(pixels) for c in counts]


def lining_swaps(grid):
    """The swaps of two neighbours that make a line of three or more."""
    def line_through(g, r, c):
        kind = g[r][c]
        for dr, dc in ((0, 1), (1, 0)):
            n = 1
            for sign in (1, -1):
                rr, cc = r + sign * dr, c + sign * dc
                while 0 <= rr < ROWS and 0 <= cc < COLUMNS and g[rr][cc] == kind:
                    n += 1
                    rr, cc = rr + sign * dr, cc + sign * dc
            if n >= 3:
                return True
        return False

    out = []
    for r in range(ROWS):
        for c in range(COLUMNS):
            for r2, c2 in ((r, c + 1), (r + 1, c)):
                if r2 >= ROWS or c2 >= COLUMNS or grid[r][c] == grid[r2][c2]:
                    continue
                g = [row[:] for row in grid]
                g[r][c], g[r2][c2] = g[r2][c2], g[r][c]
                if line_through(g, r, c) or line_through(g, r2, c2):
                    out.append(((r, c), (r2, c2)))
    return out


def play_swaps(pointer, w, h, seconds, rng, reader=None):
    """One swap of two neighbours a second, for `seconds`: at random, or with a `reader`, one
    that makes a line on the board as read from the screen once it is still (at random when it
    sees none, or the board does not stop within half a second).
    Returns how many swaps were made and how many were aimed at a line."""
    end = time.monotonic() + seconds
    swaps = aimed = 0
    while time.monotonic() < end - 1.0:
        t = time.monotonic()
        board = reader.read_still() if reader else None
        moves = lining_swaps(board) if board else []
        if moves:
            (row, col), (row2, col2) = rng.choice(moves)
            aimed += 1
        else:
            row, col = rng.randrange(8), rng.randrange(5)
            row2, col2 = row, col + 1
        x, y = cell_centre(w, h, row, col)
        x2, y2 = cell_centre(w, h, row2, col2)
        pointer.drag(x, y, x2, y2)
        swaps += 1
        time.sleep(max(0.0, t + 1.0 - time.monotonic()))
    time.sleep(max(0.0, end - time.monotonic()))
    return swaps, aimed


def measure_start(program, xvfb, extra):
    # Let the display server finish with the last window first, as it has when a player
    # starts the game.
    time.sleep(0.5)
    r = Run(program, xvfb, extra)
    r.stop()
    return r.first_frame * 1000


def measure_idle(program, xvfb, extra, space=None, fullscreen=False):
    r = Run(program, xvfb, extra, None, space, fullscreen)
    time.sleep(SPLASH_SECONDS + 0.5)
    before = cpu_seconds(r.pid)
    time.sleep(MEASURE_SECONDS)
    idle = cpu_seconds(r.pid) - before
    r.stop()
    return idle


def grab(display, path):
    from PIL import ImageGrab  # only for --shots
    ImageGrab.grab(xdisplay=display).save(path)


def measure_play(program, xvfb, extra, seed, space=None, fullscreen=False, renderer=None,
                 shots=None, aim=False):
    """CPU seconds and peak MB of 20 s of play, its frames (CPU ms, share redrawn) and its
    swaps (made, aimed at a line, the score or None). The game's space is `space` (default:
    the screen's size), fitted to the window as the game fits it; with `aim` the swaps are
    chosen from the board on the screen; `shots` is a path prefix for a screenshot before the first swap and one at the
    end."""
    screen = (xvfb.width, xvfb.height)
    space = space or screen
    # The floor's picture is as big as the screen; the taps go nowhere for it.
    r = Run(program, xvfb, extra, seed, screen if program.is_floor else space, fullscreen,
            renderer)
    fit = Fit(space, screen)
    pointer = Pointer(xvfb.display, fit)
    w, h = space
    if not program.is_floor:
        enter_endless(pointer, w, h)
    else:
        time.sleep(SPLASH_SECONDS + 2.0)
    if shots:
        grab(xvfb.display, shots + "-start.png")
    reader = BoardReader(xvfb.display, fit, space) if aim and not program.is_floor else None
    since = time.monotonic()
    before = cpu_seconds(r.pid)
    swaps = play_swaps(pointer, w, h, MEASURE_SECONDS, random.Random(seed), reader)
    play = cpu_seconds(r.pid) - before
    until = time.monotonic()
    peak = peak_mb(r.pid)
    if shots:
        grab(xvfb.display, shots + "-end.png")
    pointer.close()
    _, frames = r.stop(since, until)
    return play, peak, frames, swaps + (r.score,)


def measure_busy(program, displays, extra, seed, shots):
    """The busy frame in fullscreen: (p90 ms, board-redraw median ms, board frames, frames)."""
    if program.has_fullscreen:
        got = measure_play(program, displays["full"], extra, seed, CANVAS, True, "software",
                           shots, True)
        return busy_figures(program, "busy", *got[2:], space=None if program.is_floor else CANVAS)
    else:
        # No fullscreen and no fit: a window as big as the fit, its space that size.
        xvfb = displays["fit"]
        got = measure_play(program, xvfb, extra, seed, (xvfb.width, xvfb.height), False,
                           "software", shots, True)
    return busy_figures(program, "busy", *got[2:])


def measure_busy_window(program, xvfb, extra, seed, shots):
    got = measure_play(program, xvfb, extra, seed, None, False, "software", shots, True)
    return busy_figures(program, "busy-window", *got[2:])


def board_share(space):
    """The share of the screen redrawn by a frame that has redrawn the board: BOARD_SHARE on a
    tall space; side by side the board is a smaller share of the screen."""
    w, h = space
    if w <= h:
        return BOARD_SHARE
    _, _, bw, bh = board_frame(w, h)
    return 0.85 * bw * 0.569 * bh / (w * h)


def busy_figures(program, figure, frames, swaps, space=None):
    share_needed = board_share(space) if space else BOARD_SHARE
    board = sorted(ms for ms, share in frames if share >= share_needed)
    score = "" if swaps[2] is None else f", score {swaps[2]}"
    print(f"{figure} {program.name}: {swaps[0]} swaps, {swaps[1]} aimed at a line{score}; "
          f"{len(board)} of {len(frames)} frames redrew the board", file=sys.stderr, flush=True)
    if not program.is_floor and (not board or not swaps[1]):
        print(f"warning: {program.name}: the swaps did not reach the board or found no line",
              file=sys.stderr, flush=True)
    return (percentile(sorted(f[0] for f in frames), 0.9),
            statistics.median(board) if board else float("nan"), len(board), len(frames))


def percentile(ms, q):
    if not ms:
        return float("nan")
    return ms[min(len(ms) - 1, int(q * len(ms)))]


def parse():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--only", default=",".join(FIGURES))
    p.add_argument("--floor", default=os.path.join(ROOT, "build", "default", "bench", "floor",
                                                   "floor_window"))
    p.add_argument("--shots", help="keep screenshots of the busy runs in this folder")
    p.add_argument("--canvas", default="540x960",
                   help="the game's space in the fullscreen runs (default 540x960)")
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
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    global CANVAS
    try:
        CANVAS = tuple(int(v) for v in args.canvas.split("x"))
        assert len(CANVAS) == 2 and min(CANVAS) >= 16
    except (ValueError, AssertionError):
        p.error(f"--canvas: not a size WxH: {args.canvas}")
    return args.rounds, figures, programs, extra, args.shots


BUSY_ROWS = ("board", "board-frames", "frames")


def main():
    rounds, figures, programs, extra, shots = parse()
    keys = figures + [f"{f} {row}" for f in figures if f.startswith("busy") for row in BUSY_ROWS]
    results = {(p.name, f): [] for p in programs for f in keys}
    fit = Fit(CANVAS, FULL_SCREEN)
    screens = {"small": (540, 960, False), "big": (1080, 1920, False),
               "wide": (*FULL_SCREEN, False), "full": (*FULL_SCREEN, True),
               "fit": (fit.width, fit.height, False)}
    needs = {"small": {"start", "idle", "play", "peak"}, "big": {"peak-big"},
             "wide": {"busy-window"}, "full": {"busy", "idle-full", "peak-full"},
             "fit": {"busy"}}
    displays = {}
    load = [os.getloadavg()[0]]
    try:
        for key, (w, h, wm) in screens.items():
            if needs[key] & set(figures):
                displays[key] = Xvfb(w, h, wm)
        small, big, wide = displays.get("small"), displays.get("big"), displays.get("wide")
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
                    play, peak, _, _ = measure_play(p, small, extra, 7 + rnd)
                    if "play" in figures:
                        results[(p.name, "play")].append(play)
                    if "peak" in figures:
                        results[(p.name, "peak")].append(peak)
                if "peak-big" in figures:
                    _, peak, _, _ = measure_play(p, big, extra, 7 + rnd)
                    results[(p.name, "peak-big")].append(peak)
                full = displays.get("full")
                if "idle-full" in figures and p.has_fullscreen:
                    results[(p.name, "idle-full")].append(
                        measure_idle(p, full, extra, None if p.is_floor else CANVAS, True))
                if "peak-full" in figures and p.has_fullscreen:
                    _, peak, _, _ = measure_play(p, full, extra, 7 + rnd, CANVAS, True)
                    results[(p.name, "peak-full")].append(peak)
                for f in ("busy", "busy-window"):
                    if f not in figures:
                        continue
                    shot = os.path.join(shots, f"{f}-{p.name}-{rnd + 1}") if shots else None
                    if f == "busy":
                        got = measure_busy(p, displays, extra, 7 + rnd, shot)
                    else:
                        got = measure_busy_window(p, wide, extra, 7 + rnd, shot)
                    for key, v in zip((f,) + tuple(f"{f} {row}" for row in BUSY_ROWS), got):
                        results[(p.name, key)].append(v)
                print(f"round {rnd + 1}/{rounds}: {p.name} done", file=sys.stderr, flush=True)
    finally:
        for d in displays.values():
            d.close()
    # CPU per frame rises when the machine is busy (caches, clock): the load says how busy it was.
    load.append(os.getloadavg()[0])
    report(figures, programs, results, rounds, load)


def report(figures, programs, results, rounds, load):
    names = [p.name for p in programs]
    floor = programs[-1].name
    med = {k: statistics.median(v) for k, v in results.items() if v}
    width = max(12, max(len(n) for n in names) + 2)
    nan = float("nan")

    def line(label, key, digits, goal=None, ratio=True):
        row = label.ljust(22)
        for n in names:
            row += f"{med.get((n, key), nan):.{digits}f}".rjust(width)
        if goal is not False:
            row += (f"{goal:g}" if goal is not None else "-").rjust(8)
        print(row)
        if ratio:
            row = "  ratio".ljust(22)
            for n in names:
                a, b = med.get((n, key), nan), med.get((floor, key), nan)
                row += (f"{a / b:.2f}x" if b else "-").rjust(width)
            print(row)

    print(f"medians of {rounds} interleaved rounds; ratio = program / floor; "
          f"load average {load[0]:.1f} at the start, {load[1]:.1f} at the end")
    print("figure".ljust(22) + "".join(n.rjust(width) for n in names) + "goal".rjust(8))
    for f in figures:
        digits = {"s": 3, "MB": 1}.get(UNITS[f], 2 if f.startswith("busy") else 1)
        line(f"{f} ({UNITS[f]})", f, digits, GOALS[f])
        if f.startswith("busy"):
            line("  board median (ms)", f"{f} board", 2, False)
            line("  board frames", f"{f} board-frames", 0, False, False)
            line("  frames", f"{f} frames", 0, False, False)
    print("all runs:")
    for (n, f), v in results.items():
        print(f"  {n} {f}: " + " ".join(f"{x:.4g}" for x in v))


if __name__ == "__main__":
    main()
