"""The fish of the board: 59 kinds drawn from parameters, plus the skull and the pinata.

Every fish is drawn facing left in a 104 x 77 frame, four frames per fish; the frames differ
only in the swim phase, which swings the tail and flaps the fins.
"""

import math

import cairo

from .common import (OUTLINE, WHITE, DEEP, ellipse, fill_outline, hsv, mix, rgba, rgrad,
                     rng, shade, star_path, surface, vgrad)

FRAME_W, FRAME_H = 104, 77

# Body shapes of the ordinary fish: nose x, tail-base x, half height, tail length.
SHAPES = {
    "long": dict(nx=5, tx=76, hh=14.5, tl=22, belly=1.0, blunt=0.7),
    "oval": dict(nx=7, tx=73, hh=20.0, tl=22, belly=1.0, blunt=0.9),
    "round": dict(nx=11, tx=71, hh=24.0, tl=20, belly=1.05, blunt=1.2),
    "tall": dict(nx=10, tx=71, hh=25.0, tl=20, belly=1.0, blunt=1.0),
    "disc": dict(nx=13, tx=75, hh=27.5, tl=15, belly=1.0, blunt=1.5),
}

# The catalogue: one entry per prefix. `c` is the main colour (hue, saturation, value), `belly`
# the colour under it, `fin` the fins; `pat` a pattern and its colour; `extra` small features.
FISH = {
    "alfonsino-": dict(shape="long", c=(0.97, 0.8, 0.9), belly=(0.97, 0.25, 1.0), fin=(0.12, 0.85, 1.0),
                       tail="fork", dorsal="low", eye=9, pat="hstripes", pc=(0.97, 0.5, 1.0), hh=16),
    "Anglerfish-": dict(kind="angler", c=(0.8, 0.42, 0.62), belly=(0.07, 0.35, 0.75), fin=(0.78, 0.5, 0.35)),
    "damsel-": dict(shape="round", c=(0.60, 0.85, 0.95), belly=(0.58, 0.5, 1.0), fin=(0.14, 0.95, 1.0),
                    tail="fork", dorsal="low", eye=7.5, pat="none"),
    "damselffish-": dict(shape="oval", c=(0.15, 0.75, 1.0), belly=(0.16, 0.15, 1.0), fin=(0.15, 0.8, 0.95),
                         tail="fork", dorsal="low", eye=7, pat="vstripes", pc=(0.62, 0.6, 0.2), n=4),
    "fiddlercrab-": dict(kind="crab", c=(0.09, 0.85, 1.0), variant="fiddler"),
    "goldspotted-": dict(shape="long", c=(0.27, 0.65, 0.6), belly=(0.2, 0.3, 0.95), fin=(0.13, 0.8, 0.9),
                         tail="fork", dorsal="low", eye=6.5, pat="spots", pc=(0.13, 0.9, 1.0), r=2.2),
    "piracanthidae-": dict(shape="disc", c=(0.12, 0.15, 1.0), belly=(0.12, 0.05, 1.0), fin=(0.13, 0.95, 1.0),
                           tail="round", dorsal="low", eye=6, pat="eyespot", pc=(0.62, 0.7, 0.2),
                           extra=("snout", "band_eye")),
    "ray-": dict(kind="ray", c=(0.56, 0.45, 0.75), variant="diamond", pc=(0.55, 0.2, 1.0)),
    "Rhodeus-": dict(shape="oval", c=(0.88, 0.45, 0.95), belly=(0.9, 0.15, 1.0), fin=(0.98, 0.7, 0.95),
                     tail="fork", dorsal="low", eye=7, pat="hstripe", pc=(0.55, 0.8, 0.95)),
    "saddleback-": dict(shape="oval", c=(0.05, 0.7, 0.5), belly=(0.06, 0.5, 0.7), fin=(0.13, 0.9, 1.0),
                        tail="round", dorsal="low", eye=7, pat="saddle", pc=(0.0, 0.0, 1.0)),
    "shortbigeye-": dict(shape="round", c=(0.97, 0.7, 0.95), belly=(0.98, 0.35, 1.0), fin=(0.97, 0.8, 0.85),
                         tail="round", dorsal="high", eye=11, pat="none"),
    "silverfish-": dict(shape="long", c=(0.58, 0.1, 0.92), belly=(0.55, 0.02, 1.0), fin=(0.58, 0.35, 0.85),
                        tail="fork", dorsal="low", eye=6.5, pat="backband", pc=(0.58, 0.75, 0.75), hh=12),
    "starfish3-": dict(kind="star", c=(0.03, 0.8, 1.0), pc=(0.1, 0.5, 1.0), arms=5),
    "sunburst-": dict(shape="disc", c=(0.14, 0.9, 1.0), belly=(0.14, 0.4, 1.0), fin=(0.08, 0.9, 1.0),
                      tail="round", dorsal="high", eye=7, pat="rays", pc=(0.06, 0.9, 1.0)),
    "1111-": dict(kind="puffer", shape="round", c=(0.22, 0.7, 0.9), belly=(0.16, 0.25, 1.0), fin=(0.2, 0.6, 0.8),
                  tail="round", dorsal="low", eye=8.5, pat="spots", pc=(0.3, 0.7, 0.45), r=1.8),
    "2222-": dict(shape="oval", c=(0.07, 0.95, 1.0), belly=(0.07, 0.8, 1.0), fin=(0.07, 0.95, 1.0),
                  tail="round", dorsal="low", eye=7.5, pat="bands", pc=(0.0, 0.0, 1.0)),
    "5555-": dict(shape="tall", c=(0.62, 0.85, 0.85), belly=(0.62, 0.6, 0.95), fin=(0.14, 0.9, 1.0),
                  tail="fork", dorsal="sail", eye=6.5, pat="hstripes", pc=(0.14, 0.9, 1.0)),
    "albacore-": dict(shape="oval", c=(0.63, 0.75, 0.55), belly=(0.6, 0.05, 0.98), fin=(0.14, 0.95, 1.0),
                      tail="lunate", dorsal="low", eye=6.5, pat="none", extra=("finlets", "longfin")),
    "alewife-": dict(shape="long", c=(0.75, 0.22, 0.85), belly=(0.75, 0.05, 1.0), fin=(0.12, 0.5, 0.9),
                     tail="fork", dorsal="low", eye=7, pat="shoulderspot", pc=(0.5, 0.6, 0.25), hh=16),
    "ambasidae-": dict(shape="tall", c=(0.5, 0.2, 1.0), belly=(0.5, 0.08, 1.0), fin=(0.5, 0.25, 1.0),
                       tail="fork", dorsal="spiny", eye=8, pat="glass", pc=(0.55, 0.5, 0.7), alpha=0.8),
    "american sole-": dict(kind="flat", c=(0.08, 0.55, 0.65), pc=(0.07, 0.6, 0.35), variant="sole"),
    "barbus barbus-": dict(shape="long", c=(0.11, 0.6, 0.75), belly=(0.12, 0.25, 1.0), fin=(0.02, 0.75, 0.9),
                           tail="fork", dorsal="high", eye=6.5, pat="scales", pc=(0.1, 0.7, 0.5),
                           extra=("whiskers",)),
    "bicolor goat fish-": dict(shape="oval", c=(0.66, 0.6, 0.45), belly=(0.66, 0.3, 0.7), fin=(0.14, 0.95, 1.0),
                               tail="fork", dorsal="low", eye=7, pat="twotone", pc=(0.14, 0.95, 1.0),
                               extra=("whiskers",)),
    "bassfish-": dict(shape="oval", c=(0.27, 0.6, 0.7), belly=(0.2, 0.2, 1.0), fin=(0.27, 0.5, 0.7),
                      tail="round", dorsal="spiny", eye=7, pat="hblotch", pc=(0.3, 0.8, 0.3),
                      extra=("bigmouth",)),
    "black bass-": dict(shape="oval", c=(0.6, 0.2, 0.35), belly=(0.6, 0.1, 0.7), fin=(0.6, 0.2, 0.3),
                        tail="round", dorsal="spiny", eye=7, pat="none", extra=("bigmouth",), rim=0.2),
    "black tetra-": dict(shape="tall", c=(0.6, 0.05, 0.8), belly=(0.6, 0.02, 0.95), fin=(0.6, 0.2, 0.2),
                         tail="fork", dorsal="high", eye=8, pat="bars2", pc=(0.0, 0.0, 0.12), hh=23),
    "bluefish-": dict(shape="long", c=(0.47, 0.7, 0.72), belly=(0.52, 0.1, 1.0), fin=(0.52, 0.6, 0.7),
                      tail="fork", dorsal="low", eye=6.5, pat="none", hh=16, extra=("bigmouth",)),
    "bluegill-": dict(shape="tall", c=(0.5, 0.45, 0.65), belly=(0.07, 0.85, 1.0), fin=(0.5, 0.4, 0.6),
                      tail="round", dorsal="spiny", eye=7, pat="vbars_soft", pc=(0.55, 0.5, 0.35),
                      extra=("earflap",)),
    "bonito-": dict(shape="oval", c=(0.58, 0.42, 0.85), belly=(0.6, 0.05, 1.0), fin=(0.6, 0.5, 0.55),
                    tail="lunate", dorsal="low", eye=6.5, pat="diag", pc=(0.64, 0.8, 0.35), extra=("finlets",)),
    "brook trout-": dict(shape="long", c=(0.3, 0.55, 0.55), belly=(0.05, 0.8, 1.0), fin=(0.03, 0.8, 0.9),
                         tail="round", dorsal="low", eye=6.5, pat="halospots", pc=(0.0, 0.85, 1.0), hh=16),
    "comon dab-": dict(kind="flat", c=(0.12, 0.3, 0.8), pc=(0.06, 0.85, 1.0), variant="dab"),
    "crab4-": dict(kind="crab", c=(0.0, 0.85, 0.92), variant="round"),
    "crab5-": dict(kind="crab", c=(0.58, 0.75, 0.9), variant="wide"),
    "cuttlefish-": dict(kind="cuttle", c=(0.85, 0.35, 0.75), pc=(0.85, 0.5, 0.35)),
    "dolpin-": dict(kind="dolphin", c=(0.58, 0.35, 0.75), belly=(0.58, 0.08, 1.0)),
    "flier fish-": dict(shape="long", c=(0.64, 0.7, 0.95), belly=(0.58, 0.1, 1.0), fin=(0.55, 0.45, 1.0),
                        tail="fork", dorsal="low", eye=7, pat="none", extra=("wings",), hh=13),
    "golden fish-": dict(shape="round", c=(0.08, 0.9, 1.0), belly=(0.12, 0.6, 1.0), fin=(0.08, 0.75, 1.0),
                         tail="veil", dorsal="high", eye=8.5, pat="none"),
    "illinois state-": dict(shape="round", c=(0.33, 0.7, 0.62), belly=(0.15, 0.6, 1.0), fin=(0.42, 0.6, 0.6),
                            tail="round", dorsal="spiny", eye=7, pat="wavy", pc=(0.5, 0.8, 1.0)),
    "john dory-": dict(shape="disc", c=(0.15, 0.3, 0.78), belly=(0.15, 0.15, 0.95), fin=(0.12, 0.4, 0.7),
                       tail="round", dorsal="sail", eye=7, pat="eyespot", pc=(0.0, 0.0, 0.15),
                       extra=("bigmouth",)),
    "juvenile barbel-": dict(shape="long", c=(0.2, 0.5, 0.92), belly=(0.18, 0.2, 1.0), fin=(0.25, 0.55, 0.85),
                             tail="fork", dorsal="high", eye=8, pat="spots", pc=(0.35, 0.8, 0.35), r=1.8,
                             extra=("whiskers",), hh=13),
    "Lesser-electric-ray-": dict(kind="ray", c=(0.08, 0.55, 0.95), variant="disc", pc=(0.05, 0.8, 0.45)),
    "light fish-": dict(shape="oval", c=(0.76, 0.55, 0.55), belly=(0.75, 0.35, 0.75), fin=(0.78, 0.5, 0.65),
                        tail="fork", dorsal="low", eye=9.5, pat="glowdots", pc=(0.48, 0.7, 1.0)),
    "lobster2-": dict(kind="lobster", c=(0.02, 0.85, 0.85)),
    "louisiana-state-": dict(shape="tall", c=(0.22, 0.4, 0.75), belly=(0.2, 0.12, 0.98), fin=(0.35, 0.2, 0.75),
                             tail="round", dorsal="spiny", eye=7.5, pat="blotches", pc=(0.4, 0.6, 0.35)),
    "octopus1-": dict(kind="octopus", c=(0.98, 0.55, 1.0), pc=(0.98, 0.25, 1.0)),
    "octopus2-": dict(kind="octopus", c=(0.76, 0.6, 0.8), pc=(0.8, 0.3, 1.0), spots=True),
    "parrot fish-": dict(shape="oval", c=(0.45, 0.75, 0.85), belly=(0.45, 0.4, 1.0), fin=(0.92, 0.6, 1.0),
                         tail="lunate", dorsal="low", eye=7, pat="scales", pc=(0.92, 0.6, 1.0), extra=("beak",)),
    "parrot-": dict(shape="oval", c=(0.98, 0.85, 0.95), belly=(0.12, 0.8, 1.0), fin=(0.3, 0.85, 0.85),
                    tail="lunate", dorsal="low", eye=7, pat="twotone_v", pc=(0.6, 0.85, 0.95), extra=("beak",)),
    "sauger-": dict(shape="long", c=(0.16, 0.3, 0.68), belly=(0.15, 0.08, 0.98), fin=(0.12, 0.4, 0.75),
                    tail="fork", dorsal="spiny", eye=8, pat="saddle", pc=(0.1, 0.5, 0.3), glassy=True, hh=15),
    "scup-": dict(shape="tall", c=(0.95, 0.2, 0.92), belly=(0.9, 0.05, 1.0), fin=(0.95, 0.3, 0.85),
                  tail="fork", dorsal="spiny", eye=7.5, pat="hstripes", pc=(0.55, 0.5, 0.95)),
    "sebastes-": dict(shape="oval", c=(0.1, 0.8, 0.95), belly=(0.08, 0.5, 1.0), fin=(0.08, 0.85, 0.85),
                      tail="round", dorsal="spiny", eye=9, pat="mottle", pc=(0.03, 0.8, 0.45), extra=("bigmouth",)),
    "shellfish1-": dict(kind="shell", c=(0.95, 0.45, 1.0), pc=(0.95, 0.6, 0.8)),
    "shrimp-": dict(kind="shrimp", c=(0.04, 0.6, 1.0)),
    "starfish2-": dict(kind="star", c=(0.72, 0.6, 0.95), pc=(0.7, 0.25, 1.0), arms=5, slim=True),
    "starry rockfish-": dict(shape="oval", c=(0.0, 0.8, 0.8), belly=(0.0, 0.5, 0.95), fin=(0.0, 0.8, 0.75),
                             tail="round", dorsal="spiny", eye=8, pat="stars", pc=(0.0, 0.0, 1.0)),
    "Taxonomy-": dict(kind="seahorse", c=(0.11, 0.85, 1.0)),
    "whale-": dict(kind="whale", c=(0.6, 0.65, 0.8), belly=(0.58, 0.12, 1.0)),
    "wild discus-": dict(shape="disc", c=(0.03, 0.75, 0.8), belly=(0.05, 0.5, 0.95), fin=(0.55, 0.6, 0.85),
                         tail="round", dorsal="low", eye=6.5, pat="wavy", pc=(0.55, 0.7, 1.0), hh=31),
    "yellow Bass-": dict(shape="oval", c=(0.14, 0.85, 1.0), belly=(0.14, 0.3, 1.0), fin=(0.14, 0.7, 0.9),
                         tail="fork", dorsal="spiny", eye=7, pat="brokenlines", pc=(0.6, 0.5, 0.2)),
}


def col(t):
    return hsv(*t)


# ---------------------------------------------------------------------------------------------
# Ordinary fish


class Body:
    def __init__(self, traits, phase):
        s = dict(SHAPES[traits.get("shape", "oval")])
        if "hh" in traits:
            s["hh"] = traits["hh"]
        self.nx, self.tx, self.hh, self.tl = s["nx"], s["tx"], s["hh"], s["tl"]
        self.belly, self.blunt = s["belly"], s["blunt"]
        self.cy = 40.0
        self.phase = phase
        # The body bends a little toward the tail as the tail swings.
        self.bend = 2.2 * math.sin(phase)
        self.mx = self.nx + (self.tx - self.nx) * 0.38
        self.pb = max(4.5, self.hh * 0.3)

    def warp(self, x, y):
        if x <= self.mx:
            return x, y
        t = (x - self.mx) / (self.tx - self.mx)
        return x, y + self.bend * t * t

    def path(self, cr):
        nx, tx, mx, cy, hh, pb = self.nx, self.tx, self.mx, self.cy, self.hh, self.pb
        hb = hh * self.belly
        w = self.warp
        cr.new_path()
        cr.move_to(*w(nx, cy + 1))
        cr.curve_to(*w(nx, cy - hh * 0.55 * self.blunt), *w(mx - (mx - nx) * 0.6, cy - hh),
                    *w(mx, cy - hh))
        cr.curve_to(*w(mx + (tx - mx) * 0.45, cy - hh), *w(tx - (tx - mx) * 0.3, cy - pb * 1.15),
                    *w(tx, cy - pb))
        cr.line_to(*w(tx + 3, cy - pb * 0.9))
        cr.line_to(*w(tx + 3, cy + pb * 0.9))
        cr.line_to(*w(tx, cy + pb))
        cr.curve_to(*w(tx - (tx - mx) * 0.3, cy + pb * 1.15), *w(mx + (tx - mx) * 0.45, cy + hb),
                    *w(mx, cy + hb))
        cr.curve_to(*w(mx - (mx - nx) * 0.6, cy + hb), *w(nx, cy + hh * 0.5 * self.blunt),
                    *w(nx, cy + 1))
        cr.close_path()

    def tail_origin(self):
        return self.tx + 1, self.cy + self.bend


def tail_path(cr, kind, tl, pb):
    """The caudal fin in its own frame: base at the origin, pointing to +x."""
    cr.new_path()
    if kind == "fork":
        cr.move_to(-2, -pb)
        cr.curve_to(tl * 0.4, -pb * 1.2, tl * 0.8, -tl * 0.7, tl * 1.05, -tl * 0.78)
        cr.curve_to(tl * 0.8, -tl * 0.3, tl * 0.55, -2, tl * 0.5, 0)
        cr.curve_to(tl * 0.55, 2, tl * 0.8, tl * 0.3, tl * 1.05, tl * 0.78)
        cr.curve_to(tl * 0.8, tl * 0.7, tl * 0.4, pb * 1.2, -2, pb)
    elif kind == "lunate":
        cr.move_to(-2, -pb * 0.8)
        cr.curve_to(tl * 0.5, -pb, tl * 0.8, -tl * 0.8, tl * 1.1, -tl * 0.95)
        cr.curve_to(tl * 0.75, -tl * 0.3, tl * 0.75, tl * 0.3, tl * 1.1, tl * 0.95)
        cr.curve_to(tl * 0.8, tl * 0.8, tl * 0.5, pb, -2, pb * 0.8)
    elif kind == "veil":
        cr.move_to(-2, -pb)
        cr.curve_to(tl * 0.5, -tl * 0.9, tl * 1.1, -tl * 1.2, tl * 1.25, -tl * 0.6)
        cr.curve_to(tl * 1.0, -tl * 0.4, tl * 1.3, -tl * 0.1, tl * 1.05, 0)
        cr.curve_to(tl * 1.3, tl * 0.1, tl * 1.0, tl * 0.4, tl * 1.25, tl * 0.6)
        cr.curve_to(tl * 1.1, tl * 1.2, tl * 0.5, tl * 0.9, -2, pb)
    else:  # round fan
        cr.move_to(-2, -pb)
        cr.curve_to(tl * 0.4, -pb * 1.4, tl * 0.9, -tl * 0.75, tl * 1.0, -tl * 0.45)
        cr.curve_to(tl * 1.12, -tl * 0.15, tl * 1.12, tl * 0.15, tl * 1.0, tl * 0.45)
        cr.curve_to(tl * 0.9, tl * 0.75, tl * 0.4, pb * 1.4, -2, pb)
    cr.close_path()


def fin_rays(cr, color, x0, y0, pts, alpha=0.35):
    rgba(cr, color, alpha)
    cr.set_line_width(1.0)
    for (x, y) in pts:
        cr.move_to(x0, y0)
        cr.line_to(x, y)
    cr.stroke()


def draw_dorsal(cr, b, kind, fin, outline, phase):
    sway = (1.0 + 0.1 * math.sin(phase + 1.2)) * (0.72 if b.hh > 22 else 1.0)
    x0 = b.nx + (b.tx - b.nx) * 0.28
    x1 = b.tx - (b.tx - b.nx) * 0.12
    top = b.cy - b.hh
    base = top + b.hh * 0.45
    cr.new_path()
    if kind == "high":
        h = b.hh * 0.75 * sway
        cr.move_to(x0, base)
        cr.curve_to(x0 + 4, top - h * 0.9, x0 + (x1 - x0) * 0.45, top - h * 1.1, x0 + (x1 - x0) * 0.6, top - h)
        cr.curve_to(x1 - 4, top - h * 0.5, x1, top - 2, x1 + 2, base)
    elif kind == "spiny":
        h = b.hh * 0.6 * sway
        n = 6
        cr.move_to(x0, base)
        for i in range(n + 1):
            t = i / n
            x = x0 + (x1 - x0) * t
            hh = h * (0.75 + 0.35 * math.sin(t * math.pi)) * (1.0 - 0.35 * t)
            cr.line_to(x, top - hh)
            if i < n:
                cr.line_to(x + (x1 - x0) / n * 0.5, top - hh * 0.45)
        cr.line_to(x1 + 2, base)
    elif kind == "sail":
        h = b.hh * 1.0 * sway
        cr.move_to(x0 - 3, base)
        cr.curve_to(x0, top - h * 0.8, x0 + 6, top - h * 1.1, x0 + 10, top - h * 1.05)
        cr.curve_to(x0 + (x1 - x0) * 0.6, top - h * 0.6, x1, top - h * 0.3, x1 + 4, base)
    else:  # low
        h = b.hh * 0.42 * sway
        cr.move_to(x0, base)
        cr.curve_to(x0 + 6, top - h * 1.2, x1 - 10, top - h * 1.1, x1 + 2, base)
    cr.close_path()
    g = vgrad(top - b.hh, base, [(0, shade(fin, 1.15)), (1, fin)])
    fill_outline(cr, g, outline, 2.0)


def draw_anal(cr, b, fin, outline, phase):
    sway = 1.0 + 0.12 * math.sin(phase + 2.0)
    x0 = b.nx + (b.tx - b.nx) * 0.58
    x1 = b.tx - 3
    bot = b.cy + b.hh * b.belly
    base = bot - b.hh * 0.4
    h = b.hh * 0.38 * sway
    cr.new_path()
    cr.move_to(x0, base)
    cr.curve_to(x0 + 3, bot + h, x1 - 6, bot + h * 0.8, x1, base + 2)
    cr.close_path()
    fill_outline(cr, fin, outline, 2.0)


def draw_pectoral(cr, b, fin, outline, phase, big=False):
    x = b.nx + (b.tx - b.nx) * 0.34
    y = b.cy + b.hh * 0.22
    a = math.radians(18 + 16 * math.sin(phase + math.pi / 2))
    ln = b.hh * (1.9 if big else 0.75)
    wd = b.hh * (0.55 if big else 0.32)
    cr.save()
    cr.translate(x, y)
    cr.rotate(a if not big else -a * 0.8 - 0.25)
    cr.new_path()
    cr.move_to(0, -wd * 0.4)
    cr.curve_to(ln * 0.4, -wd * 1.2, ln * 1.0, -wd * 0.5, ln, 0)
    cr.curve_to(ln * 0.9, wd * 0.6, ln * 0.3, wd * 0.8, 0, wd * 0.4)
    cr.close_path()
    g = vgrad(-wd, wd, [(0, shade(fin, 1.25)), (1, fin)])
    fill_outline(cr, g, outline, 1.8)
    if big:
        fin_rays(cr, outline, 0, 0, [(ln * 0.9, -wd * 0.5 + i * wd * 0.25) for i in range(5)], 0.3)
    cr.restore()


def draw_eye(cr, x, y, r, outline, glassy=False):
    ellipse(cr, x, y, r, r)
    rgba(cr, (1.0, 1.0, 0.95) if not glassy else (0.85, 0.95, 0.8))
    cr.fill_preserve()
    rgba(cr, outline)
    cr.set_line_width(1.6)
    cr.stroke()
    ellipse(cr, x - r * 0.18, y + r * 0.05, r * 0.62, r * 0.66)
    rgba(cr, (0.05, 0.05, 0.12))
    cr.fill()
    ellipse(cr, x - r * 0.38, y - r * 0.28, r * 0.26, r * 0.26)
    rgba(cr, WHITE)
    cr.fill()
    ellipse(cr, x + r * 0.05, y + r * 0.3, r * 0.12, r * 0.12)
    rgba(cr, WHITE, 0.8)
    cr.fill()


def pattern(cr, b, traits, name):
    pat = traits.get("pat", "none")
    pc = col(traits["pc"]) if "pc" in traits else WHITE
    R = rng(name)
    nx, tx, cy, hh = b.nx, b.tx, b.cy, b.hh
    L = tx - nx
    if pat == "vstripes":
        n = traits.get("n", 3)
        for i in range(n):
            x = nx + L * (0.3 + 0.58 * i / max(1, n - 1))
            cr.new_path()
            cr.move_to(x - 3, cy - hh - 4)
            cr.curve_to(x + 2, cy - hh * 0.3, x + 2, cy + hh * 0.3, x - 3, cy + hh + 4)
            rgba(cr, pc, 0.9)
            cr.set_line_width(L * 0.07)
            cr.stroke()
    elif pat == "bands":
        for i, x in enumerate((nx + L * 0.28, nx + L * 0.6, tx - 2)):
            cr.new_path()
            w = L * (0.11 if i < 2 else 0.07)
            cr.move_to(x - 2, cy - hh - 4)
            cr.curve_to(x + 3, cy - hh * 0.3, x + 3, cy + hh * 0.3, x - 2, cy + hh + 4)
            rgba(cr, OUTLINE, 0.9)
            cr.set_line_width(w + 3.5)
            cr.stroke_preserve()
            rgba(cr, pc)
            cr.set_line_width(w)
            cr.stroke()
    elif pat == "bars2":
        for x in (nx + L * 0.36, nx + L * 0.56):
            cr.new_path()
            cr.move_to(x, cy - hh - 4)
            cr.line_to(x - 2, cy + hh + 4)
            rgba(cr, pc, 0.9)
            cr.set_line_width(L * 0.07)
            cr.stroke()
        cr.rectangle(nx + L * 0.72, cy - hh - 4, L, hh * 2 + 8)
        rgba(cr, pc, 0.55)
        cr.fill()
    elif pat == "hstripe":
        cr.new_path()
        cr.move_to(nx + L * 0.45, cy)
        cr.curve_to(nx + L * 0.7, cy - 1, tx - 5, cy, tx + 4, cy + b.bend)
        rgba(cr, pc, 0.95)
        cr.set_line_width(hh * 0.3)
        cr.stroke()
    elif pat == "hstripes":
        for k in range(-2, 3):
            y = cy + k * hh * 0.33
            cr.new_path()
            cr.move_to(nx + L * 0.25, y)
            cr.curve_to(nx + L * 0.5, y - 2, tx - 8, y, tx + 3, y + b.bend)
            rgba(cr, pc, 0.85)
            cr.set_line_width(hh * 0.11)
            cr.stroke()
    elif pat == "brokenlines":
        for k in (-1, 0, 1):
            y = cy + k * hh * 0.4
            x = nx + L * 0.3
            while x < tx:
                seg = 4 + R.random() * 7
                cr.move_to(x, y)
                cr.line_to(min(tx, x + seg), y + 0.6)
                x += seg + 2.5
            rgba(cr, pc, 0.85)
            cr.set_line_width(2.4)
            cr.stroke()
    elif pat == "backband":
        cr.rectangle(0, 0, FRAME_W, cy - hh * 0.2)
        rgba(cr, pc, 0.6)
        cr.fill()
        cr.new_path()
        cr.move_to(nx + L * 0.3, cy - hh * 0.15)
        cr.line_to(tx + 3, cy - hh * 0.1 + b.bend)
        rgba(cr, (0.75, 0.95, 1.0), 0.9)
        cr.set_line_width(2.2)
        cr.stroke()
    elif pat == "spots":
        r = traits.get("r", 2.2)
        for _ in range(26):
            x = nx + L * (0.25 + R.random() * 0.75)
            y = cy + (R.random() * 2 - 1) * hh * 0.85
            ellipse(cr, x, y, r, r)
        rgba(cr, pc, 0.95)
        cr.fill()
    elif pat == "halospots":
        for _ in range(12):
            x = nx + L * (0.3 + R.random() * 0.65)
            y = cy + (R.random() * 1.6 - 1.0) * hh * 0.7
            ellipse(cr, x, y, 3.2, 3.2)
            rgba(cr, (0.55, 0.75, 1.0), 0.9)
            cr.fill()
            ellipse(cr, x, y, 1.7, 1.7)
            rgba(cr, pc)
            cr.fill()
        for _ in range(10):
            x = nx + L * (0.3 + R.random() * 0.6)
            y = cy - hh * (0.5 + R.random() * 0.4)
            cr.move_to(x, y)
            cr.curve_to(x + 2, y - 2, x + 4, y + 2, x + 6, y)
        rgba(cr, (0.85, 0.9, 0.5), 0.7)
        cr.set_line_width(1.3)
        cr.stroke()
    elif pat == "saddle":
        for i in range(3):
            x = nx + L * (0.32 + 0.24 * i)
            ellipse(cr, x, cy - hh * 0.9, L * 0.09, hh * 0.6)
        rgba(cr, pc, 0.85)
        cr.fill()
    elif pat == "diag":
        for i in range(5):
            x = nx + L * (0.35 + 0.13 * i)
            cr.move_to(x, cy - hh - 2)
            cr.line_to(x + 10, cy - hh * 0.05)
        rgba(cr, pc, 0.8)
        cr.set_line_width(2.6)
        cr.stroke()
    elif pat == "twotone":
        cr.rectangle(nx + L * 0.5, 0, FRAME_W, FRAME_H)
        cr.set_source(vgrad(cy - hh, cy + hh, [(0, shade(pc, 0.9)), (1, shade(pc, 1.3))]))
        cr.fill()
    elif pat == "twotone_v":
        cr.rectangle(0, 0, nx + L * 0.3, FRAME_H)
        rgba(cr, pc)
        cr.fill()
        cr.rectangle(nx + L * 0.72, 0, FRAME_W, FRAME_H)
        rgba(cr, hsv(0.3, 0.8, 0.85))
        cr.fill()
    elif pat == "eyespot":
        x, y = nx + L * 0.55, cy - hh * 0.05
        r = hh * (0.28 if traits.get("shape") == "disc" else 0.22)
        ellipse(cr, x, y, r * 1.45, r * 1.45)
        rgba(cr, WHITE, 0.9)
        cr.fill()
        ellipse(cr, x, y, r, r)
        rgba(cr, pc)
        cr.fill()
    elif pat == "shoulderspot":
        ellipse(cr, nx + L * 0.33, cy - hh * 0.35, 3.5, 3.5)
        rgba(cr, pc)
        cr.fill()
        cr.rectangle(0, 0, FRAME_W, cy - hh * 0.35)
        rgba(cr, shade(col(traits["c"]), 0.8), 0.5)
        cr.fill()
    elif pat == "glass":
        cr.move_to(nx + L * 0.3, cy - 2)
        cr.curve_to(nx + L * 0.55, cy - 4, tx - 10, cy - 2, tx + 3, cy + b.bend)
        rgba(cr, pc, 0.8)
        cr.set_line_width(2.0)
        cr.stroke()
        for i in range(9):
            x = nx + L * (0.35 + 0.07 * i)
            cr.move_to(x, cy - 3)
            cr.line_to(x + 3, cy - hh * 0.6)
            cr.move_to(x, cy - 1)
            cr.line_to(x + 3, cy + hh * 0.5)
        rgba(cr, pc, 0.35)
        cr.set_line_width(1.0)
        cr.stroke()
        ellipse(cr, nx + L * 0.3, cy + hh * 0.25, L * 0.1, hh * 0.25)
        rgba(cr, (0.8, 0.85, 0.9), 0.8)
        cr.fill()
    elif pat == "scales":
        cr.set_line_width(1.3)
        rgba(cr, pc, 0.75)
        for j in range(-3, 4):
            y = cy + j * 5.5
            off = (j % 2) * 3.5
            x = nx + L * 0.3 + off
            while x < tx:
                cr.new_sub_path()
                cr.arc(x, y, 3.6, -math.pi / 2, math.pi / 2)
                x += 7
        cr.stroke()
    elif pat == "hblotch":
        x = nx + L * 0.3
        cr.move_to(x, cy)
        while x < tx:
            x2 = x + 6
            cr.curve_to(x + 2, cy - 4, x2 - 2, cy + 3, x2, cy)
            x = x2
        rgba(cr, pc, 0.85)
        cr.set_line_width(hh * 0.32)
        cr.stroke()
    elif pat == "blotches":
        for _ in range(14):
            x = nx + L * (0.3 + R.random() * 0.65)
            y = cy + (R.random() * 2 - 1) * hh * 0.8
            ellipse(cr, x, y, 2 + R.random() * 3, 1.5 + R.random() * 2.5)
        rgba(cr, pc, 0.75)
        cr.fill()
    elif pat == "mottle":
        for _ in range(16):
            x = nx + L * (0.25 + R.random() * 0.75)
            y = cy + (R.random() * 2 - 1) * hh * 0.9
            ellipse(cr, x, y, 2 + R.random() * 3.5, 2 + R.random() * 3)
        rgba(cr, pc, 0.55)
        cr.fill()
    elif pat == "stars":
        for _ in range(14):
            x = nx + L * (0.28 + R.random() * 0.7)
            y = cy + (R.random() * 2 - 1) * hh * 0.8
            star_path(cr, x, y, 2.6, 1.1)
        rgba(cr, pc, 0.95)
        cr.fill()
    elif pat == "wavy":
        cr.set_line_width(1.8)
        rgba(cr, pc, 0.85)
        for k in range(-3, 4):
            y = cy + k * hh * 0.24
            cr.move_to(nx + 4, y)
            x = nx + 4
            while x < tx:
                cr.curve_to(x + 2, y - 2.5, x + 4, y + 2.5, x + 6, y)
                x += 6
            cr.stroke()
    elif pat == "glowdots":
        for i in range(8):
            x = nx + L * (0.22 + 0.09 * i)
            y = cy + hh * 0.55 - (i % 2) * 1.5
            cr.set_source(rgrad(x, y, 0, 4, [(0, WHITE, 1.0), (0.4, pc, 0.9), (1, pc, 0.0)]))
            ellipse(cr, x, y, 4, 4)
            cr.fill()
        for i in range(5):
            x = nx + L * (0.4 + 0.1 * i)
            y = cy + hh * 0.05
            cr.set_source(rgrad(x, y, 0, 3, [(0, WHITE, 1.0), (0.4, pc, 0.9), (1, pc, 0.0)]))
            ellipse(cr, x, y, 3, 3)
            cr.fill()
    elif pat == "rays":
        ex, ey = nx + L * 0.2, cy - hh * 0.3
        rgba(cr, pc, 0.7)
        cr.set_line_width(2.4)
        for i in range(9):
            a = -0.9 + i * 0.23
            cr.move_to(ex, ey)
            cr.line_to(ex + 80 * math.cos(a), ey + 80 * math.sin(a))
        cr.stroke()
    elif pat == "vbars_soft":
        for i in range(5):
            x = nx + L * (0.3 + 0.13 * i)
            cr.rectangle(x, cy - hh - 2, L * 0.06, hh * 2 + 4)
        rgba(cr, pc, 0.35)
        cr.fill()


def draw_whiskers(cr, b, outline):
    x, y = b.nx + 4, b.cy + b.hh * 0.35
    rgba(cr, outline)
    cr.set_line_width(1.5)
    for dx, dy in ((-4, 10), (2, 11)):
        cr.move_to(x + dx * 0.2, y)
        cr.curve_to(x + dx, y + dy * 0.5, x + dx - 1, y + dy * 0.8, x + dx - 2, y + dy)
    cr.stroke()


def draw_generic(cr, name, traits, phase):
    b = Body(traits, phase)
    main, belly, fin = col(traits["c"]), col(traits["belly"]), col(traits["fin"])
    outline = shade(main, 0.3)
    outline = mix(outline, OUTLINE, 0.5)
    extra = traits.get("extra", ())

    # Tail behind the body.
    tx, ty = b.tail_origin()
    cr.save()
    cr.translate(tx, ty)
    cr.rotate(math.radians(9) * math.sin(phase))
    cr.scale(0.8 + 0.2 * math.cos(phase), 1.0)
    tail_path(cr, traits.get("tail", "fork"), b.tl, b.pb)
    g = cairo.LinearGradient(0, 0, b.tl, 0)
    g.add_color_stop_rgb(0, *fin)
    g.add_color_stop_rgb(1, *shade(fin, 1.2))
    fill_outline(cr, g, outline, 2.0)
    fin_rays(cr, outline, 0, 0, [(b.tl * 0.9, b.tl * (i - 2) * 0.25) for i in range(5)], 0.25)
    cr.restore()

    draw_dorsal(cr, b, traits.get("dorsal", "low"), fin, outline, phase)
    draw_anal(cr, b, fin, outline, phase)
    if "wings" in extra:
        draw_pectoral(cr, b, fin, outline, phase + math.pi, big=True)
    if "finlets" in extra:
        for i in range(4):
            x = b.tx - 14 + i * 4
            for sgn in (-1, 1):
                cr.move_to(x, b.cy + sgn * (b.pb + 2))
                cr.line_to(x + 3, b.cy + sgn * (b.pb + 5))
                cr.line_to(x + 3, b.cy + sgn * (b.pb + 1))
                cr.close_path()
        fill_outline(cr, fin, outline, 1.0)

    # Body with its countershading, pattern and soft light.
    b.path(cr)
    alpha = traits.get("alpha", 1.0)
    g = vgrad(b.cy - b.hh, b.cy + b.hh, [(0, shade(main, 0.85), alpha), (0.45, main, alpha),
                                          (1, belly, alpha)])
    cr.set_source(g)
    cr.fill_preserve()
    cr.save()
    cr.clip()
    pattern(cr, b, traits, name)
    # Light from the upper left, shade along the belly.
    cr.set_source(rgrad(b.nx + (b.tx - b.nx) * 0.3, b.cy - b.hh * 0.55, 1, b.hh * 1.6,
                        [(0, WHITE, 0.55), (0.5, WHITE, 0.1), (1, WHITE, 0.0)]))
    cr.paint()
    cr.set_source(vgrad(b.cy + b.hh * 0.3, b.cy + b.hh * 1.1, [(0, DEEP, 0.0), (1, DEEP, 0.3 + traits.get("rim", 0))]))
    cr.paint()
    # Gill line.
    gx = b.nx + (b.tx - b.nx) * 0.27
    cr.new_path()
    cr.move_to(gx, b.cy - b.hh * 0.7)
    cr.curve_to(gx + 5, b.cy - b.hh * 0.2, gx + 5, b.cy + b.hh * 0.2, gx, b.cy + b.hh * 0.75)
    rgba(cr, outline, 0.45)
    cr.set_line_width(1.6)
    cr.stroke()
    if "earflap" in extra:
        ellipse(cr, gx + 1, b.cy - b.hh * 0.1, 4, 3.5)
        rgba(cr, (0.08, 0.08, 0.15))
        cr.fill()
    if "band_eye" in extra:
        cr.rectangle(b.nx + (b.tx - b.nx) * 0.13, 0, 6, FRAME_H)
        rgba(cr, (0.1, 0.1, 0.15), 0.85)
        cr.fill()
    cr.restore()
    b.path(cr)
    rgba(cr, outline)
    cr.set_line_width(2.4)
    cr.stroke()

    if "snout" in extra:
        cr.new_path()
        cr.move_to(b.nx + 4, b.cy - 3)
        cr.line_to(b.nx - 6, b.cy)
        cr.line_to(b.nx + 4, b.cy + 4)
        fill_outline(cr, main, outline, 2.0)
    if "beak" in extra:
        cr.new_path()
        cr.move_to(b.nx + 6, b.cy - 4)
        cr.curve_to(b.nx - 2, b.cy - 4, b.nx - 3, b.cy + 2, b.nx + 2, b.cy + 5)
        cr.line_to(b.nx + 7, b.cy + 3)
        cr.close_path()
        fill_outline(cr, (0.95, 0.95, 0.85), outline, 1.6)
    if "whiskers" in extra:
        draw_whiskers(cr, b, outline)
    if "longfin" not in extra and "wings" not in extra:
        draw_pectoral(cr, b, shade(fin, 1.1), outline, phase)
    if "longfin" in extra:
        cr.save()
        cr.translate(b.nx + (b.tx - b.nx) * 0.33, b.cy + 2)
        cr.rotate(math.radians(8 + 6 * math.sin(phase)))
        cr.new_path()
        cr.move_to(0, -2)
        cr.curve_to(14, -6, 30, -3, 40, 1)
        cr.curve_to(30, 3, 14, 4, 0, 3)
        cr.close_path()
        fill_outline(cr, shade(main, 1.2), outline, 1.6)
        cr.restore()

    # Mouth and eye.
    mx, my = b.nx + 3, b.cy + b.hh * 0.18
    cr.new_path()
    if "bigmouth" in extra:
        cr.move_to(b.nx + 1, b.cy + 1)
        cr.curve_to(b.nx + 6, b.cy + 6, b.nx + 11, b.cy + 5, b.nx + 13, b.cy + 2)
    else:
        cr.move_to(mx - 1, my - 1)
        cr.curve_to(mx + 1, my + 2, mx + 4, my + 2, mx + 6, my)
    rgba(cr, outline)
    cr.set_line_width(1.8)
    cr.stroke()
    er = traits.get("eye", 7)
    ex = b.nx + (b.tx - b.nx) * 0.15 + er * 0.35
    ey = b.cy - b.hh * 0.28
    draw_eye(cr, ex, ey, er, outline, traits.get("glassy", False))
    if traits.get("kind") == "puffer":
        cr.set_line_width(1.6)
        rgba(cr, outline)
        for i in range(16):
            a = i * 2 * math.pi / 16
            sx = b.mx + 6 + math.cos(a) * b.hh * 1.05 * 1.1
            sy = b.cy + math.sin(a) * b.hh * 1.05
            if sx < b.nx + 8:
                continue
            cr.move_to(sx, sy)
            cr.line_to(sx + math.cos(a) * 4, sy + math.sin(a) * 4)
        cr.stroke()


# ---------------------------------------------------------------------------------------------
# Creatures that are not ordinary fish


def draw_ray(cr, name, traits, phase):
    main = col(traits["c"])
    outline = mix(shade(main, 0.3), OUTLINE, 0.5)
    flap = math.sin(phase) * 5
    cx, cy = 46, 38
    if traits["variant"] == "disc":
        # A thick tail with a small fan, swinging.
        cr.new_path()
        cr.move_to(cx + 10, cy - 9)
        cr.curve_to(cx + 30, cy - 7, cx + 40, cy - 4 + flap * 0.5, cx + 48, cy - 3 + flap)
        cr.line_to(cx + 48, cy + 3 + flap)
        cr.curve_to(cx + 40, cy + 4 + flap * 0.5, cx + 30, cy + 7, cx + 10, cy + 9)
        cr.close_path()
        fill_outline(cr, shade(main, 0.95), outline, 2.0)
        cr.save()
        cr.translate(cx + 47, cy + flap)
        cr.scale(0.8 + 0.2 * math.cos(phase), 1)
        tail_path(cr, "round", 11, 3)
        fill_outline(cr, shade(main, 1.1), outline, 1.8)
        cr.restore()
        for px in (cx + 26, cx + 36):
            cr.new_path()
            cr.move_to(px - 4, cy - 5)
            cr.curve_to(px - 2, cy - 13, px + 3, cy - 13, px + 5, cy - 4)
            cr.close_path()
            fill_outline(cr, shade(main, 1.1), outline, 1.6)
    # Tail.
    cr.new_path()
    if traits["variant"] == "diamond":
        cr.move_to(cx + 18, cy - 2)
        cr.curve_to(cx + 35, cy - 2 + flap * 0.3, cx + 45, cy + flap * 0.6, cx + 55, cy - 4 + flap)
    rgba(cr, outline)
    cr.set_line_width(4.5)
    cr.stroke_preserve()
    rgba(cr, shade(main, 0.9))
    cr.set_line_width(2.2)
    cr.stroke()
    cr.new_path()
    if traits["variant"] == "diamond":
        cr.move_to(cx - 30, cy)
        cr.curve_to(cx - 20, cy - 8, cx - 10, cy - 26 - flap, cx + 6, cy - 31 - flap)
        cr.curve_to(cx + 14, cy - 20, cx + 24, cy - 6, cx + 24, cy)
        cr.curve_to(cx + 24, cy + 6, cx + 14, cy + 20, cx + 6, cy + 31 + flap)
        cr.curve_to(cx - 10, cy + 26 + flap, cx - 20, cy + 8, cx - 30, cy)
    else:
        ellipse(cr, cx - 6, cy, 29, 27 + flap * 0.3)
    path = cr.copy_path()
    cr.set_source(rgrad(cx - 8, cy - 10, 2, 40, [(0, shade(main, 1.3)), (0.6, main), (1, shade(main, 0.75))]))
    cr.fill_preserve()
    cr.save()
    cr.clip()
    R = rng(name)
    pc = col(traits["pc"])
    if traits["variant"] == "disc":
        for _ in range(6):
            x, y = cx - 26 + R.random() * 40, cy - 18 + R.random() * 36
            ellipse(cr, x, y, 4.0, 4.0)
            rgba(cr, pc, 0.8)
            cr.set_line_width(1.8)
            cr.stroke()
        bx, by = cx - 2, cy - 2
        cr.new_path()
        for (dx, dy) in ((4, -16), (-5, -1), (1, -1), (-4, 15), (6, -2), (0, -2)):
            cr.line_to(bx + dx, by + dy)
        cr.close_path()
        fill_outline(cr, (1.0, 0.9, 0.25), outline, 1.6)
    else:
        for _ in range(22):
            x, y = cx - 24 + R.random() * 48, cy - 26 + R.random() * 52
            ellipse(cr, x, y, 1.6, 1.6)
        rgba(cr, pc, 0.9)
        cr.fill()
    cr.restore()
    cr.new_path()
    cr.append_path(path)
    rgba(cr, outline)
    cr.set_line_width(2.4)
    cr.stroke()
    draw_eye(cr, cx - 16, cy - 9, 5.5, outline)
    draw_eye(cr, cx - 16, cy + 6, 5.0, outline)
    cr.move_to(cx - 26, cy + 1)
    cr.curve_to(cx - 24, cy + 4, cx - 21, cy + 4, cx - 19, cy + 2)
    rgba(cr, outline)
    cr.set_line_width(1.6)
    cr.stroke()


def draw_star(cr, name, traits, phase):
    main, pc = col(traits["c"]), col(traits["pc"])
    outline = mix(shade(main, 0.3), OUTLINE, 0.5)
    cx, cy = 52, 40
    wig = math.sin(phase) * 0.07
    r_out, r_in = 34, (12 if traits.get("slim") else 16)
    cr.new_path()
    n = traits["arms"]
    pts = []
    for i in range(n * 2):
        a = -math.pi / 2 + i * math.pi / n + wig * (1 if i % 4 < 2 else -1)
        r = r_out * (1 + 0.05 * math.sin(phase + i)) if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a) * 0.95))
    # Round the arms: curve through the midpoints.
    m0 = ((pts[-1][0] + pts[0][0]) / 2, (pts[-1][1] + pts[0][1]) / 2)
    cr.move_to(*m0)
    for i in range(len(pts)):
        p = pts[i]
        q = pts[(i + 1) % len(pts)]
        m = ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
        cr.curve_to(p[0], p[1], p[0], p[1], m[0], m[1])
    cr.close_path()
    path = cr.copy_path()
    cr.set_source(rgrad(cx - 6, cy - 8, 2, 38, [(0, shade(main, 1.35)), (0.55, main), (1, shade(main, 0.7))]))
    cr.fill()
    cr.save()
    cr.append_path(path)
    cr.clip()
    R = rng(name)
    for i in range(n):
        a = -math.pi / 2 + i * 2 * math.pi / n
        for k in range(1, 5):
            ellipse(cr, cx + math.cos(a) * k * 6.5, cy + math.sin(a) * k * 6.5, 2.0, 2.0)
    for _ in range(10):
        ellipse(cr, cx + R.uniform(-12, 12), cy + R.uniform(-12, 12), 1.3, 1.3)
    rgba(cr, pc, 0.95)
    cr.fill()
    cr.restore()
    cr.append_path(path)
    rgba(cr, outline)
    cr.set_line_width(2.4)
    cr.stroke()
    draw_eye(cr, cx - 6, cy - 3, 5, outline)
    draw_eye(cr, cx + 6, cy - 3, 5, outline)
    cr.move_to(cx - 4, cy + 5)
    cr.curve_to(cx - 2, cy + 8, cx + 2, cy + 8, cx + 4, cy + 5)
    cr.set_line_width(1.6)
    cr.stroke()


def draw_crab(cr, name, traits, phase, cx=52.0, cy=44.0, scale=1.0):
    main = col(traits["c"])
    outline = mix(shade(main, 0.3), OUTLINE, 0.5)
    v = traits.get("variant", "round")
    cr.save()
    cr.translate(cx, cy)
    cr.scale(scale, scale)
    wave = math.sin(phase)
    # Legs.
    cr.set_line_width(3.2)
    for sgn in (-1, 1):
        for i in range(3):
            a = 0.35 + i * 0.35
            x0 = sgn * 14
            y0 = 4 + i * 3
            k = 1 if (i + (phase > 2)) % 2 else -1
            x1 = sgn * (26 + i * 2)
            y1 = y0 + 4 + k * 1.5 * math.sin(phase * 2)
            x2 = sgn * (31 + i * 2)
            y2 = y1 + 10 - i
            cr.move_to(x0, y0)
            cr.line_to(x1, y1)
            cr.line_to(x2, y2)
            del a
    rgba(cr, outline)
    cr.set_line_width(5.2)
    cr.stroke_preserve()
    rgba(cr, shade(main, 0.9))
    cr.set_line_width(2.6)
    cr.stroke()
    # Claws.
    for sgn in (-1, 1):
        big = 1.0
        if v == "fiddler":
            big = 1.55 if sgn > 0 else 0.7
        lift = wave * 3 * sgn
        cr.save()
        cr.translate(sgn * 16, -6)
        cr.new_path()
        cr.move_to(0, 0)
        cr.line_to(sgn * 9 * big, -10 * big + lift)
        rgba(cr, outline)
        cr.set_line_width(6)
        cr.stroke_preserve()
        rgba(cr, main)
        cr.set_line_width(3)
        cr.stroke()
        cr.translate(sgn * 11 * big, -14 * big + lift)
        cr.rotate(sgn * 0.3 + wave * 0.12)
        open_ = 0.35 + 0.25 * (0.5 + 0.5 * math.sin(phase + sgn))
        cr.new_path()
        cr.arc(0, 0, 8 * big, math.pi * (1 + open_ / 2), math.pi * (3 - open_ / 2) - 0.001)
        cr.line_to(0, 0)
        cr.close_path()
        cr.set_source(rgrad(-2, -3, 1, 10 * big, [(0, shade(main, 1.35)), (1, main)]))
        fill_outline(cr, cr.get_source(), outline, 2.2)
        cr.restore()
    # Shell.
    cr.new_path()
    if v == "wide":
        cr.move_to(-30, -2)
        cr.curve_to(-22, -16, 22, -16, 30, -2)
        cr.line_to(24, 2)
        cr.curve_to(18, 14, -18, 14, -24, 2)
        cr.close_path()
    else:
        ellipse(cr, 0, 2, 21, 14)
    cr.set_source(rgrad(-5, -6, 2, 26, [(0, shade(main, 1.35)), (0.6, main), (1, shade(main, 0.75))]))
    fill_outline(cr, cr.get_source(), outline, 2.4)
    R = rng(name)
    for _ in range(5):
        ellipse(cr, R.uniform(-12, 12), R.uniform(0, 7), 1.6, 1.6)
    rgba(cr, shade(main, 1.5), 0.8)
    cr.fill()
    # Eyes on stalks.
    for sgn in (-1, 1):
        cr.move_to(sgn * 5, -8)
        cr.line_to(sgn * 7, -16)
        rgba(cr, outline)
        cr.set_line_width(2.4)
        cr.stroke()
        draw_eye(cr, sgn * 7, -18, 4.6, outline)
    cr.move_to(-5, 5)
    cr.curve_to(-2, 8, 2, 8, 5, 5)
    rgba(cr, outline)
    cr.set_line_width(1.8)
    cr.stroke()
    cr.restore()


def draw_lobster(cr, name, traits, phase):
    main = col(traits["c"])
    outline = mix(shade(main, 0.3), OUTLINE, 0.5)
    cy = 40
    wave = math.sin(phase)
    # Feelers.
    cr.set_line_width(1.5)
    rgba(cr, outline)
    for k in (-1, 1):
        cr.move_to(18, cy - 4)
        cr.curve_to(10, cy - 18 + k * 3, 4, cy - 24 + wave * 2 * k, 2, cy - 30 + k * 4)
    cr.stroke()
    # Tail segments then fan.
    fan = 2.0 * math.cos(phase)
    cr.save()
    cr.translate(86, cy)
    cr.new_path()
    cr.move_to(0, -4)
    cr.line_to(13, -12 - fan)
    cr.line_to(16, 0)
    cr.line_to(13, 12 + fan)
    cr.line_to(0, 4)
    cr.close_path()
    fill_outline(cr, shade(main, 1.15), outline, 2.0)
    cr.restore()
    for i in range(4, -1, -1):
        x = 40 + i * 10
        ellipse(cr, x, cy + wave * 0.5 * i * 0.3, 8, 11 - i * 0.8)
        cr.set_source(vgrad(cy - 11, cy + 11, [(0, shade(main, 1.25)), (1, shade(main, 0.8))]))
        fill_outline(cr, cr.get_source(), outline, 2.0)
    # Head.
    ellipse(cr, 28, cy, 15, 12)
    cr.set_source(rgrad(24, cy - 5, 1, 16, [(0, shade(main, 1.4)), (1, main)]))
    fill_outline(cr, cr.get_source(), outline, 2.2)
    # Claws forward.
    for k, yy in ((-1, cy - 12), (1, cy + 14)):
        cr.save()
        cr.translate(18, yy)
        cr.rotate(k * (0.25 + 0.12 * wave))
        cr.new_path()
        ellipse(cr, -9, 0, 11, 6.5)
        fill_outline(cr, main, outline, 2.0)
        cr.move_to(-19, -1)
        cr.line_to(-11, 0)
        rgba(cr, outline)
        cr.set_line_width(1.5)
        cr.stroke()
        cr.restore()
    draw_eye(cr, 22, cy - 5, 4.5, outline)
    draw_eye(cr, 30, cy - 6, 4.5, outline)


def draw_shrimp(cr, name, traits, phase):
    main = col(traits["c"])
    outline = mix(shade(main, 0.3), OUTLINE, 0.5)
    wave = math.sin(phase)
    # A curled body: segments along an arc.
    cx, cy = 54, 34
    segs = 7
    pts = []
    for i in range(segs):
        a = math.pi * (0.95 - i * 0.13) + wave * 0.03 * i
        r = 24
        pts.append((cx + r * math.cos(a) * 1.25, cy + r * math.sin(a) * 0.9 + 8, 10.5 - i * 0.9))
    # Legs under.
    rgba(cr, outline)
    cr.set_line_width(1.4)
    for i in range(1, 5):
        x, y, r = pts[i]
        cr.move_to(x, y + r * 0.5)
        cr.line_to(x + 2 + wave * (1 if i % 2 else -1), y + r + 6)
    cr.stroke()
    # Tail fan at the end.
    x, y, r = pts[-1]
    cr.save()
    cr.translate(x + 6, y)
    cr.rotate(-0.9 + 0.15 * math.cos(phase))
    cr.new_path()
    cr.move_to(0, 0)
    cr.line_to(16, -8)
    cr.line_to(18, 0)
    cr.line_to(16, 8)
    cr.close_path()
    fill_outline(cr, shade(main, 1.2), outline, 1.8)
    cr.restore()
    for (x, y, r) in reversed(pts):
        ellipse(cr, x, y, r, r * 0.95)
        cr.set_source(rgrad(x - r * 0.3, y - r * 0.4, 0.5, r * 1.2, [(0, shade(main, 1.45)), (1, main)]))
        fill_outline(cr, cr.get_source(), outline, 1.8)
    x, y, r = pts[0]
    # Feelers and eye.
    cr.move_to(x - r * 0.6, y - r * 0.5)
    cr.curve_to(x - 16, y - 20, x - 6, y - 26 + wave * 2, x + 8, y - 30)
    cr.move_to(x - r * 0.6, y - r * 0.3)
    cr.curve_to(x - 20, y - 12, x - 18, y - 24, x - 10, y - 32 - wave * 2)
    rgba(cr, outline)
    cr.set_line_width(1.4)
    cr.stroke()
    draw_eye(cr, x - 1, y - 3, 4.5, outline)


def draw_octopus(cr, name, traits, phase):
    main, pc = col(traits["c"]), col(traits["pc"])
    outline = mix(shade(main, 0.3), OUTLINE, 0.5)
    cx, cy = 52, 30
    # Tentacles wave in a travelling pattern.
    for i in range(6):
        x0 = cx - 20 + i * 8
        ph = phase + i * 0.9
        cr.new_path()
        cr.move_to(x0, cy + 10)
        cr.curve_to(x0 + 6 * math.sin(ph), cy + 22, x0 - 8 * math.sin(ph + 1), cy + 30,
                    x0 + (i - 2.5) * 4 + 5 * math.sin(ph + 2), cy + 40)
        rgba(cr, outline)
        cr.set_line_width(8.5)
        cr.stroke_preserve()
        rgba(cr, shade(main, 0.95))
        cr.set_line_width(5.0)
        cr.stroke()
    ellipse(cr, cx, cy + 10, 24, 7)
    rgba(cr, shade(main, 0.9))
    cr.fill()
    # Head.
    cr.new_path()
    cr.move_to(cx - 25, cy + 10)
    cr.curve_to(cx - 30, cy - 30, cx + 30, cy - 30, cx + 25, cy + 10)
    cr.curve_to(cx + 12, cy + 14, cx - 12, cy + 14, cx - 25, cy + 10)
    cr.close_path()
    path = cr.copy_path()
    cr.set_source(rgrad(cx - 8, cy - 12, 2, 30, [(0, shade(main, 1.4)), (0.6, main), (1, shade(main, 0.75))]))
    cr.fill()
    if traits.get("spots"):
        cr.save()
        cr.append_path(path)
        cr.clip()
        R = rng(name)
        for _ in range(9):
            ellipse(cr, cx + R.uniform(-18, 18), cy + R.uniform(-18, 4), 2.5, 2.2)
        rgba(cr, pc, 0.9)
        cr.fill()
        cr.restore()
    cr.append_path(path)
    rgba(cr, outline)
    cr.set_line_width(2.4)
    cr.stroke()
    draw_eye(cr, cx - 9, cy - 1, 6, outline)
    draw_eye(cr, cx + 9, cy - 1, 6, outline)
    ellipse(cr, cx - 16, cy + 6, 3.5, 2)
    ellipse(cr, cx + 16, cy + 6, 3.5, 2)
    rgba(cr, pc, 0.8)
    cr.fill()
    cr.move_to(cx - 3, cy + 7)
    cr.curve_to(cx - 1, cy + 9, cx + 1, cy + 9, cx + 3, cy + 7)
    rgba(cr, outline)
    cr.set_line_width(1.6)
    cr.stroke()


def draw_cuttle(cr, name, traits, phase):
    main, pc = col(traits["c"]), col(traits["pc"])
    outline = mix(shade(main, 0.3), OUTLINE, 0.5)
    cx, cy, rx, ry = 60, 38, 32, 15
    # Arms bundled in front (left), waving a little.
    for i in range(5):
        ph = phase + i * 1.1
        y0 = cy - 6 + i * 3
        cr.move_to(30, y0)
        cr.curve_to(20, y0 + 2 * math.sin(ph), 12, y0 - 1 + (i - 2) * 1.5, 4, y0 + (i - 2) * 2.6 + 2 * math.sin(ph + 1))
    rgba(cr, outline)
    cr.set_line_width(6)
    cr.stroke_preserve()
    rgba(cr, shade(main, 1.15))
    cr.set_line_width(3.2)
    cr.stroke()
    # The rippling fin skirt that runs round the mantle.
    cr.new_path()
    n = 40
    for i in range(n + 1):
        a = i * 2 * math.pi / n
        wob = 1.0 + 0.06 * math.sin(phase * 2 + i * 1.2)
        x = cx + 4 + math.cos(a) * (rx + 5) * wob
        y = cy + math.sin(a) * (ry + 6) * wob
        if i == 0:
            cr.move_to(x, y)
        else:
            cr.line_to(x, y)
    cr.close_path()
    cr.set_source(vgrad(cy - ry - 6, cy + ry + 6, [(0, shade(main, 1.45), 0.9), (1, shade(main, 1.25), 0.9)]))
    fill_outline(cr, cr.get_source(), outline, 1.8)
    ellipse(cr, cx, cy, rx, ry)
    path = cr.copy_path()
    cr.set_source(vgrad(cy - ry, cy + ry, [(0, shade(main, 0.9)), (0.6, main), (1, shade(main, 1.35))]))
    cr.fill()
    cr.save()
    cr.append_path(path)
    cr.clip()
    for i in range(8):
        x = cx - rx + 14 + i * 7
        cr.move_to(x, cy - ry - 2)
        cr.curve_to(x + 3, cy - 8, x - 3, cy - 4, x + 1, cy + 3)
    rgba(cr, pc, 0.8)
    cr.set_line_width(2.4)
    cr.stroke()
    cr.set_source(rgrad(cx - 10, cy - 8, 1, 30, [(0, WHITE, 0.45), (1, WHITE, 0.0)]))
    cr.paint()
    cr.restore()
    cr.append_path(path)
    rgba(cr, outline)
    cr.set_line_width(2.2)
    cr.stroke()
    # Head between mantle and arms.
    ellipse(cr, 32, cy, 9, 11)
    cr.set_source(rgrad(30, cy - 4, 1, 11, [(0, shade(main, 1.4)), (1, main)]))
    fill_outline(cr, cr.get_source(), outline, 2.0)
    draw_eye(cr, 33, cy - 3, 6, outline)


def draw_shell(cr, name, traits, phase):
    main, pc = col(traits["c"]), col(traits["pc"])
    outline = mix(shade(main, 0.3), OUTLINE, 0.5)
    hx, hy = 52, 64
    open_ = 0.5 + 0.5 * math.sin(phase)
    R = 42
    # The lower valve and a pearl that peeks out as the shell breathes.
    ellipse(cr, hx, hy - 4, R * 0.95, 9 + 3 * open_)
    fill_outline(cr, shade(main, 0.8), outline, 2.2)
    ellipse(cr, hx + 10, hy - 8 - 2 * open_, 6, 6)
    cr.set_source(rgrad(hx + 8, hy - 10, 0.5, 7, [(0, WHITE), (1, (0.8, 0.82, 0.95))]))
    fill_outline(cr, cr.get_source(), outline, 1.4)
    # The fan-shaped upper valve: ribs ending in scallops, hinged at the bottom.
    n = 9
    a0, a1 = math.pi + 0.22, 2 * math.pi - 0.22
    lift = 1.0 - 0.06 * open_
    cr.save()
    cr.translate(hx, hy - 6 * open_)
    cr.scale(1.0, lift)
    cr.new_path()
    cr.move_to(-9, 0)
    for i in range(n):
        t0 = a0 + (a1 - a0) * i / n
        t1 = a0 + (a1 - a0) * (i + 1) / n
        tm = (t0 + t1) / 2
        if i == 0:
            cr.line_to(math.cos(t0) * R, math.sin(t0) * R)
        cr.curve_to(math.cos(tm - 0.05) * R * 1.12, math.sin(tm - 0.05) * R * 1.12,
                    math.cos(tm + 0.05) * R * 1.12, math.sin(tm + 0.05) * R * 1.12,
                    math.cos(t1) * R, math.sin(t1) * R)
    cr.line_to(9, 0)
    cr.close_path()
    path = cr.copy_path()
    cr.set_source(rgrad(-8, -30, 2, 48, [(0, shade(main, 1.45)), (0.6, main), (1, shade(main, 0.8))]))
    cr.fill()
    cr.save()
    cr.append_path(path)
    cr.clip()
    for i in range(n + 1):
        t = a0 + (a1 - a0) * i / n
        cr.move_to(0, 0)
        cr.line_to(math.cos(t) * R * 1.2, math.sin(t) * R * 1.2)
    rgba(cr, pc, 0.75)
    cr.set_line_width(2.4)
    cr.stroke()
    for k in (0.45, 0.75):
        cr.arc(0, 0, R * k, a0, a1)
        rgba(cr, WHITE, 0.25)
        cr.set_line_width(1.4)
        cr.stroke()
    cr.restore()
    cr.append_path(path)
    rgba(cr, outline)
    cr.set_line_width(2.4)
    cr.stroke()
    # The two ears at the hinge.
    cr.new_path()
    cr.move_to(-14, 2)
    cr.line_to(-8, -10)
    cr.line_to(8, -10)
    cr.line_to(14, 2)
    cr.close_path()
    fill_outline(cr, shade(main, 0.95), outline, 2)
    cr.restore()
    draw_eye(cr, hx - 10, hy - 26, 5.5, outline)
    draw_eye(cr, hx + 10, hy - 26, 5.5, outline)
    cr.move_to(hx - 5, hy - 16)
    cr.curve_to(hx - 2, hy - 13, hx + 2, hy - 13, hx + 5, hy - 16)
    rgba(cr, outline)
    cr.set_line_width(1.8)
    cr.stroke()


def draw_dolphin(cr, name, traits, phase, whale=False):
    main, belly = col(traits["c"]), col(traits["belly"])
    outline = mix(shade(main, 0.3), OUTLINE, 0.5)
    cy = 42
    up = math.sin(phase) * 5
    # Fluke moves up and down, as mammals swim.
    cr.save()
    cr.translate(84, cy - 6 + up * 0.5)
    cr.rotate(-0.35 + 0.25 * math.sin(phase))
    cr.new_path()
    cr.move_to(0, 0)
    cr.curve_to(6, -4, 12, -12, 17, -12)
    cr.curve_to(14, -6, 14, -2, 12, 0)
    cr.curve_to(14, 2, 16, 8, 19, 10)
    cr.curve_to(12, 10, 6, 4, 0, 2)
    cr.close_path()
    fill_outline(cr, main, outline, 2.0)
    cr.restore()
    cr.new_path()
    if whale:
        cr.move_to(8, cy)
        cr.curve_to(6, cy - 26, 50, cy - 30, 66, cy - 14)
        cr.curve_to(74, cy - 8, 80, cy - 8 + up * 0.5, 86, cy - 7 + up * 0.5)
        cr.curve_to(84, cy - 2 + up * 0.5, 74, cy + 6, 62, cy + 14)
        cr.curve_to(46, cy + 22, 12, cy + 20, 8, cy)
    else:
        cr.move_to(4, cy + 2)
        cr.curve_to(6, cy - 2, 12, cy - 4, 18, cy - 8)
        cr.curve_to(30, cy - 20, 60, cy - 18, 72, cy - 10)
        cr.curve_to(78, cy - 8, 82, cy - 7 + up * 0.5, 86, cy - 6 + up * 0.5)
        cr.curve_to(82, cy - 2 + up * 0.5, 72, cy + 6, 60, cy + 9)
        cr.curve_to(42, cy + 14, 20, cy + 10, 12, cy + 5)
        cr.curve_to(9, cy + 4, 5, cy + 4, 4, cy + 2)
    cr.close_path()
    path = cr.copy_path()
    cr.set_source(vgrad(cy - 20, cy + 16, [(0, shade(main, 0.85)), (0.55, main), (0.7, belly), (1, belly)]))
    cr.fill()
    cr.save()
    cr.append_path(path)
    cr.clip()
    cr.set_source(rgrad(30, cy - 14, 1, 36, [(0, WHITE, 0.5), (1, WHITE, 0.0)]))
    cr.paint()
    if whale:
        for i in range(5):
            cr.move_to(14 + i * 3, cy + 8 + i * 0.8)
            cr.line_to(50 + i * 2, cy + 12 + i * 1.2)
        rgba(cr, outline, 0.35)
        cr.set_line_width(1.4)
        cr.stroke()
    cr.restore()
    cr.append_path(path)
    rgba(cr, outline)
    cr.set_line_width(2.4)
    cr.stroke()
    if not whale:
        # Dorsal fin and flipper.
        cr.new_path()
        cr.move_to(40, cy - 15)
        cr.curve_to(44, cy - 26, 50, cy - 29, 54, cy - 29)
        cr.curve_to(50, cy - 24, 50, cy - 20, 54, cy - 15)
        cr.close_path()
        fill_outline(cr, shade(main, 0.9), outline, 2.0)
    cr.save()
    cr.translate(34 if not whale else 38, cy + (6 if not whale else 10))
    cr.rotate(0.5 + 0.2 * math.sin(phase + 1))
    ellipse(cr, 6, 0, 9, 3.5)
    fill_outline(cr, shade(main, 0.9), outline, 1.8)
    cr.restore()
    if whale:
        draw_eye(cr, 22, cy - 4, 5.5, outline)
        cr.move_to(10, cy + 4)
        cr.curve_to(20, cy + 10, 34, cy + 10, 42, cy + 6)
        rgba(cr, outline)
        cr.set_line_width(1.8)
        cr.stroke()
        # Spout, rising and falling with the frames.
        h = 6 + 4 * (0.5 + 0.5 * math.cos(phase))
        for dx in (-5, 0, 5):
            cr.move_to(30, cy - 24)
            cr.curve_to(30 + dx * 0.3, cy - 24 - h, 30 + dx, cy - 24 - h, 30 + dx * 1.6, cy - 24 - h * 0.5)
        rgba(cr, (0.55, 0.85, 1.0))
        cr.set_line_width(2.6)
        cr.stroke()
    else:
        draw_eye(cr, 22, cy - 3, 4.5, outline)
        cr.move_to(6, cy + 3)
        cr.curve_to(10, cy + 6, 14, cy + 6, 18, cy + 4)
        rgba(cr, outline)
        cr.set_line_width(1.6)
        cr.stroke()


def draw_seahorse(cr, name, traits, phase):
    main = col(traits["c"])
    outline = mix(shade(main, 0.3), OUTLINE, 0.5)
    cr.save()
    cr.translate(52, 38 + math.sin(phase) * 1.5)
    cr.scale(1.0, 1.0)
    # Curled tail.
    cr.new_path()
    cr.move_to(4, 14)
    cr.curve_to(12, 26, 2, 36, -6, 30)
    cr.curve_to(-12, 25, -4, 18, 0, 22)
    rgba(cr, outline)
    cr.set_line_width(8)
    cr.stroke_preserve()
    rgba(cr, main)
    cr.set_line_width(5)
    cr.stroke()
    # Body and head.
    cr.new_path()
    cr.move_to(-6, -22)
    cr.curve_to(-2, -34, 16, -34, 16, -22)
    cr.curve_to(16, -14, 10, -12, 12, -4)
    cr.curve_to(16, 6, 12, 16, 4, 16)
    cr.curve_to(-6, 16, -10, 4, -6, -8)
    cr.curve_to(-8, -12, -10, -14, -22, -14)
    cr.curve_to(-24, -18, -22, -20, -20, -20)
    cr.curve_to(-12, -20, -8, -20, -6, -22)
    cr.close_path()
    path = cr.copy_path()
    cr.set_source(rgrad(2, -18, 1, 34, [(0, shade(main, 1.4)), (0.6, main), (1, shade(main, 0.8))]))
    cr.fill()
    cr.save()
    cr.append_path(path)
    cr.clip()
    for i in range(6):
        cr.move_to(-8, -6 + i * 4)
        cr.line_to(16, -6 + i * 4)
    rgba(cr, outline, 0.35)
    cr.set_line_width(1.3)
    cr.stroke()
    cr.restore()
    cr.append_path(path)
    rgba(cr, outline)
    cr.set_line_width(2.2)
    cr.stroke()
    # Back fin flutters.
    cr.save()
    cr.translate(14, 2)
    cr.scale(0.7 + 0.3 * abs(math.cos(phase)), 1)
    cr.new_path()
    cr.move_to(0, -6)
    cr.curve_to(10, -8, 12, 4, 0, 6)
    cr.close_path()
    fill_outline(cr, shade(main, 1.3), outline, 1.6)
    cr.restore()
    # Crown spikes.
    for dx in (-1, 4, 9):
        cr.move_to(dx, -31)
        cr.line_to(dx + 1, -36)
        cr.line_to(dx + 3, -30)
    fill_outline(cr, main, outline, 1.4)
    draw_eye(cr, 4, -22, 5, outline)
    cr.restore()


def draw_flat(cr, name, traits, phase):
    main, pc = col(traits["c"]), col(traits["pc"])
    outline = mix(shade(main, 0.3), OUTLINE, 0.5)
    cx, cy = 48, 39
    ripple = phase
    # Fringe fin all around, rippling.
    cr.new_path()
    n = 28
    for i in range(n + 1):
        a = i * 2 * math.pi / n
        r = 1.0 + 0.06 * math.sin(ripple + i * 1.3)
        x = cx + math.cos(a) * 38 * r
        y = cy + math.sin(a) * (27 if traits["variant"] == "sole" else 30) * r
        if i == 0:
            cr.move_to(x, y)
        else:
            cr.line_to(x, y)
    cr.close_path()
    fill_outline(cr, shade(main, 1.15), outline, 1.8)
    # Tail.
    cr.save()
    cr.translate(cx + 36, cy)
    cr.scale(0.8 + 0.2 * math.cos(phase), 1)
    tail_path(cr, "round", 16, 5)
    fill_outline(cr, shade(main, 1.1), outline, 1.8)
    cr.restore()
    ellipse(cr, cx, cy, 32, 21 if traits["variant"] == "sole" else 24)
    path = cr.copy_path()
    cr.set_source(rgrad(cx - 8, cy - 8, 2, 34, [(0, shade(main, 1.3)), (1, main)]))
    cr.fill()
    cr.save()
    cr.append_path(path)
    cr.clip()
    R = rng(name)
    if traits["variant"] == "sole":
        for _ in range(16):
            ellipse(cr, cx + R.uniform(-26, 28), cy + R.uniform(-18, 18), R.uniform(1.5, 3.5), R.uniform(1.5, 3))
        rgba(cr, pc, 0.7)
        cr.fill()
    else:
        for _ in range(12):
            ellipse(cr, cx + R.uniform(-24, 26), cy + R.uniform(-16, 16), 2.6, 2.6)
        rgba(cr, pc, 0.95)
        cr.fill()
        cr.move_to(cx - 22, cy)
        cr.curve_to(cx - 10, cy - 10, cx + 10, cy - 10, cx + 30, cy)
        rgba(cr, outline, 0.5)
        cr.set_line_width(1.4)
        cr.stroke()
    cr.restore()
    cr.append_path(path)
    rgba(cr, outline)
    cr.set_line_width(2.2)
    cr.stroke()
    # Both eyes on the upper side, as flatfish have them.
    draw_eye(cr, cx - 20, cy - 8, 5.2, outline)
    draw_eye(cr, cx - 12, cy - 13, 5.2, outline)
    cr.move_to(cx - 30, cy + 2)
    cr.curve_to(cx - 28, cy + 6, cx - 24, cy + 6, cx - 22, cy + 4)
    rgba(cr, outline)
    cr.set_line_width(1.6)
    cr.stroke()


def draw_angler(cr, name, traits, phase):
    main, belly, fin = col(traits["c"]), col(traits["belly"]), col(traits["fin"])
    outline = mix(shade(main, 0.3), OUTLINE, 0.5)
    cx, cy = 50, 44
    # Tail.
    cr.save()
    cr.translate(80, cy)
    cr.rotate(math.radians(10) * math.sin(phase))
    cr.scale(0.8 + 0.2 * math.cos(phase), 1)
    tail_path(cr, "round", 18, 6)
    fill_outline(cr, fin, outline, 2.0)
    cr.restore()
    # Lure on its rod, swaying.
    sway = math.sin(phase) * 3
    cr.move_to(34, cy - 22)
    cr.curve_to(30, cy - 40, 14, cy - 40, 10 + sway, cy - 28)
    rgba(cr, outline)
    cr.set_line_width(2.0)
    cr.stroke()
    glow = 0.75 + 0.25 * math.cos(phase)
    cr.set_source(rgrad(10 + sway, cy - 26, 0, 10, [(0, (1, 1, 0.8), glow), (0.35, (1.0, 0.9, 0.3), glow),
                                                    (1, (1.0, 0.9, 0.3), 0.0)]))
    ellipse(cr, 10 + sway, cy - 26, 10, 10)
    cr.fill()
    ellipse(cr, 10 + sway, cy - 26, 3.5, 3.5)
    fill_outline(cr, (1.0, 0.95, 0.6), outline, 1.4)
    # Round body with a huge mouth.
    cr.new_path()
    ellipse(cr, cx, cy, 32, 26)
    path = cr.copy_path()
    cr.set_source(vgrad(cy - 26, cy + 26, [(0, shade(main, 0.9)), (0.6, main), (1, belly)]))
    cr.fill()
    cr.save()
    cr.append_path(path)
    cr.clip()
    R = rng(name)
    for _ in range(12):
        ellipse(cr, cx + R.uniform(-20, 28), cy + R.uniform(-22, 8), 1.8, 1.8)
    rgba(cr, shade(main, 1.5), 0.7)
    cr.fill()
    cr.restore()
    cr.append_path(path)
    rgba(cr, outline)
    cr.set_line_width(2.4)
    cr.stroke()
    # Mouth with teeth.
    gape = 3 + 2 * (0.5 + 0.5 * math.sin(phase))
    cr.new_path()
    cr.move_to(19, cy + 2)
    cr.curve_to(26, cy + 10 + gape, 44, cy + 12 + gape, 54, cy + 4)
    cr.curve_to(42, cy + 6, 28, cy + 6, 19, cy + 2)
    cr.close_path()
    fill_outline(cr, (0.25, 0.05, 0.12), outline, 2.0)
    rgba(cr, WHITE)
    for i in range(6):
        x = 23 + i * 5
        cr.move_to(x, cy + 3 + i * 0.3)
        cr.line_to(x + 1.5, cy + 8)
        cr.line_to(x + 3, cy + 3.5 + i * 0.3)
        cr.close_path()
    cr.fill()
    draw_pectoral(cr, type("B", (), dict(nx=20, tx=80, cy=cy, hh=20))(), fin, outline, phase)
    draw_eye(cr, 36, cy - 10, 6.5, outline)


# ---------------------------------------------------------------------------------------------
# The two pieces that are not fish


def draw_skull(cr, phase):
    bob = math.sin(phase) * 1.5
    cx, cy = 52, 36 + bob
    bone = (0.96, 0.94, 0.86)
    outline = (0.12, 0.08, 0.2)
    # A dark purple aura keeps it readable on every cell.
    cr.set_source(rgrad(cx, cy, 10, 33, [(0, (0.45, 0.15, 0.6), 0.65), (1, (0.45, 0.15, 0.6), 0.0)]))
    cr.paint()
    # Crossbones behind: outlines first, then the fill, so the bone reads as one shape.
    def bones(cr):
        cr.new_path()
        for a in (0.55, -0.55):
            ca, sa = math.cos(a), math.sin(a)
            for end in (-1, 1):
                ex, ey = cx + end * 27 * ca, cy + 8 + end * 27 * sa
                for side in (-1, 1):
                    ellipse(cr, ex - side * 4 * sa, ey + side * 4 * ca, 4.5, 4.5)
            cr.save()
            cr.translate(cx, cy + 8)
            cr.rotate(a)
            cr.rectangle(-27, -3.5, 54, 7)
            cr.restore()
    bones(cr)
    rgba(cr, outline)
    cr.set_line_width(4.4)
    cr.stroke()
    bones(cr)
    rgba(cr, shade(bone, 0.92))
    cr.fill()
    # Cranium and jaw; the jaw chatters with the frames.
    jaw = 2.0 * (0.5 + 0.5 * math.sin(phase * 2))
    cr.new_path()
    rounded_jaw(cr, cx, cy + 14 + jaw)
    fill_outline(cr, shade(bone, 0.9), outline, 2.4)
    for i in range(4):
        cr.move_to(cx - 8 + i * 5.3, cy + 12 + jaw)
        cr.line_to(cx - 8 + i * 5.3, cy + 19 + jaw)
    rgba(cr, outline)
    cr.set_line_width(1.6)
    cr.stroke()
    cr.new_path()
    cr.move_to(cx - 22, cy + 4)
    cr.curve_to(cx - 26, cy - 26, cx + 26, cy - 26, cx + 22, cy + 4)
    cr.curve_to(cx + 20, cy + 12, cx + 12, cy + 14, cx + 10, cy + 14)
    cr.line_to(cx - 10, cy + 14)
    cr.curve_to(cx - 12, cy + 14, cx - 20, cy + 12, cx - 22, cy + 4)
    cr.close_path()
    cr.set_source(rgrad(cx - 8, cy - 12, 2, 30, [(0, WHITE), (0.6, bone), (1, shade(bone, 0.8))]))
    fill_outline(cr, cr.get_source(), outline, 2.6)
    glow = 0.6 + 0.4 * math.cos(phase)
    for sx in (-1, 1):
        ellipse(cr, cx + sx * 9.5, cy - 1, 7.5, 8.5)
        rgba(cr, (0.12, 0.05, 0.18))
        cr.fill()
        cr.set_source(rgrad(cx + sx * 9.5, cy, 0, 6, [(0, (1.0, 0.5, 1.0), glow), (1, (0.7, 0.2, 1.0), 0.0)]))
        ellipse(cr, cx + sx * 9.5, cy, 6, 6)
        cr.fill()
    cr.new_path()
    cr.move_to(cx, cy + 5)
    cr.line_to(cx - 3, cy + 10)
    cr.line_to(cx + 3, cy + 10)
    cr.close_path()
    rgba(cr, (0.12, 0.05, 0.18))
    cr.fill()
    ellipse(cr, cx - 9, cy - 15, 6, 3)
    rgba(cr, WHITE, 0.7)
    cr.fill()


def rounded_jaw(cr, cx, y):
    cr.move_to(cx - 12, y - 4)
    cr.line_to(cx + 12, y - 4)
    cr.curve_to(cx + 12, y + 6, cx + 6, y + 9, cx, y + 9)
    cr.curve_to(cx - 6, y + 9, cx - 12, y + 6, cx - 12, y - 4)
    cr.close_path()


PINATA_COLOURS = [(1.0, 0.35, 0.45), (1.0, 0.62, 0.2), (1.0, 0.88, 0.25), (0.35, 0.85, 0.45),
                  (0.3, 0.7, 1.0), (0.68, 0.45, 1.0)]


def draw_pinata(cr, phase):
    traits = dict(shape="round", c=(0.0, 0.0, 1.0), belly=(0.0, 0.0, 1.0), fin=(0.9, 0.6, 1.0),
                tail="fork", dorsal="high", eye=8)
    b = Body(traits, phase)
    outline = OUTLINE
    # A rainbow halo marks it as the special piece it is.
    cr.set_source(rgrad(46, 40, 10, 44, [(0, (1, 1, 0.7), 0.55), (1, (1, 0.9, 0.5), 0.0)]))
    cr.paint()
    tx, ty = b.tail_origin()
    cr.save()
    cr.translate(tx, ty)
    cr.rotate(math.radians(10) * math.sin(phase))
    cr.scale(0.8 + 0.2 * math.cos(phase), 1)
    tail_path(cr, "fork", b.tl, b.pb)
    path = cr.copy_path()
    cr.clip()
    for i, c in enumerate(PINATA_COLOURS):
        cr.rectangle(-5, -30 + i * 10, 40, 10)
        rgba(cr, c)
        cr.fill()
    cr.reset_clip()
    cr.append_path(path)
    rgba(cr, outline)
    cr.set_line_width(2.2)
    cr.stroke()
    cr.restore()
    draw_dorsal(cr, b, "high", (1.0, 0.4, 0.7), outline, phase)
    b.path(cr)
    path = cr.copy_path()
    cr.save()
    cr.clip()
    # Paper fringe stripes, each band a row of little flaps.
    shift = int(round(phase / (math.pi / 2))) % 6
    for i in range(9):
        c = PINATA_COLOURS[(i + shift) % 6]
        y = b.cy - b.hh + i * (2 * b.hh / 8.0) - 3
        cr.rectangle(0, y, FRAME_W, 2 * b.hh / 8.0 + 1)
        rgba(cr, c)
        cr.fill()
        rgba(cr, shade(c, 0.75))
        cr.set_line_width(1.0)
        x = b.nx
        while x < b.tx + 4:
            cr.move_to(x, y + 1)
            cr.line_to(x + 1.5, y + 6)
            x += 4
        cr.stroke()
    cr.set_source(rgrad(30, 26, 1, 40, [(0, WHITE, 0.55), (1, WHITE, 0.0)]))
    cr.paint()
    cr.restore()
    cr.append_path(path)
    rgba(cr, outline)
    cr.set_line_width(2.6)
    cr.stroke()
    draw_eye(cr, b.nx + 12, b.cy - 6, 8, outline)
    cr.move_to(b.nx + 3, b.cy + 8)
    cr.curve_to(b.nx + 6, b.cy + 12, b.nx + 10, b.cy + 12, b.nx + 13, b.cy + 9)
    rgba(cr, outline)
    cr.set_line_width(1.8)
    cr.stroke()
    # Sparkles that move from frame to frame.
    R = rng("pinata-sparkle-%d" % shift)
    for _ in range(4):
        x, y = R.uniform(8, 96), R.uniform(6, 70)
        star_path(cr, x, y, 5, 1.6, 4, 0)
        rgba(cr, WHITE)
        cr.fill_preserve()
        rgba(cr, (1.0, 0.85, 0.3))
        cr.set_line_width(1.0)
        cr.stroke()


DRAWERS = {
    "ray": draw_ray, "star": draw_star, "crab": draw_crab, "lobster": draw_lobster,
    "shrimp": draw_shrimp, "octopus": draw_octopus, "cuttle": draw_cuttle, "shell": draw_shell,
    "dolphin": draw_dolphin, "seahorse": draw_seahorse, "flat": draw_flat, "angler": draw_angler,
}


def draw_fish_on(cr, prefix, frame):
    """Draws frame 1-4 of a prefix onto a context set up for a 104 x 77 frame."""
    phase = (frame - 1) * math.pi / 2
    if prefix == "SKULL-":
        draw_skull(cr, phase)
        return
    if prefix == "PINATA-":
        draw_pinata(cr, phase)
        return
    traits = FISH[prefix]
    kind = traits.get("kind", "fish")
    if kind == "whale":
        draw_dolphin(cr, prefix, traits, phase, whale=True)
    elif kind in DRAWERS:
        DRAWERS[kind](cr, prefix, traits, phase)
    else:
        draw_generic(cr, prefix, traits, phase)


PAD_X, PAD_Y = 30, 24


def _alpha_bounds(s, threshold=24):
    """The box of pixels that are clearly drawn (alpha above the threshold)."""
    s.flush()
    data = bytes(s.get_data())
    stride, w, h = s.get_stride(), s.get_width(), s.get_height()
    x0, y0, x1, y1 = w, h, -1, -1
    for y in range(h):
        row = data[y * stride:y * stride + w * 4]
        alphas = row[3::4]
        if max(alphas) <= threshold:
            continue
        y0 = min(y0, y)
        y1 = max(y1, y)
        first = next(i for i, a in enumerate(alphas) if a > threshold)
        last = w - 1 - next(i for i, a in enumerate(reversed(alphas)) if a > threshold)
        x0 = min(x0, first)
        x1 = max(x1, last)
    return x0, y0, x1 + 1, y1 + 1


def fit_transform(prefix):
    """Scale and offset that fit all four frames of a fish into the frame with a small margin.

    The four frames share one transform, so the swim cycle does not jitter."""
    box = None
    for f in range(1, 5):
        s, cr = surface(FRAME_W + 2 * PAD_X, FRAME_H + 2 * PAD_Y)
        cr.translate(PAD_X, PAD_Y)
        draw_fish_on(cr, prefix, f)
        b = _alpha_bounds(s)
        box = b if box is None else (min(box[0], b[0]), min(box[1], b[1]), max(box[2], b[2]), max(box[3], b[3]))
    bw, bh = box[2] - box[0], box[3] - box[1]
    margin = 3
    scale = min(1.12, (FRAME_W - 2 * margin) / bw, (FRAME_H - 2 * margin) / bh)
    cx = (box[0] + box[2]) / 2.0 - PAD_X
    cy = (box[1] + box[3]) / 2.0 - PAD_Y
    return scale, cx, cy


def fish_frames(prefix):
    """The four frames of a fish, fitted to the 104 x 77 frame."""
    scale, cx, cy = fit_transform(prefix)
    out = []
    for f in range(1, 5):
        s, cr = surface(FRAME_W, FRAME_H)
        cr.translate(FRAME_W / 2.0, FRAME_H / 2.0)
        cr.scale(scale, scale)
        cr.translate(-cx, -cy)
        draw_fish_on(cr, prefix, f)
        out.append(s)
    return out


def fish_frame(prefix, frame):
    return fish_frames(prefix)[frame - 1]


def all_prefixes():
    return list(FISH.keys()) + ["SKULL-", "PINATA-"]
