#!/usr/bin/python3
"""Whole-program figures for the windowed game under Xvfb at 540 x 960.

  start-up   wall seconds from starting the program to its first frame on screen (median of 5)
  peak       largest resident set size of a run that plays for 20 s (/usr/bin/time -v)
  play       CPU seconds (user + system, from /proc/PID/stat) spent in 20 s of endless mode,
             swapping a pair of fish every 1.2 s
  menu       CPU seconds spent in 20 s on the main menu

Usage: bench/whole_program.py [path/to/shoal] [extra shoal options...]
Needs Xvfb, /usr/bin/time and libXtst (touches are sent as X test events).
"""
import ctypes
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 540, 960
SPLASH_SECONDS = 7.5
TICKS = os.sysconf("SC_CLK_TCK")


def find_shoal():
    if len(sys.argv) > 1:
        return sys.argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(here, "..", "build", "default", "app", "shoal")


def start_xvfb():
    for n in range(90, 140):
        if os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        # The screen is the window's size, so the window sits at (0, 0) without a window manager.
        xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", f"{WIDTH}x{HEIGHT}x24",
                                 "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        for _ in range(50):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                return xvfb, f":{n}"
            time.sleep(0.1)
        xvfb.kill()
    sys.exit("no free display for Xvfb")


class Pointer:
    """Mouse presses through the X test extension."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            sys.exit("cannot open the X display")

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.dpy, 0, int(x), int(y), 0)
        self.x11.XFlush(self.dpy)

    def button(self, down):
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1 if down else 0, 0)
        self.x11.XFlush(self.dpy)

    # Game points have y up from the bottom; the screen's y runs down.
    def tap(self, gx, gy):
        self.move(gx, HEIGHT - gy)
        time.sleep(0.05)
        self.button(True)
        time.sleep(0.1)
        self.button(False)

    def drag(self, gx1, gy1, gx2, gy2):
        self.move(gx1, HEIGHT - gy1)
        time.sleep(0.05)
        self.button(True)
        time.sleep(0.1)
        self.move(gx2, HEIGHT - gy2)
        time.sleep(0.1)
        self.button(False)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


class Run:
    def __init__(self, shoal, display, extra, env_extra=None):
        self.data = tempfile.mkdtemp(prefix="shoal-bench-data-")
        env = dict(os.environ, DISPLAY=display, SHOAL_REPORT_FIRST_FRAME="1")
        env.pop("SDL_VIDEODRIVER", None)
        env.update(env_extra or {})
        self.t0 = time.monotonic()
        self.proc = subprocess.Popen(["/usr/bin/time", "-v", shoal, "--mute", "--data-dir",
                                      self.data] + extra, env=env, stderr=subprocess.PIPE,
                                     stdout=subprocess.DEVNULL, text=True)
        self.first_frame = None
        for line in self.proc.stderr:
            m = re.search(r"first frame at ([0-9.]+)", line)
            if m:
                self.first_frame = float(m.group(1)) - self.t0
                break
        if self.first_frame is None:
            sys.exit("the program ended before its first frame")
        # /usr/bin/time's child is the game.
        out = subprocess.run(["pgrep", "-P", str(self.proc.pid)], capture_output=True, text=True)
        self.pid = int(out.stdout.split()[0])

    def stop(self):
        os.kill(self.pid, signal.SIGTERM)
        rest = self.proc.stderr.read()
        self.proc.wait()
        m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", rest)
        subprocess.run(["rm", "-rf", self.data])
        return int(m.group(1)) / 1024 if m else float("nan")


def main():
    shoal = find_shoal()
    extra = sys.argv[2:]
    xvfb, display = start_xvfb()
    try:
        starts = []
        for _ in range(5):
            # Let the display server finish with the last run's window first, as it has when
            # a player starts the game.
            time.sleep(1.0)
            r = Run(shoal, display, extra)
            starts.append(r.first_frame)
            r.stop()
        starts.sort()
        startup = starts[len(starts) // 2]

        r = Run(shoal, display, extra)
        time.sleep(SPLASH_SECONDS + 0.5)
        before = cpu_seconds(r.pid)
        time.sleep(20)
        menu = cpu_seconds(r.pid) - before
        menu_peak = r.stop()

        r = Run(shoal, display, extra)
        pointer = Pointer(display)
        time.sleep(SPLASH_SECONDS + 0.5)
        pointer.tap(0.5 * WIDTH, HEIGHT * 460 / 1136)  # Play
        time.sleep(0.5)
        pointer.tap(0.5 * WIDTH, 0.361 * HEIGHT)  # Endless
        time.sleep(1.0)
        cell_w, cell_h, bottom = WIDTH / 6, HEIGHT * 0.569 / 8, 0.175 * HEIGHT
        rng = random.Random(7)
        before = cpu_seconds(r.pid)
        end = time.monotonic() + 20
        while time.monotonic() < end - 1.2:
            row, col = rng.randrange(8), rng.randrange(5)
            x, y = cell_w * (col + 0.5), bottom + cell_h * (row + 0.5)
            pointer.drag(x, y, x + cell_w, y)
            time.sleep(0.95)
        time.sleep(max(0.0, end - time.monotonic()))
        play = cpu_seconds(r.pid) - before
        peak = r.stop()

        print(f"start-up to first frame: {startup:.3f} s (goal 0.05)")
        print(f"peak memory:             {max(peak, menu_peak):.1f} MB (goal 30)")
        print(f"CPU in 20 s of play:     {play:.2f} s (goal 0.46)")
        print(f"CPU in 20 s on the menu: {menu:.2f} s (goal 0.2)")
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
