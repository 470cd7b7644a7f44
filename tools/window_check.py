"""The checks of tools/window-check.sh, one per call; prints one line and exits 1 on a failure.

    window_check.py round SHOT.png W H     the splash's round mark is round in the shot
    window_check.py size SHOT.png W H      the shot is W x H pixels
    window_check.py click WINDOW WW WH W H ROW COL RECORDING [screen]
        clicks where the cell is drawn in a WW x WH window showing a W x H game screen, and
        reads the game point the recording got back: it must lie in the same cell
"""

import subprocess
import sys
import time

from PIL import Image

BOARD_BOTTOM = 0.175  # of the screen's height, the board's lower edge
BOARD_HEIGHT = 0.569
ROWS, COLS = 8, 6


def fit(w, h, ww, wh):
    """The game screen's place in the window: x, y (top-left), width, height."""
    k = min(ww / w, wh / h)
    fw, fh = round(w * k), round(h * k)
    return (ww - fw) // 2, (wh - fh) // 2, fw, fh


def report(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    return 0 if ok else 1


def round_mark(path, w, h):
    im = Image.open(path).convert("RGB")
    x0, y0, fw, fh = fit(w, h, *im.size)
    px = im.load()
    xs, ys = [], []
    # The mark sits in the middle band of the splash, above its line of text.
    for y in range(y0 + int(fh * 0.30), y0 + int(fh * 0.65)):
        for x in range(x0, x0 + fw):
            r, g, b = px[x, y]
            if b > 120 and b > r + 40:
                xs.append(x)
                ys.append(y)
    if not xs:
        return report(False, "%s: no round mark found" % path)
    bw, bh = max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
    ratio = bw / bh
    return report(0.97 <= ratio <= 1.03,
                  "round mark %dx%d (ratio %.3f) in a %dx%d window" % (bw, bh, ratio, *im.size))


def size(path, w, h):
    got = Image.open(path).size
    return report(got == (w, h), "window %dx%d, wanted %dx%d" % (*got, w, h))


def click(window, ww, wh, w, h, row, col, recording, screen=False):
    x0, y0, fw, fh = fit(w, h, ww, wh)
    k = fw / w
    cell_w, cell_h = w / COLS, h * BOARD_HEIGHT / ROWS
    gx = cell_w * col + cell_w / 2
    gy = BOARD_BOTTOM * h + cell_h * row + cell_h / 2
    wx, wy = round(x0 + gx * k), round(y0 + (h - gy) * k)
    # A fullscreen window is clicked at the display's own coordinates.
    where = [] if screen else ["--window", window]
    subprocess.run(["xdotool", "mousemove", *where, str(wx), str(wy), "click", "1"], check=True)
    time.sleep(0.5)
    downs = [line.split() for line in open(recording) if " down " in line]
    if not downs:
        return report(False, "no touch recorded for the click at %d,%d" % (wx, wy))
    px, py = float(downs[-1][2]), float(downs[-1][3])
    got_col = int(px // cell_w)
    got_row = int((py - BOARD_BOTTOM * h) // cell_h)
    return report((got_row, got_col) == (row, col),
                  "click at window %d,%d of %dx%d reached game %.1f,%.1f: cell %d,%d (wanted %d,%d)"
                  % (wx, wy, ww, wh, px, py, got_row, got_col, row, col))


def main(argv):
    kind = argv[1]
    if kind == "round":
        return round_mark(argv[2], int(argv[3]), int(argv[4]))
    if kind == "size":
        return size(argv[2], int(argv[3]), int(argv[4]))
    if kind == "click":
        return click(argv[2], *map(int, argv[3:9]), argv[9], len(argv) > 10)
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
