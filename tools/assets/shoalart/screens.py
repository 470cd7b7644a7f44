"""Full-screen pictures and the large pieces of the screens: backgrounds, the board's grid and
frame, the veils, the help pages, the title, the splash mark and the crab.

Full-screen pictures are 640 x 1136, one pixel per design unit. The game places nodes with y
up from the bottom, pictures count y down from the top: a design height y is row 1136 - y.
"""

import math
import os

import cairo

from .common import (AQUA, CORAL, DEEP, FOAM, GRAPE, LEAF, NAVY, OUTLINE, SAND, SUN, TEAL, WHITE,
                     bubble, ellipse, fill_outline, gloss, hsv, mix, paragraph, paste, plain_text,
                     rgba, rgrad, rng, rounded_rect, shade, star_path, surface, text_extent, text_row, title_text,
                     vgrad)
from . import fish as fishart
from . import i18n
from . import ui

W, H = 640, 1136


def row(design_y):
    return H - design_y


# Board band: 0.175 to 0.744 of the height, full width, 8 rows by 6 columns.
BOARD_TOP = row(0.744 * H)      # 290.8
BOARD_BOTTOM = row(0.175 * H)   # 937.2
CELL_W = W / 6.0
CELL_H = 0.569 * H / 8.0


# ---------------------------------------------------------------------------------------------
# Water and sea floor


def water(cr, w, h, top=(0.16, 0.62, 0.76), mid=(0.05, 0.3, 0.52), bottom=(0.02, 0.12, 0.28),
          rays=True, seed="water"):
    cr.set_source(vgrad(0, h, [(0, top), (0.45, mid), (1, bottom)]))
    cr.paint()
    R = rng(seed)
    if rays:
        # Shafts of light from the surface.
        for _ in range(7):
            x = R.uniform(-100, w + 60)
            wd = R.uniform(30, 90)
            sk = R.uniform(120, 260)
            cr.new_path()
            cr.move_to(x, 0)
            cr.line_to(x + wd, 0)
            cr.line_to(x + wd + sk, h * 0.85)
            cr.line_to(x + sk - wd * 0.5, h * 0.85)
            cr.close_path()
            cr.set_source(vgrad(0, h * 0.85, [(0, WHITE, R.uniform(0.06, 0.12)), (1, WHITE, 0.0)]))
            cr.fill()
    # Floating specks.
    for _ in range(90):
        x, y = R.uniform(0, w), R.uniform(0, h)
        ellipse(cr, x, y, R.uniform(0.6, 1.6), R.uniform(0.6, 1.6))
        rgba(cr, FOAM, R.uniform(0.08, 0.25))
        cr.fill()


def bubbles(cr, w, h, n, seed, rmin=3, rmax=12, alpha=0.5):
    R = rng(seed)
    for _ in range(n):
        bubble(cr, R.uniform(10, w - 10), R.uniform(10, h - 10), R.uniform(rmin, rmax), alpha)


def kelp(cr, x, base, height, sway, color, width=9):
    cr.new_path()
    cr.move_to(x, base)
    n = 6
    for i in range(1, n + 1):
        t = i / float(n)
        cr.line_to(x + math.sin(t * 3.0 + sway) * 12 * t, base - height * t)
    rgba(cr, shade(color, 0.45))
    cr.set_line_width(width + 4)
    cr.stroke_preserve()
    rgba(cr, color)
    cr.set_line_width(width)
    cr.stroke()
    # Leaves along the stem.
    for i in range(1, n):
        t = i / float(n)
        px = x + math.sin(t * 3.0 + sway) * 12 * t
        py = base - height * t
        k = 1 if i % 2 else -1
        cr.new_path()
        cr.move_to(px, py)
        cr.curve_to(px + k * 12, py - 10, px + k * 22, py - 6, px + k * 24, py - 16)
        cr.curve_to(px + k * 14, py - 14, px + k * 6, py - 12, px, py - 6)
        cr.close_path()
        fill_outline(cr, shade(color, 1.1), shade(color, 0.45), 1.8)


def coral(cr, x, base, size, color, seed):
    R = rng(seed)

    def branch(px, py, ang, ln, wd, depth):
        ex, ey = px + math.cos(ang) * ln, py + math.sin(ang) * ln
        cr.move_to(px, py)
        cr.line_to(ex, ey)
        rgba(cr, shade(color, 0.45))
        cr.set_line_width(wd + 4)
        cr.stroke()
        cr.move_to(px, py)
        cr.line_to(ex, ey)
        rgba(cr, color)
        cr.set_line_width(wd)
        cr.stroke()
        if depth > 0:
            for da in (-0.45, 0.4):
                branch(ex, ey, ang + da + R.uniform(-0.15, 0.15), ln * 0.72, wd * 0.75, depth - 1)
        else:
            ellipse(cr, ex, ey, wd * 0.62, wd * 0.62)
            rgba(cr, shade(color, 1.3))
            cr.fill()

    branch(x, base, -math.pi / 2, size * 0.42, size * 0.13, 3)


def rock(cr, x, base, w, h, color):
    cr.new_path()
    cr.move_to(x - w / 2.0, base)
    cr.curve_to(x - w / 2.0, base - h, x + w / 2.0, base - h * 1.1, x + w / 2.0, base)
    cr.close_path()
    cr.set_source(vgrad(base - h, base, [(0, shade(color, 1.25)), (1, shade(color, 0.7))]))
    fill_outline(cr, cr.get_source(), shade(color, 0.4), 3)


def shell_deco(cr, x, y, r, color):
    cr.new_path()
    cr.move_to(x - r, y)
    for i in range(7):
        a = math.pi + (i + 0.5) * math.pi / 7
        cr.line_to(x + math.cos(a) * r * 1.05, y + math.sin(a) * r * 1.05)
    cr.line_to(x + r, y)
    cr.close_path()
    fill_outline(cr, color, shade(color, 0.45), 2)
    for i in range(7):
        a = math.pi + (i + 0.5) * math.pi / 7
        cr.move_to(x, y)
        cr.line_to(x + math.cos(a) * r, y + math.sin(a) * r)
    rgba(cr, shade(color, 0.6), 0.7)
    cr.set_line_width(1.2)
    cr.stroke()


def sand(cr, w, top, h, color=SAND):
    cr.new_path()
    cr.move_to(0, top + 20)
    cr.curve_to(w * 0.25, top - 10, w * 0.55, top + 30, w * 0.75, top + 5)
    cr.curve_to(w * 0.88, top - 8, w, top + 10, w, top + 10)
    cr.line_to(w, h)
    cr.line_to(0, h)
    cr.close_path()
    cr.set_source(vgrad(top, h, [(0, shade(color, 1.05)), (1, shade(color, 0.72))]))
    fill_outline(cr, cr.get_source(), shade(color, 0.55), 3)
    R = rng("sand%d" % top)
    for _ in range(60):
        ellipse(cr, R.uniform(0, w), R.uniform(top + 25, h), R.uniform(0.8, 2), R.uniform(0.6, 1.4))
        rgba(cr, shade(color, 0.7), 0.5)
        cr.fill()


def seabed(cr, w, h, variant, base_y=None):
    """Sea floor scenery: five variants share the style and differ in plants, palette and rocks."""
    R = rng("seabed%d" % variant)
    palettes = [
        (CORAL, LEAF, (0.55, 0.45, 0.75)),
        ((1.0, 0.6, 0.3), (0.25, 0.7, 0.55), (0.6, 0.55, 0.5)),
        ((0.95, 0.4, 0.65), (0.4, 0.8, 0.35), (0.45, 0.5, 0.6)),
        ((1.0, 0.78, 0.3), (0.2, 0.62, 0.5), (0.55, 0.5, 0.65)),
        ((0.7, 0.45, 1.0), (0.35, 0.75, 0.6), (0.5, 0.55, 0.6)),
    ]
    c1, c2, stone = palettes[variant % 5]
    base = base_y if base_y is not None else h - 40
    # Far layer in a faded tone, near layer in full colour.
    for i in range(5):
        x = R.uniform(0, w)
        kelp(cr, x, base + 10, R.uniform(120, h * 0.8), R.uniform(0, 6), mix(c2, (0.1, 0.35, 0.5), 0.55), 7)
    for i in range(3):
        rock(cr, R.uniform(0, w), base + 12, R.uniform(90, 160), R.uniform(0.13, 0.26) * h, stone)
    for i in range(3):
        coral(cr, R.uniform(20, w - 20), base + 8, R.uniform(0.3, 0.5) * h, c1, "c%d%d" % (variant, i))
    for i in range(3):
        kelp(cr, R.uniform(0, w), base + 14, R.uniform(90, h * 0.65), R.uniform(0, 6), c2)
    sand(cr, w, base, h)
    for i in range(4):
        shell_deco(cr, R.uniform(20, w - 20), base + R.uniform(30, 38), R.uniform(8, 13),
                   (1.0, R.uniform(0.7, 0.9), R.uniform(0.7, 0.85)))
    star_path(cr, R.uniform(40, w - 40), base + 28, 12, 5)
    fill_outline(cr, (1.0, 0.5, 0.35), shade((1.0, 0.5, 0.35), 0.45), 2)


def under_sea(n):
    s, cr = surface(W, 300)
    seabed(cr, W, 300, n - 1, base_y=232)
    return s


def game_background():
    s, cr = surface(W, H)
    water(cr, W, H, top=(0.12, 0.5, 0.66), mid=(0.05, 0.28, 0.48), bottom=(0.03, 0.16, 0.34), seed="game")
    bubbles(cr, W, H, 16, "gamebubbles", 3, 10, 0.35)
    return s


def game_grid():
    """The board's cells: a soft glass panel with a checker of light and dark tiles."""
    h = 652
    top = 1.1   # where the band starts inside the picture (its centre sits at 0.458 of H)
    s, cr = surface(W, h)
    band_h = 8 * CELL_H
    rounded_rect(cr, 1, top, W - 2, band_h, 14)
    rgba(cr, (0.02, 0.1, 0.22), 0.45)
    cr.fill()
    for r in range(8):
        for c in range(6):
            x = c * CELL_W
            y = top + (7 - r) * CELL_H
            light = (r + c) % 2 == 0
            rounded_rect(cr, x + 3, y + 3, CELL_W - 6, CELL_H - 6, 12)
            cr.set_source(vgrad(y, y + CELL_H, [(0, WHITE, 0.2 if light else 0.1),
                                                  (1, WHITE, 0.1 if light else 0.04)]))
            cr.fill_preserve()
            rgba(cr, WHITE, 0.18)
            cr.set_line_width(1.2)
            cr.stroke()
    return s


def ball_mask():
    """The frame over the board. Opaque from the top of the screen down to the board's top edge,
    so the new pieces that wait stacked above the board stay hidden; a thin rim on the sides and
    a lip under the bottom row; clear over the cells."""
    h = 952
    s, cr = surface(W, h)
    top = BOARD_TOP
    # The status area: the sea surface with light on it.
    cr.rectangle(0, 0, W, top)
    cr.set_source(vgrad(0, top, [(0, (0.2, 0.66, 0.8)), (0.35, (0.1, 0.45, 0.64)), (1, (0.04, 0.2, 0.38))]))
    cr.fill()
    R = rng("mask")
    for i in range(6):
        y = 12 + i * 16
        cr.new_path()
        cr.move_to(0, y)
        x = 0
        while x < W:
            cr.curve_to(x + 16, y - 5, x + 32, y + 5, x + 48, y)
            x += 48
        rgba(cr, WHITE, 0.12 - i * 0.015)
        cr.set_line_width(2)
        cr.stroke()
    for _ in range(14):
        bubble(cr, R.uniform(10, W - 10), R.uniform(120, top - 20), R.uniform(2, 6), 0.35)
    # The rim: a rounded beam along the board's top edge, hanging mostly above it.
    lip_top, lip_bot = top - 14, top + 3
    cr.rectangle(0, lip_top, W, lip_bot - lip_top)
    cr.set_source(vgrad(lip_top, lip_bot, [(0, (0.45, 0.85, 0.92)), (0.5, (0.16, 0.52, 0.66)), (1, (0.06, 0.26, 0.42))]))
    cr.fill()
    cr.move_to(0, lip_top)
    cr.line_to(W, lip_top)
    cr.move_to(0, lip_bot)
    cr.line_to(W, lip_bot)
    rgba(cr, OUTLINE)
    cr.set_line_width(3)
    cr.stroke()
    # A soft shadow the beam casts onto the top row.
    cr.rectangle(0, lip_bot, W, 10)
    cr.set_source(vgrad(lip_bot, lip_bot + 10, [(0, DEEP, 0.35), (1, DEEP, 0.0)]))
    cr.fill()
    # Side rims.
    for x in (0, W - 5):
        cr.rectangle(x, lip_bot, 5, BOARD_BOTTOM - lip_bot)
        rgba(cr, (0.06, 0.26, 0.42), 0.85)
        cr.fill()
    # Bottom lip under the last row.
    bl = BOARD_BOTTOM - 1
    cr.rectangle(0, bl, W, h - bl)
    cr.set_source(vgrad(bl, h, [(0, (0.16, 0.52, 0.66)), (1, (0.06, 0.26, 0.42))]))
    cr.fill()
    cr.move_to(0, bl)
    cr.line_to(W, bl)
    cr.move_to(0, h - 1.5)
    cr.line_to(W, h - 1.5)
    rgba(cr, OUTLINE)
    cr.set_line_width(3)
    cr.stroke()
    return s


def veil(alpha=0.62, tint=(0.02, 0.07, 0.16)):
    s, cr = surface(W, H)
    cr.set_source(rgrad(W / 2.0, H / 2.0, 100, 700, [(0, tint, alpha * 0.85), (1, tint, min(1.0, alpha * 1.2))]))
    cr.paint()
    return s, cr


def pause_veil():
    s, cr = veil()
    y = row(600)
    banner(cr, W / 2.0, y, 440, 120, (0.2, 0.6, 0.85))
    title_text(cr, "PAUSED", W / 2.0, y - 4, 78, top=WHITE, bottom=(0.8, 0.95, 1.0), shadow=4, max_w=360)
    captions(cr, (("HOME", 0.25), ("RESUME", 0.5), ("REPLAY", 0.75)))
    return s


def game_over_veil():
    s, cr = veil(0.66, (0.1, 0.04, 0.12))
    y = row(620)
    banner(cr, W / 2.0, y, 500, 130, (0.9, 0.3, 0.35))
    title_text(cr, "GAME OVER", W / 2.0, y - 6, 80, top=WHITE, bottom=(1.0, 0.88, 0.8), shadow=4, max_w=420)
    plain_text(cr, "Time is up! Try the level again.", W / 2.0, row(520), 28, color=(1.0, 0.92, 0.85))
    captions(cr, (("HOME", 0.25), ("REPLAY", 0.75)))
    return s


def captions(cr, items):
    # The buttons sit at 0.35 of the height; their words go just below them, a letter and a
    # half apart at least, as the English stand. A word wider than RESUME reaches up round the
    # button's rim with its corners unless it is set smaller, which also sets it lower, where
    # the rim falls away: the wider, the smaller, by the square root of how much wider.
    y = row(0.35 * H) + 80
    size = 28
    cr.save()
    widths = [text_extent(cr, i18n.tr(text), size)[0] for text, _ in items]
    cr.restore()
    size *= min([1.0] + [math.sqrt(CAPTION_W / w) for w in widths if w > CAPTION_W])
    text_row(cr, [(text, fx * W) for text, fx in items], y, size, 1.5, top=WHITE, bottom=(0.85, 0.95, 1.0),
             shadow=2)


CAPTION_W = 114


def banner(cr, cx, cy, w, h, color):
    x, y = cx - w / 2.0, cy - h / 2.0
    for k in (-1, 1):
        cr.new_path()
        ex = cx + k * (w / 2.0 + 26)
        cr.move_to(cx + k * (w / 2.0 - 20), y + 24)
        cr.line_to(ex, y + 24)
        cr.line_to(ex - k * 18, y + h / 2.0 + 12)
        cr.line_to(ex, y + h)
        cr.line_to(cx + k * (w / 2.0 - 20), y + h)
        cr.close_path()
        fill_outline(cr, shade(color, 0.7), OUTLINE, 4)
    rounded_rect(cr, x, y, w, h - 10, 26)
    cr.set_source(vgrad(y, y + h, [(0, shade(color, 1.3)), (1, shade(color, 0.85))]))
    fill_outline(cr, cr.get_source(), OUTLINE, 4.5)
    gloss(cr, x + 20, y + 6, w - 40, h * 0.32, 0.35)


# ---------------------------------------------------------------------------------------------
# Help pages


CARD = (30, 384, 580, 428)   # x, y, w, h in picture pixels
PREV_Y = row(0.33 * H)       # the previous and next buttons' centres
CLOSE_Y = row(0.63 * H)
ARROW_HALF = 42              # the arrow buttons' pictures are 84 wide
# A card's last line shares its height with the arrows, so it keeps to the room between them.
FOOTER_W = (0.9 - 0.1156) * W - 2 * ARROW_HALF - 24
FOOTER_Y = PREV_Y - 24       # centre of the last line, level with the arrows
DOTS_Y = PREV_Y + 16         # the page dots, under the last line


def card(cr, x, y, w, h, ribbon_h, ribbon):
    """A pale card with a shadow and a header ribbon (a close button sits at its right end)."""
    rounded_rect(cr, x + 4, y + 8, w, h, 30)
    rgba(cr, DEEP, 0.45)
    cr.fill()
    rounded_rect(cr, x, y, w, h, 30)
    cr.set_source(vgrad(y, y + h, [(0, (0.98, 0.97, 0.9)), (1, (0.88, 0.94, 0.96))]))
    fill_outline(cr, cr.get_source(), OUTLINE, 5)
    rounded_rect(cr, x, y, w, ribbon_h, 30)
    cr.rectangle(x, y + 40, w, ribbon_h - 40)
    cr.set_source(vgrad(y, y + ribbon_h, [(0, ribbon[0]), (1, ribbon[1])]))
    cr.fill()
    cr.move_to(x, y + ribbon_h)
    cr.line_to(x + w, y + ribbon_h)
    rgba(cr, OUTLINE)
    cr.set_line_width(3)
    cr.stroke()
    rounded_rect(cr, x, y, w, h, 30)
    rgba(cr, OUTLINE)
    cr.set_line_width(5)
    cr.stroke()


def help_card(cr, title, page):
    x, y, w, h = CARD
    card(cr, x, y, w, h, 70, ((0.25, 0.7, 0.9), (0.1, 0.45, 0.7)))
    title_text(cr, title, x + (w - 70) / 2.0, y + 36, 40, top=WHITE, bottom=(0.85, 0.95, 1.0), max_w=w - 130)
    # Page dots between the arrow buttons.
    for i in range(5):
        cx = W / 2.0 + (i - 2) * 30
        ellipse(cr, cx, DOTS_Y, 9 if i + 1 == page else 7, 9 if i + 1 == page else 7)
        if i + 1 == page:
            fill_outline(cr, SUN, OUTLINE, 2.5)
        else:
            rgba(cr, (0.55, 0.7, 0.78))
            cr.fill()
    plain_text(cr, "%d / 5" % page, W / 2.0, DOTS_Y + 22, 16, color=(0.35, 0.45, 0.55))


def mini_cell(cr, x, y, size, prefix, glow=False, frame=1):
    rounded_rect(cr, x + 1.5, y + 1.5, size - 3, size - 3, 8)
    rgba(cr, (0.1, 0.35, 0.55), 0.9)
    cr.fill()
    if glow:
        rounded_rect(cr, x + 1.5, y + 1.5, size - 3, size - 3, 8)
        rgba(cr, SUN, 0.55)
        cr.fill()
    if prefix:
        sc = size / 104.0 * 1.05
        cr.save()
        cr.translate(x + size / 2.0 - 52 * sc, y + size / 2.0 - 38.5 * sc)
        cr.scale(sc, sc)
        fish_cache_paint(cr, prefix, frame)
        cr.restore()


_FISH_CACHE = {}


def fish_cache_paint(cr, prefix, frame=1):
    key = (prefix, frame)
    if key not in _FISH_CACHE:
        _FISH_CACHE[key] = fishart.fish_frame(prefix, frame)
    cr.set_source_surface(_FISH_CACHE[key], 0, 0)
    cr.get_source().set_filter(cairo.FILTER_GOOD)
    cr.paint()


def mini_board(cr, x, y, size, cells, glows=()):
    """cells: rows of prefixes (None for an empty cell)."""
    for r, line in enumerate(cells):
        for c, p in enumerate(line):
            mini_cell(cr, x + c * size, y + r * size, size, p, (r, c) in glows)


def arrow(cr, x0, y0, x1, y1, color=CORAL, width=6):
    ang = math.atan2(y1 - y0, x1 - x0)
    cr.new_path()
    cr.move_to(x0, y0)
    cr.line_to(x1 - math.cos(ang) * 10, y1 - math.sin(ang) * 10)
    rgba(cr, OUTLINE)
    cr.set_line_width(width + 4)
    cr.stroke_preserve()
    rgba(cr, color)
    cr.set_line_width(width)
    cr.stroke()
    cr.new_path()
    cr.move_to(x1, y1)
    cr.line_to(x1 - math.cos(ang - 0.5) * 20, y1 - math.sin(ang - 0.5) * 20)
    cr.line_to(x1 - math.cos(ang + 0.5) * 20, y1 - math.sin(ang + 0.5) * 20)
    cr.close_path()
    fill_outline(cr, color, OUTLINE, 2.5)


def finger(cr, x, y, scale=1.0):
    """A pointing hand, its fingertip at (x, y)."""
    cr.save()
    cr.translate(x, y)
    cr.scale(scale, scale)
    cr.rotate(-0.35)
    cr.new_path()
    rounded_rect(cr, -7, 0, 14, 34, 7)
    rounded_rect(cr, -16, 22, 36, 36, 12)
    cr.set_line_width(6)
    rgba(cr, OUTLINE)
    cr.stroke_preserve()
    rgba(cr, (1.0, 0.86, 0.72))
    cr.fill()
    cr.restore()
    ellipse(cr, x, y, 13, 13)
    rgba(cr, WHITE, 0.5)
    cr.set_line_width(3)
    cr.stroke()


def caption(cr, text, x, y, w, size=21):
    return paragraph(cr, text, x, y, size, w, color=(0.1, 0.2, 0.32), bold=True, align="center")


def footer(cr, text, size=22, cy=FOOTER_Y, color=(0.1, 0.2, 0.32), bold=True):
    """A card's last line, between the previous and next buttons."""
    plain_text(cr, text, W / 2.0, cy, size, color=color, bold=bold, max_w=FOOTER_W)


EXAMPLES_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "help_examples.txt")


def help_examples():
    """The example swaps of help page 1: name -> (rows of fish prefixes from the top, first cell,
    second cell), cells as (row, column) from the top-left."""
    letters = {"A": A, "B": B, "C": C, "D": D, "E": E}
    out = {}
    with open(EXAMPLES_FILE, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            name, board, first, second = line.split()
            cells = [[letters[ch] for ch in r] for r in board.split("/")]
            out[name] = (cells, tuple(int(v) for v in first.split(",")),
                         tuple(int(v) for v in second.split(",")))
    return out


A, B, C, D, E = "damsel-", "alfonsino-", "golden fish-", "bluefish-", "Rhodeus-"


def help_page(n):
    s, cr = surface(W, H)
    x0, y0, w, h = CARD
    top = y0 + 86
    if n == 1:
        help_card(cr, "HOW TO PLAY", 1)
        examples = help_examples()
        cell = 54
        # A drag: the finger on the first fish, the arrow toward the second.
        bx = x0 + 40
        cells, (r1, c1), (r2, c2) = examples["drag"]
        mini_board(cr, bx, top, cell, cells)
        fx, fy = bx + cell * (c1 + 0.5), top + cell * (r1 + 0.5)
        dx, dy = c2 - c1, r2 - r1
        finger(cr, fx, fy)
        arrow(cr, fx + dx * cell * 0.2, fy + dy * cell * 0.2, fx + dx * cell * 1.1, fy + dy * cell * 1.1, SUN)
        # Two taps: both fish lit and numbered in the order they are touched.
        bx2 = x0 + 330
        cells, first, second = examples["taps"]
        mini_board(cr, bx2, top, cell, cells, glows=(first, second))
        for (r, c), label in ((first, "1"), (second, "2")):
            ellipse(cr, bx2 + cell * (c + 0.22), top + cell * (r + 0.22), 13, 13)
            fill_outline(cr, CORAL, OUTLINE, 2.5)
            title_text(cr, label, bx2 + cell * (c + 0.22), top + cell * (r + 0.22) + 1, 20, shadow=0, stroke=2)
        caption(cr, "Drag a fish onto its neighbour...", x0 + 20, top + 170, 250, 20)
        caption(cr, "...or tap one fish, then the other.", x0 + 310, top + 170, 250, 20)
        footer(cr, "Line up three of a kind to score!", 24)
    elif n == 2:
        help_card(cr, "LINES & CASCADES", 2)
        cell = 52
        bx = x0 + 40
        mini_board(cr, bx, top, cell, [[B, C, D], [A, A, A], [C, D, B]], glows=((1, 0), (1, 1), (1, 2)))
        bx2 = x0 + 340
        mini_board(cr, bx2, top, cell, [[None, None, None], [B, C, D], [C, D, B]])
        for i in range(3):
            arrow(cr, bx2 + cell * (i + 0.5), top - 2, bx2 + cell * (i + 0.5), top + cell * 0.8, AQUA, 4)
        arrow(cr, x0 + 220, top + 78, x0 + 320, top + 78, SUN)
        caption(cr, "Three or more in a row or a column disappear.", x0 + 20, top + 172, 260, 20)
        caption(cr, "Fish above fall and new ones drop in.", x0 + 300, top + 172, 260, 20)
        footer(cr, "Chains score more and cheer you on!")
    elif n == 3:
        help_card(cr, "SPECIAL PIECES", 3)
        cell = 40
        rows = [
            ("Line of four", [A, A, A, A], "ROW", "clears its row or column"),
            ("Line of five", [B, B, B, B, B], "PINATA", "a pinata fish"),
            ("Crossing lines", [C, C, C], "BOMB", "clears the 3 x 3 square"),
        ]
        y = top - 4
        for label, line, kind, text in rows:
            if kind == "BOMB":
                # Two lines of three crossing in one cell.
                sc = 28
                for i in range(3):
                    mini_cell(cr, x0 + 60 + i * sc, y + sc * 0.5 - 14, sc, C, True)
                for j in (-1, 1):
                    mini_cell(cr, x0 + 60 + sc, y + sc * 0.5 - 14 + j * sc, sc, C, True)
            else:
                for i, p in enumerate(line):
                    mini_cell(cr, x0 + 26 + i * cell, y, cell, p, True)
            arrow(cr, x0 + 240, y + cell / 2.0, x0 + 300, y + cell / 2.0, SUN, 5)
            cr.save()
            cr.translate(x0 + 310, y - 8)
            sc = 56 / 104.0 * 1.1
            cr.scale(sc, sc)
            fish_cache_paint(cr, "PINATA-" if kind == "PINATA" else A)
            cr.restore()
            if kind == "ROW":
                paste(cr, ui.double_arrow(100, 44, True), x0 + 312, y + 2, 0.55)
            elif kind == "BOMB":
                paste(cr, ui.skull_bomb(), x0 + 324, y - 2, 0.7)
            plain_text(cr, label, x0 + 450, y + 8, 20, color=(0.1, 0.2, 0.32), max_w=160)
            plain_text(cr, text, x0 + 450, y + 32, 16, color=(0.3, 0.4, 0.5), bold=False, max_w=170)
            y += 78
        footer(cr, "Clear a special piece to set it off!")
    elif n == 4:
        help_card(cr, "PINATA, SKULLS, NETS", 4)
        cell = 52
        bx = x0 + 30
        cr.save()
        cr.translate(bx, top)
        cr.scale(1.1, 1.1)
        fish_cache_paint(cr, "PINATA-")
        cr.restore()
        finger(cr, bx + 56, top + 44, 0.8)
        arrow(cr, bx + 120, top + 40, bx + 170, top + 40, SUN, 5)
        mini_cell(cr, bx + 180, top + 14, cell, A, True)
        finger(cr, bx + 206, top + 44, 0.8)
        caption(cr, "Tap the pinata, then a fish: every fish of that kind is cleared!",
                x0 + 20, top + 92, 270, 19)
        # Skull and net.
        sx = x0 + 330
        cr.save()
        cr.translate(sx, top - 4)
        cr.scale(0.9, 0.9)
        fish_cache_paint(cr, "SKULL-")
        cr.restore()
        cr.save()
        cr.translate(sx + 110, top - 4)
        cr.scale(0.9, 0.9)
        fish_cache_paint(cr, C)
        cr.set_source_surface(ui.net_overlay(), 0, 0)
        cr.paint()
        cr.restore()
        caption(cr, "Skulls (from level 6) are broken only by special pieces.", sx - 20, top + 92, 250, 19)
        caption(cr, "Netted fish (from level 8) can't move: a line frees them.", x0 + 20, top + 200,
                w - 40, 21)
    else:
        help_card(cr, "SCORE & TIME", 5)
        # The two bars in miniature.
        bx = x0 + 40
        y = top + 6
        plain_text(cr, "TARGET", bx, y + 10, 20, color=(0.1, 0.2, 0.32), anchor="left", max_w=94)
        paste(cr, ui.bar(300, 30, False, "score"), bx + 100, y - 4)
        cr.save()
        cr.rectangle(bx + 100, y - 4, 210, 30)
        cr.clip()
        paste(cr, ui.bar(300, 30, True, "score"), bx + 100, y - 4)
        cr.restore()
        y += 56
        plain_text(cr, "TIME", bx, y + 10, 20, color=(0.1, 0.2, 0.32), anchor="left", max_w=94)
        paste(cr, ui.bar(300, 30, False, "time"), bx + 100, y - 4)
        cr.save()
        cr.rectangle(bx + 100, y - 4, 150, 30)
        cr.clip()
        paste(cr, ui.bar(300, 30, True, "time"), bx + 100, y - 4)
        cr.restore()
        caption(cr, "Fill the score bar before the time runs out to win the level.", x0 + 20, top + 110,
                w - 40, 21)
        # Ratings.
        y = top + 178
        for i, (need, n_sk) in enumerate((("over 20% time left", 1), ("over 45%", 2), ("over 80%", 3))):
            cx = x0 + 100 + i * 190
            for k in range(n_sk):
                paste(cr, ui.rating_skull(34, (k - (n_sk - 1) / 2.0) * 0.2), cx - 17 * n_sk + k * 34, y - 20)
            plain_text(cr, need, cx, y + 26, 16, color=(0.3, 0.4, 0.5), bold=False)
        footer(cr, "The more time left, the more skulls you earn.", 19, FOOTER_Y - 14)
        footer(cr, "Endless mode has no clock: play on and on.", 17, FOOTER_Y + 9, (0.3, 0.4, 0.5), False)
    return s


# ---------------------------------------------------------------------------------------------
# Menus


def main_background():
    s, cr = surface(W, H)
    water(cr, W, H, top=(0.25, 0.78, 0.88), mid=(0.08, 0.42, 0.62), bottom=(0.03, 0.18, 0.38), seed="menu")
    # Distant fish silhouettes.
    R = rng("menusil")
    for _ in range(9):
        x, y, k = R.uniform(30, W - 30), R.uniform(120, 900), R.uniform(0.4, 0.9)
        cr.save()
        cr.translate(x, y)
        cr.scale(k, k)
        cr.new_path()
        ellipse(cr, 0, 0, 24, 11)
        cr.move_to(20, 0)
        cr.line_to(36, -10)
        cr.line_to(36, 10)
        cr.close_path()
        rgba(cr, (0.05, 0.25, 0.42), 0.35)
        cr.fill()
        cr.restore()
    bubbles(cr, W, 900, 22, "menububbles", 3, 14, 0.45)
    cr.save()
    cr.translate(0, H - 330)
    seabed(cr, W, 330, 0, base_y=250)
    cr.restore()
    return s


def level_background():
    s, cr = surface(W, H)
    water(cr, W, H, top=(0.2, 0.66, 0.8), mid=(0.07, 0.36, 0.56), bottom=(0.03, 0.16, 0.34), seed="levels")
    # A low sea floor, so nothing tall stands behind the page dots.
    cr.save()
    cr.translate(0, H - 170)
    seabed(cr, W, 170, 3, base_y=130)
    cr.restore()
    # The panel behind the 3 x 3 grid of tiles.
    gx, gy = 0.0734 * W - 14, row(0.242 * H + 3 * 0.169 * H) - 14
    gw, gh = 3 * 0.2843 * W + 28, 3 * 0.169 * H + 28
    rounded_rect(cr, gx, gy, gw, gh, 30)
    rgba(cr, (0.02, 0.1, 0.22), 0.45)
    cr.fill_preserve()
    rgba(cr, WHITE, 0.25)
    cr.set_line_width(2.5)
    cr.stroke()
    y = row(960)
    banner(cr, W / 2.0, y, 420, 110, (0.95, 0.55, 0.25))
    title_text(cr, "SELECT LEVEL", W / 2.0, y - 5, 60, top=WHITE, bottom=(1.0, 0.92, 0.8), shadow=4, max_w=360)
    return s


# The title stands centred at design height 750 above the menu's buttons; the highest of them,
# LEVELS (116 high at 0.515 of the height), reaches up to design height 643. So the picture is
# drawn tall and keeps everything above its lower edge clear of that button.
TITLE_W, TITLE_H = 580, 440
TITLE_CENTRE = 750
TITLE_CLEAR_BELOW = 0.515 * H + 116 / 2.0 + 12          # design height the art stays above
TITLE_ART_BOTTOM = TITLE_H / 2.0 + TITLE_CENTRE - TITLE_CLEAR_BELOW   # picture row


def title_logo():
    w, h = TITLE_W, TITLE_H
    s, cr = surface(w, h)
    cx = w / 2.0
    base = TITLE_ART_BOTTOM
    # Fish leaping round the word.
    for (px, py, sc, p, flip) in ((90, base - 230, 0.9, "damsel-", False), (490, base - 220, 0.85, "golden fish-", True),
                                 (62, base - 40, 0.8, "2222-", False), (520, base - 40, 0.8, "Rhodeus-", True)):
        cr.save()
        cr.translate(px, py)
        if flip:
            cr.scale(-sc, sc)
        else:
            cr.scale(sc, sc)
        cr.translate(-52, -38.5)
        fish_cache_paint(cr, p)
        cr.restore()
    cr.save()
    cr.rectangle(0, 0, w, base - 14)
    cr.clip()
    bubbles(cr, w, base - 14, 8, "titlebubbles", 4, 10, 0.7)
    cr.restore()
    title_text(cr, "SHOAL", cx, base - 138, 190, top=(1.0, 0.97, 0.7), bottom=(1.0, 0.6, 0.2), shadow=8, stroke=11,
               max_w=500, glow=(WHITE, 0.25))
    # A ribbon under the word.
    rounded_rect(cr, cx - 170, base - 52, 340, 50, 25)
    cr.set_source(vgrad(base - 52, base - 2, [(0, (0.3, 0.8, 0.95)), (1, (0.1, 0.5, 0.75))]))
    fill_outline(cr, cr.get_source(), OUTLINE, 4)
    title_text(cr, "MATCH THE SEA", cx, base - 27, 30, top=WHITE, bottom=(0.85, 0.95, 1.0), shadow=2, max_w=300)
    return s


def company_name():
    s, cr = surface(420, 70)
    title_text(cr, "THE SHOAL TEAM", 210, 35, 44, top=(0.85, 0.95, 1.0), bottom=(0.5, 0.8, 0.95), shadow=3,
               max_w=400)
    return s


def splash_mark(n):
    """Twelve frames: a fish leaps from the wave in an arc and dives back, bubbles rising."""
    w, h = 255, 247
    s, cr = surface(w, h)
    t = (n - 1) / 12.0
    cx, cy = w / 2.0, h / 2.0
    # A round badge of sea.
    ellipse(cr, cx, cy, 112, 112)
    cr.set_source(rgrad(cx - 30, cy - 40, 10, 130, [(0, (0.4, 0.85, 0.95)), (0.7, (0.1, 0.45, 0.7)),
                                                   (1, (0.05, 0.25, 0.45))]))
    fill_outline(cr, cr.get_source(), OUTLINE, 6)
    cr.save()
    ellipse(cr, cx, cy, 109, 109)
    cr.clip()
    # The leaping fish, drawn before the waves so it rises out of them and dives back in;
    # the first and last frames have it under water, so the cycle joins up.
    a = math.pi * (n - 0.5) / 12.0
    fx = cx - math.cos(a) * 72
    fy = cy + 62 - math.sin(a) * 104
    cr.save()
    cr.translate(fx, fy)
    # The fish is drawn facing left: turn it to its heading, then mirror it so its back stays up.
    cr.rotate(math.atan2(-104 * math.cos(a), 72 * math.sin(a)) + math.pi)
    cr.scale(0.85, -0.85)
    cr.translate(-52, -38.5)
    fish_cache_paint(cr, "golden fish-", 1 + n % 4)
    cr.restore()
    # Waves, drifting by one wavelength per cycle.
    for k in range(3):
        y = cy + 30 + k * 22
        cr.new_path()
        cr.move_to(0, y)
        x = -60 + (t * 60 + k * 20) % 60
        cr.line_to(x, y)
        while x < w + 60:
            cr.curve_to(x + 15, y - 10, x + 45, y - 10, x + 60, y)
            x += 60
        cr.line_to(w, h)
        cr.line_to(0, h)
        cr.close_path()
        rgba(cr, mix((0.1, 0.45, 0.72), (0.02, 0.15, 0.35), k / 2.0), 0.92)
        cr.fill()
    # Bubbles rise one full height per cycle.
    R = rng("splashb")
    for i in range(7):
        bx = R.uniform(40, w - 40)
        by = (R.uniform(0, h) - t * h) % h
        bubble(cr, bx, by, R.uniform(3, 8), 0.7)
    cr.restore()
    ellipse(cr, cx, cy, 109, 109)
    rgba(cr, WHITE, 0.4)
    cr.set_line_width(3)
    cr.stroke()
    gloss(cr, cx - 70, cy - 104, 140, 50, 0.3)
    return s


def crab_frame(n):
    """Crab frames: 1 rest, 2 claws up, 3 halfway, 4 a blink at rest. 1-2-3 and 1-2-3-4 both loop."""
    w, h = 230, 175
    s, cr = surface(w, h)
    phase = {1: 0.0, 2: math.pi / 2, 3: math.pi * 0.25, 4: 0.0}[n]
    traits = dict(c=(0.02, 0.82, 0.95), variant="round")
    cr.set_source(rgrad(w / 2.0, h - 20, 5, 90, [(0, DEEP, 0.35), (1, DEEP, 0.0)]))
    cr.save()
    cr.translate(w / 2.0, h - 20)
    cr.scale(1, 0.18)
    ellipse(cr, 0, 0, 90, 90)
    cr.restore()
    cr.fill()
    fishart.draw_crab(cr, "menu crab", traits, phase, cx=w / 2.0, cy=h * 0.6, scale=2.6)
    if n == 4:
        # Eyelids closed for the blink.
        for sgn in (-1, 1):
            ex, ey = w / 2.0 + sgn * 7 * 2.6, h * 0.6 - 18 * 2.6
            ellipse(cr, ex, ey, 4.8 * 2.6, 4.8 * 2.6)
            fill_outline(cr, hsv(0.02, 0.82, 0.95), OUTLINE, 2.5)
            cr.move_to(ex - 8, ey + 1)
            cr.curve_to(ex - 3, ey + 5, ex + 3, ey + 5, ex + 8, ey + 1)
            cr.set_line_width(2.5)
            cr.stroke()
    return s


# ---------------------------------------------------------------------------------------------
# Leaderboard overlay. The game writes its figures over this picture in the game's font, at the
# design places below (y up from the bottom, as the game places nodes).

BOARD_CARD = (24, row(1092), 592, 1092 - 64)     # x, top row, w, h
BOARD_TITLE_Y = 1040
BOARD_CLOSE = (578, 1070)                       # the close button's centre
BOARD_RATING_Y = 978
BOARD_RUNS_HEAD_Y = 930
BOARD_RUNS_COLUMNS_Y = 898
BOARD_RUN_Y0, BOARD_RUN_STEP = 866, 31          # ten rows down from here
BOARD_LEVELS_HEAD_Y = 530
BOARD_LEVEL_Y0, BOARD_LEVEL_STEP = 494, 34      # eleven rows of three levels
BOARD_LEVEL_X = (44, 228, 412)                  # left edges of the three columns, 184 wide
RUN_COLUMNS = (("#", 74), ("SCORE", 220), ("LEVEL", 350), ("DATE", 490))
# "LEVEL" heads a column of the runs here and names the level being played on the game screen.
RUN_COLUMN_CONTEXTS = {"LEVEL": "leaderboard column"}


def leaderboard_panel():
    s, cr = veil(0.66)
    x, top, w, h = BOARD_CARD
    card(cr, x, top, w, h, 84, ((0.62, 0.45, 0.95), (0.4, 0.25, 0.75)))
    title_text(cr, "LEADERBOARD", W / 2.0 - 20, row(BOARD_TITLE_Y), 50, top=WHITE, bottom=(0.92, 0.88, 1.0),
               max_w=400)
    ink, soft = (0.1, 0.2, 0.32), (0.3, 0.4, 0.5)
    plain_text(cr, "TOTAL RATING", x + 30, row(BOARD_RATING_Y), 26, color=ink, anchor="left")
    star_path(cr, x + w - 150, row(BOARD_RATING_Y), 16, 7)
    fill_outline(cr, SUN, OUTLINE, 2.5)

    def section(text, y):
        yy = row(y)
        rounded_rect(cr, x + 18, yy - 17, w - 36, 34, 17)
        rgba(cr, (0.25, 0.6, 0.85), 0.9)
        cr.fill()
        title_text(cr, text, W / 2.0, yy, 24, top=WHITE, bottom=(0.88, 0.95, 1.0), shadow=2, max_w=w - 80)

    section("BEST ENDLESS RUNS", BOARD_RUNS_HEAD_Y)
    for text, cx in RUN_COLUMNS:
        plain_text(cr, text, cx, row(BOARD_RUNS_COLUMNS_Y), 17, color=soft, context=RUN_COLUMN_CONTEXTS.get(text))
    for i in range(10):
        yy = row(BOARD_RUN_Y0 - i * BOARD_RUN_STEP)
        rounded_rect(cr, x + 22, yy - 13, w - 44, 26, 10)
        rgba(cr, (0.1, 0.35, 0.55), 0.14 if i % 2 == 0 else 0.06)
        cr.fill()
    section("LEVELS PLAYED", BOARD_LEVELS_HEAD_Y)
    for r in range(11):
        yy = row(BOARD_LEVEL_Y0 - r * BOARD_LEVEL_STEP)
        for lx in BOARD_LEVEL_X:
            rounded_rect(cr, lx, yy - 14, 176, 28, 10)
            rgba(cr, (0.1, 0.35, 0.55), 0.1)
            cr.fill()
    return s
