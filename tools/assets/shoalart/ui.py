"""Buttons, bars, digits, piece marks and the other small pictures of the screens."""

import math

import cairo

from .common import (AQUA, CORAL, DEEP, FOAM, GRAPE, LEAF, NAVY, OUTLINE, SAND, SUN, TEAL, WHITE,
                     ellipse, fill_outline, gloss, hsv, mix, plain_text, rgba, rgrad, rounded_rect,
                     shade, star_path, surface, text_extent, text_row, title_text, vgrad)

PRESS_DEPTH = 5


# ---------------------------------------------------------------------------------------------
# Button faces


def _button_body(cr, shape, x, y, w, h, base, pressed):
    """A candy-like face: outline, lip underneath, gradient and gloss. Pressed faces sit lower,
    lose their lip and darken, so a press reads at a glance."""
    depth = 0 if pressed else PRESS_DEPTH
    top_y = y + (PRESS_DEPTH if pressed else 0)
    face = shade(base, 0.82) if pressed else base

    def path(yy, hh):
        cr.new_path()
        if shape == "circle":
            ellipse(cr, x + w / 2.0, yy + hh / 2.0, w / 2.0, hh / 2.0)
        else:
            rounded_rect(cr, x, yy, w, hh, min(h * 0.5, 30))

    # Soft shadow on the ground.
    path(y + PRESS_DEPTH + 2, h - PRESS_DEPTH)
    rgba(cr, DEEP, 0.35)
    cr.fill()
    if depth:
        path(top_y + depth, h - PRESS_DEPTH)
        fill_outline(cr, shade(base, 0.55), OUTLINE, 3.0)
    path(top_y, h - PRESS_DEPTH)
    g = vgrad(top_y, top_y + h - PRESS_DEPTH, [(0, shade(face, 1.35)), (0.5, face), (1, shade(face, 0.8))])
    fill_outline(cr, g, OUTLINE, 3.0)
    hh = h - PRESS_DEPTH
    gloss(cr, x + w * 0.14, top_y + hh * 0.08, w * 0.72, hh * 0.36, 0.32 if pressed else 0.5)
    return top_y, hh


def pill_button(w, h, text, base, pressed, size=None):
    s, cr = surface(w, h)
    top, hh = _button_body(cr, "pill", 4, 3, w - 8, h - 6, base, pressed)
    title_text(cr, text, w / 2.0, top + hh / 2.0 + 1, size or hh * 0.52, top=WHITE,
               bottom=shade(FOAM, 0.92), shadow=2.5, max_w=w - 50)
    return s


def round_button(d, base, icon, pressed, canvas=None, disabled=False):
    cw = canvas or d + 8
    s, cr = surface(cw, cw)
    x = (cw - d) / 2.0
    top, hh = _button_body(cr, "circle", x, x - 2, d, d + PRESS_DEPTH, base, pressed)
    cx, cy = cw / 2.0, top + hh / 2.0
    icon(cr, cx, cy, d * 0.5)
    if disabled:
        cr.new_path()
        cr.move_to(cx - d * 0.28, cy - d * 0.28)
        cr.line_to(cx + d * 0.28, cy + d * 0.28)
        rgba(cr, OUTLINE)
        cr.set_line_width(d * 0.14)
        cr.stroke_preserve()
        rgba(cr, (1.0, 0.3, 0.3))
        cr.set_line_width(d * 0.07)
        cr.stroke()
    return s


def icon_fill(cr, fill=WHITE, w=3.0):
    rgba(cr, OUTLINE)
    cr.set_line_width(w * 2)
    cr.stroke_preserve()
    rgba(cr, fill)
    cr.fill()


def icon_pause(cr, cx, cy, r):
    cr.new_path()
    rounded_rect(cr, cx - r * 0.42, cy - r * 0.45, r * 0.28, r * 0.9, 3)
    rounded_rect(cr, cx + r * 0.14, cy - r * 0.45, r * 0.28, r * 0.9, 3)
    icon_fill(cr)


def icon_play(cr, cx, cy, r):
    cr.new_path()
    cr.move_to(cx - r * 0.3, cy - r * 0.48)
    cr.line_to(cx + r * 0.5, cy)
    cr.line_to(cx - r * 0.3, cy + r * 0.48)
    cr.close_path()
    icon_fill(cr, w=r * 0.07)


def icon_replay(cr, cx, cy, r):
    cr.new_path()
    cr.arc(cx, cy, r * 0.42, math.radians(-60), math.radians(220))
    rgba(cr, OUTLINE)
    cr.set_line_width(r * 0.3)
    cr.stroke_preserve()
    rgba(cr, WHITE)
    cr.set_line_width(r * 0.15)
    cr.stroke()
    a = math.radians(-60)
    px, py = cx + r * 0.42 * math.cos(a), cy + r * 0.42 * math.sin(a)
    cr.new_path()
    cr.move_to(px + r * 0.25, py - r * 0.1)
    cr.line_to(px - r * 0.12, py - r * 0.3)
    cr.line_to(px - r * 0.05, py + r * 0.22)
    cr.close_path()
    icon_fill(cr, w=r * 0.06)


def icon_home(cr, cx, cy, r):
    cr.new_path()
    cr.move_to(cx, cy - r * 0.55)
    cr.line_to(cx + r * 0.55, cy - r * 0.02)
    cr.line_to(cx + r * 0.36, cy - r * 0.02)
    cr.line_to(cx + r * 0.36, cy + r * 0.48)
    cr.line_to(cx + r * 0.1, cy + r * 0.48)
    cr.line_to(cx + r * 0.1, cy + r * 0.18)
    cr.line_to(cx - r * 0.1, cy + r * 0.18)
    cr.line_to(cx - r * 0.1, cy + r * 0.48)
    cr.line_to(cx - r * 0.36, cy + r * 0.48)
    cr.line_to(cx - r * 0.36, cy - r * 0.02)
    cr.line_to(cx - r * 0.55, cy - r * 0.02)
    cr.close_path()
    icon_fill(cr, w=r * 0.06)


def icon_arrow(direction):
    def draw(cr, cx, cy, r):
        k = -1 if direction == "left" else 1
        cr.new_path()
        cr.move_to(cx + k * r * 0.5, cy)
        cr.line_to(cx + k * r * 0.02, cy - r * 0.45)
        cr.line_to(cx + k * r * 0.02, cy - r * 0.18)
        cr.line_to(cx - k * r * 0.45, cy - r * 0.18)
        cr.line_to(cx - k * r * 0.45, cy + r * 0.18)
        cr.line_to(cx + k * r * 0.02, cy + r * 0.18)
        cr.line_to(cx + k * r * 0.02, cy + r * 0.45)
        cr.close_path()
        icon_fill(cr, w=r * 0.06)
    return draw


def icon_close(cr, cx, cy, r):
    cr.new_path()
    for a in (45, 135):
        cr.save()
        cr.translate(cx, cy)
        cr.rotate(math.radians(a))
        rounded_rect(cr, -r * 0.52, -r * 0.12, r * 1.04, r * 0.24, r * 0.1)
        cr.restore()
    rgba(cr, OUTLINE)
    cr.set_line_width(r * 0.14)
    cr.stroke_preserve()
    rgba(cr, WHITE)
    cr.fill()


def icon_sound(cr, cx, cy, r):
    cr.new_path()
    cr.move_to(cx - r * 0.5, cy - r * 0.18)
    cr.line_to(cx - r * 0.25, cy - r * 0.18)
    cr.line_to(cx + r * 0.05, cy - r * 0.45)
    cr.line_to(cx + r * 0.05, cy + r * 0.45)
    cr.line_to(cx - r * 0.25, cy + r * 0.18)
    cr.line_to(cx - r * 0.5, cy + r * 0.18)
    cr.close_path()
    icon_fill(cr, w=r * 0.07)
    for k, rr in enumerate((0.28, 0.48)):
        cr.new_path()
        cr.arc(cx + r * 0.05, cy, r * rr + r * 0.05, -0.8, 0.8)
        rgba(cr, OUTLINE)
        cr.set_line_width(r * 0.2)
        cr.stroke_preserve()
        rgba(cr, WHITE)
        cr.set_line_width(r * 0.09)
        cr.stroke()


def icon_music(cr, cx, cy, r):
    cr.new_path()
    ellipse(cr, cx - r * 0.28, cy + r * 0.32, r * 0.18, r * 0.14)
    ellipse(cr, cx + r * 0.3, cy + r * 0.22, r * 0.18, r * 0.14)
    cr.move_to(cx - r * 0.14, cy + r * 0.32)
    cr.line_to(cx - r * 0.14, cy - r * 0.38)
    cr.line_to(cx + r * 0.44, cy - r * 0.5)
    cr.line_to(cx + r * 0.44, cy + r * 0.22)
    cr.line_to(cx + r * 0.36, cy + r * 0.22)
    cr.line_to(cx + r * 0.36, cy - r * 0.3)
    cr.line_to(cx - r * 0.06, cy - r * 0.2)
    cr.line_to(cx - r * 0.06, cy + r * 0.32)
    cr.close_path()
    icon_fill(cr, w=r * 0.07)


def icon_help(cr, cx, cy, r):
    title_text(cr, "?", cx, cy + 1, r * 1.15, shadow=0, stroke=r * 0.1)


def icon_trophy(cr, cx, cy, r):
    cr.new_path()
    cr.move_to(cx - r * 0.38, cy - r * 0.45)
    cr.line_to(cx + r * 0.38, cy - r * 0.45)
    cr.curve_to(cx + r * 0.38, cy, cx + r * 0.2, cy + r * 0.12, cx + r * 0.08, cy + r * 0.14)
    cr.line_to(cx + r * 0.08, cy + r * 0.3)
    cr.line_to(cx + r * 0.28, cy + r * 0.45)
    cr.line_to(cx - r * 0.28, cy + r * 0.45)
    cr.line_to(cx - r * 0.08, cy + r * 0.3)
    cr.line_to(cx - r * 0.08, cy + r * 0.14)
    cr.curve_to(cx - r * 0.2, cy + r * 0.12, cx - r * 0.38, cy, cx - r * 0.38, cy - r * 0.45)
    cr.close_path()
    icon_fill(cr, SUN, w=r * 0.07)
    for k in (-1, 1):
        cr.new_path()
        cr.arc(cx + k * r * 0.4, cy - r * 0.22, r * 0.16, 0, 2 * math.pi)
        rgba(cr, OUTLINE)
        cr.set_line_width(r * 0.16)
        cr.stroke_preserve()
        rgba(cr, SUN)
        cr.set_line_width(r * 0.07)
        cr.stroke()


def icon_star(cr, cx, cy, r):
    cr.new_path()
    star_path(cr, cx, cy + r * 0.04, r * 0.55, r * 0.24)
    icon_fill(cr, SUN, w=r * 0.07)


# ---------------------------------------------------------------------------------------------
# Piece overlays and marks


def selection_border():
    s, cr = surface(104, 77)
    for w, a in ((9, 0.25), (6, 0.5)):
        rounded_rect(cr, 4, 4, 96, 69, 16)
        rgba(cr, (1.0, 0.95, 0.5), a)
        cr.set_line_width(w)
        cr.stroke()
    rounded_rect(cr, 4, 4, 96, 69, 16)
    rgba(cr, OUTLINE)
    cr.set_line_width(4.5)
    cr.stroke()
    rounded_rect(cr, 4, 4, 96, 69, 16)
    rgba(cr, (1.0, 0.93, 0.35))
    cr.set_line_width(2.5)
    cr.stroke()
    for (x, y) in ((8, 8), (96, 8), (8, 69), (96, 69)):
        star_path(cr, x, y, 6, 2.2, 4, 0)
        rgba(cr, WHITE)
        cr.fill()
    return s


def key_cursor():
    """The keyboard's cursor on the board: four cyan corner brackets, square-cut, with no
    frame between them, so it never reads as the rounded golden selection marker."""
    s, cr = surface(104, 77)
    arm = 22
    corners = ((5, 5, 1, 1), (99, 5, -1, 1), (5, 72, 1, -1), (99, 72, -1, -1))
    for width, colour in ((8.0, OUTLINE), (4.0, (0.35, 0.95, 1.0))):
        for (x, y, dx, dy) in corners:
            cr.move_to(x + dx * arm, y)
            cr.line_to(x, y)
            cr.line_to(x, y + dy * arm * 0.8)
        rgba(cr, colour)
        cr.set_line_width(width)
        cr.set_line_cap(0)
        cr.set_line_join(0)
        cr.stroke()
    # A small diamond in the middle, seen through the fish's gaps.
    for (x, y) in ((52, 5), (52, 72), (5, 38.5), (99, 38.5)):
        cr.move_to(x, y - 4)
        cr.line_to(x + 4, y)
        cr.line_to(x, y + 4)
        cr.line_to(x - 4, y)
        cr.close_path()
        rgba(cr, WHITE)
        cr.fill()
    return s


def focus_ring():
    """The ring around the button that the keyboard or a gamepad has in focus: a white band
    with a cyan edge, drawn stretched over any button."""
    s, cr = surface(200, 120)
    for width, colour, alpha in ((12.0, (0.35, 0.95, 1.0), 0.35), (7.0, OUTLINE, 1.0),
                                 (4.0, WHITE, 1.0)):
        rounded_rect(cr, 7, 7, 186, 106, 26)
        rgba(cr, colour, alpha)
        cr.set_line_width(width)
        cr.stroke()
    return s


def net_overlay():
    s, cr = surface(104, 77)
    rounded_rect(cr, 6, 5, 92, 67, 14)
    cr.clip()
    rounded_rect(cr, 6, 5, 92, 67, 14)
    rgba(cr, (0.9, 0.95, 1.0), 0.1)
    cr.fill()

    # Wide meshes and thin ropes: the fish inside must stay easy to recognise.
    step = 19

    def ropes(width, color, alpha):
        cr.new_path()
        for k in range(-6, 12):
            x = k * step
            cr.move_to(x, 0)
            cr.line_to(x + 77, 77)
            cr.move_to(x + 77, 0)
            cr.line_to(x, 77)
        rgba(cr, color, alpha)
        cr.set_line_width(width)
        cr.stroke()

    ropes(3.8, OUTLINE, 0.85)
    ropes(1.9, (0.96, 0.88, 0.68), 1.0)
    # Knots where the ropes cross.
    for k in range(-6, 12):
        for j in range(-6, 12):
            x = (k * step + j * step + 77) / 2.0
            y = (77 + j * step - k * step) / 2.0
            if 0 <= x <= 104 and 0 <= y <= 77:
                ellipse(cr, x, y, 2.2, 2.2)
    rgba(cr, (0.75, 0.58, 0.38))
    cr.fill()
    cr.reset_clip()
    rounded_rect(cr, 6, 5, 92, 67, 14)
    rgba(cr, OUTLINE)
    cr.set_line_width(5)
    cr.stroke()
    rounded_rect(cr, 6, 5, 92, 67, 14)
    rgba(cr, (0.93, 0.82, 0.6))
    cr.set_line_width(2.6)
    cr.stroke()
    return s


def _arrow_glow(cr, cx, cy, length, horizontal):
    g = rgrad(cx, cy, 2, length * 0.55, [(0, (1, 1, 0.85), 0.8), (1, (1.0, 0.85, 0.3), 0.0)])
    cr.save()
    cr.translate(cx, cy)
    if horizontal:
        cr.scale(1.0, 0.45)
    else:
        cr.scale(0.45, 1.0)
    cr.translate(-cx, -cy)
    cr.set_source(g)
    ellipse(cr, cx, cy, length * 0.55, length * 0.55)
    cr.fill()
    cr.restore()


def double_arrow(w, h, horizontal):
    s, cr = surface(w, h)
    cx, cy = w / 2.0, h / 2.0
    length = (w if horizontal else h) - 6
    thick = (h if horizontal else w) - 8
    _arrow_glow(cr, cx, cy, length + 6, horizontal)
    cr.save()
    cr.translate(cx, cy)
    if not horizontal:
        cr.rotate(math.pi / 2)
    L, T = length / 2.0, thick / 2.0
    cr.new_path()
    cr.move_to(-L, 0)
    cr.line_to(-L + T * 1.3, -T)
    cr.line_to(-L + T * 1.3, -T * 0.38)
    cr.line_to(L - T * 1.3, -T * 0.38)
    cr.line_to(L - T * 1.3, -T)
    cr.line_to(L, 0)
    cr.line_to(L - T * 1.3, T)
    cr.line_to(L - T * 1.3, T * 0.38)
    cr.line_to(-L + T * 1.3, T * 0.38)
    cr.line_to(-L + T * 1.3, T)
    cr.close_path()
    g = cairo.LinearGradient(0, -T, 0, T)
    g.add_color_stop_rgb(0, 1.0, 1.0, 0.85)
    g.add_color_stop_rgb(0.5, 1.0, 0.85, 0.2)
    g.add_color_stop_rgb(1, 1.0, 0.55, 0.1)
    fill_outline(cr, g, OUTLINE, 3.0)
    cr.restore()
    return s


def skull_bomb():
    s, cr = surface(60, 60)
    cx, cy = 28, 33
    cr.set_source(rgrad(cx, cy, 10, 30, [(0, (1.0, 0.6, 0.2), 0.6), (1, (1.0, 0.4, 0.1), 0.0)]))
    cr.paint()
    # Fuse with a spark.
    cr.new_path()
    cr.move_to(cx + 12, cy - 14)
    cr.curve_to(cx + 18, cy - 22, cx + 24, cy - 20, cx + 25, cy - 25)
    rgba(cr, OUTLINE)
    cr.set_line_width(4.5)
    cr.stroke_preserve()
    rgba(cr, SAND)
    cr.set_line_width(2.2)
    cr.stroke()
    star_path(cr, cx + 26, cy - 27, 7, 2.5, 5)
    rgba(cr, (1.0, 0.9, 0.3))
    cr.fill_preserve()
    rgba(cr, (1.0, 0.4, 0.1))
    cr.set_line_width(1.2)
    cr.stroke()
    cr.save()
    cr.translate(cx + 10, cy - 13)
    cr.rotate(0.7)
    rounded_rect(cr, -5, -4, 10, 8, 2)
    fill_outline(cr, (0.35, 0.38, 0.45), OUTLINE, 2.2)
    cr.restore()
    ellipse(cr, cx, cy, 19, 19)
    cr.set_source(rgrad(cx - 6, cy - 7, 1, 22, [(0, (0.5, 0.52, 0.62)), (0.6, (0.2, 0.22, 0.3)), (1, (0.08, 0.08, 0.14))]))
    fill_outline(cr, cr.get_source(), OUTLINE, 2.6)
    # The skull face on the bomb.
    bone = (0.96, 0.94, 0.86)
    cr.new_path()
    cr.move_to(cx - 10, cy + 2)
    cr.curve_to(cx - 12, cy - 14, cx + 12, cy - 14, cx + 10, cy + 2)
    cr.line_to(cx + 6, cy + 6)
    cr.line_to(cx + 6, cy + 10)
    cr.line_to(cx - 6, cy + 10)
    cr.line_to(cx - 6, cy + 6)
    cr.close_path()
    fill_outline(cr, bone, OUTLINE, 1.6)
    for k in (-1, 1):
        ellipse(cr, cx + k * 4.5, cy - 2, 3.2, 3.6)
    rgba(cr, OUTLINE)
    cr.fill()
    cr.move_to(cx - 2, cy + 7)
    cr.line_to(cx - 2, cy + 10)
    cr.move_to(cx + 2, cy + 7)
    cr.line_to(cx + 2, cy + 10)
    cr.set_line_width(1.2)
    cr.stroke()
    ellipse(cr, cx - 9, cy - 10, 3.5, 2)
    rgba(cr, WHITE, 0.5)
    cr.fill()
    return s


PARTICLE_COLOURS = {
    "RED": (1.0, 0.3, 0.3), "GREEN": (0.35, 1.0, 0.4), "BLUE": (0.35, 0.6, 1.0),
    "YELLOW": (1.0, 0.92, 0.3), "ORANGE": (1.0, 0.6, 0.2), "PURPLE": (0.75, 0.4, 1.0),
}


def particle_dot(name):
    """A soft dot that fades to transparent black, so additive blending leaves no square edge."""
    c = PARTICLE_COLOURS[name]
    s, cr = surface(32, 32)
    cr.set_source(rgrad(16, 16, 0, 16, [(0, mix(c, WHITE, 0.7), 1.0), (0.25, c, 0.9), (0.6, c, 0.35),
                                         (1, c, 0.0)]))
    cr.paint()
    return s


# ---------------------------------------------------------------------------------------------
# Pads of the game screen


def bar(w, h, filled, kind):
    """Frames and fills of the score and time bars. Fill and frame share one size, so the fill
    sits exactly inside its frame from the lower-left corner."""
    s, cr = surface(w, h)
    r = h / 2.0
    if not filled:
        rounded_rect(cr, 1.5, 1.5, w - 3, h - 3, r - 1.5)
        cr.set_source(vgrad(0, h, [(0, (0.02, 0.07, 0.16)), (1, (0.08, 0.2, 0.33))]))
        fill_outline(cr, cr.get_source(), OUTLINE, 3.0)
        rounded_rect(cr, 4, 4, w - 8, h - 8, r - 4)
        rgba(cr, (0.3, 0.6, 0.8), 0.35)
        cr.set_line_width(1.2)
        cr.stroke()
        return s
    base = SUN if kind == "score" else (0.35, 0.9, 0.55)
    rounded_rect(cr, 5, 5, w - 10, h - 10, r - 5)
    path = cr.copy_path()
    cr.set_source(vgrad(5, h - 5, [(0, shade(base, 1.45)), (0.45, base), (1, shade(base, 0.7))]))
    cr.fill()
    cr.save()
    cr.append_path(path)
    cr.clip()
    # Diagonal bands make the fill read as moving liquid even when still.
    rgba(cr, WHITE, 0.16)
    x = -h
    while x < w:
        cr.move_to(x, h)
        cr.line_to(x + h, 0)
        cr.line_to(x + h + 9, 0)
        cr.line_to(x + 9, h)
        cr.close_path()
        x += 26
    cr.fill()
    gloss(cr, 8, 6, w - 16, (h - 10) * 0.4, 0.55)
    cr.restore()
    return s


def score_marker():
    s, cr = surface(47, 56)
    cx = 23.5
    cr.new_path()
    cr.move_to(cx - 9, 34)
    cr.line_to(cx, 53)
    cr.line_to(cx + 9, 34)
    cr.close_path()
    fill_outline(cr, SUN, OUTLINE, 2.6)
    ellipse(cr, cx, 22, 19, 19)
    cr.set_source(rgrad(cx - 5, 16, 1, 21, [(0, (1.0, 1.0, 0.85)), (0.5, SUN), (1, (0.95, 0.55, 0.1))]))
    fill_outline(cr, cr.get_source(), OUTLINE, 2.8)
    star_path(cr, cx, 23, 11, 4.6)
    rgba(cr, WHITE)
    cr.fill_preserve()
    rgba(cr, (0.85, 0.45, 0.05))
    cr.set_line_width(1.4)
    cr.stroke()
    return s


def score_board():
    s, cr = surface(236, 76)
    rounded_rect(cr, 3, 3, 230, 70, 22)
    cr.set_source(vgrad(0, 76, [(0, (0.03, 0.09, 0.2)), (1, (0.08, 0.2, 0.34))]))
    fill_outline(cr, cr.get_source(), OUTLINE, 3.5)
    rounded_rect(cr, 8, 8, 220, 60, 18)
    rgba(cr, AQUA, 0.35)
    cr.set_line_width(1.6)
    cr.stroke()
    gloss(cr, 14, 9, 208, 20, 0.12)
    return s


def top_bar():
    s, cr = surface(640, 108)
    # A plank of pale driftwood with rope ends, carrying the score and the level.
    rounded_rect(cr, 6, 10, 628, 88, 34)
    cr.set_source(vgrad(10, 98, [(0, (0.33, 0.72, 0.8)), (0.5, (0.15, 0.5, 0.64)), (1, (0.09, 0.33, 0.48))]))
    fill_outline(cr, cr.get_source(), OUTLINE, 4)
    rounded_rect(cr, 14, 16, 612, 76, 28)
    rgba(cr, WHITE, 0.25)
    cr.set_line_width(2)
    cr.stroke()
    gloss(cr, 30, 14, 580, 30, 0.22)
    return s


def level_title():
    s, cr = surface(130, 52)
    title_text(cr, "LEVEL", 65, 27, 38, top=WHITE, bottom=(0.75, 0.95, 1.0), shadow=2.5, max_w=122,
               context="status pad")
    return s


def digit(d):
    """One figure of the level number. The game sets the two figures of a number side by side,
    44 units apart, so each figure fills its picture's width: two of them read as one number."""
    w, h = 44, 56
    s, cr = surface(w, h)
    if d is not None:
        size, stroke = 54, 3.4
        gw = text_extent(cr, str(d), size)[0]
        # Wide enough to meet its neighbour's outline, never wider than the picture.
        target = min(w - 2 * stroke - 1, max(gw, 30))
        cr.save()
        cr.translate(w / 2.0, 0)
        cr.scale(target / gw, 1.0)
        title_text(cr, str(d), 0, 29, size, top=(1.0, 1.0, 0.8), bottom=(1.0, 0.72, 0.15), shadow=2.5,
                   stroke=stroke)
        cr.restore()
    return s


def praise(text, w, h, top, bottom, burst):
    s, cr = surface(w, h)
    cx, cy = w / 2.0, h / 2.0
    # A starburst behind the word, fading out well inside the picture's edges.
    cr.save()
    cr.translate(cx, cy)
    cr.scale(1.0, h / float(w) * 0.98)
    star_path(cr, 0, 0, w * 0.49, w * 0.36, 14, 0)
    cr.set_source(rgrad(0, 0, 4, w * 0.49, [(0, burst, 0.95), (0.7, burst, 0.6), (1, shade(burst, 0.8), 0.0)]))
    cr.fill()
    cr.restore()
    for i in range(6):
        a = i * math.pi / 3 + 0.3
        star_path(cr, cx + math.cos(a) * w * 0.42, cy + math.sin(a) * h * 0.38, 9, 3.5)
        rgba(cr, WHITE, 0.95)
        cr.fill()
    title_text(cr, text, cx, cy, h * 0.6, top=top, bottom=bottom, shadow=5, stroke=6,
               max_w=w - 40, glow=(WHITE, 0.35))
    return s


def no_more_moves():
    w, h = 600, 230
    s, cr = surface(w, h)
    rounded_rect(cr, 20, 30, w - 40, h - 60, 40)
    cr.set_source(vgrad(30, h - 30, [(0, (0.98, 0.5, 0.4)), (1, (0.8, 0.22, 0.3))]))
    fill_outline(cr, cr.get_source(), OUTLINE, 5)
    gloss(cr, 40, 36, w - 80, 50, 0.35)
    rivet_x, rivet_r = 30, 14
    for x in (rivet_x, w - rivet_x):
        ellipse(cr, x, h / 2.0, rivet_r, rivet_r)
        fill_outline(cr, SUN, OUTLINE, 3)
    # The words keep a clear margin from the rivets at both ends, outline and shadow included.
    clear = rivet_x + rivet_r + 26
    title_text(cr, "NO MORE MOVES", w / 2.0, h / 2.0 - 14, 66, top=WHITE, bottom=(1.0, 0.9, 0.75),
               shadow=4, max_w=w - 2 * clear)
    plain_text(cr, "shuffling the shoal...", w / 2.0, h / 2.0 + 44, 26, color=(1.0, 0.95, 0.85))
    return s


# ---------------------------------------------------------------------------------------------
# Level select


def level_tile(locked):
    w, h = 156, 172
    s, cr = surface(w, h)
    base = (0.2, 0.62, 0.8) if not locked else (0.42, 0.48, 0.56)
    rounded_rect(cr, 5, 5, w - 10, h - 14, 26)
    rgba(cr, DEEP, 0.35)
    cr.fill()
    rounded_rect(cr, 3, 2, w - 6, h - 12, 26)
    cr.set_source(vgrad(2, h - 10, [(0, shade(base, 1.35)), (0.55, base), (1, shade(base, 0.7))]))
    fill_outline(cr, cr.get_source(), OUTLINE, 3.5)
    gloss(cr, 14, 6, w - 28, 36, 0.4)
    # The bubble window in the upper part.
    ellipse(cr, w / 2.0, 62, 44, 40)
    cr.set_source(rgrad(w / 2.0 - 10, 50, 4, 46, [(0, shade(base, 1.6)), (1, shade(base, 0.75))]))
    fill_outline(cr, cr.get_source(), OUTLINE, 3)
    if not locked:
        # A little fish swims in the window of every open level.
        from .fish import draw_fish_on
        cr.save()
        cr.translate(w / 2.0 - 36, 62 - 27)
        cr.scale(0.7, 0.7)
        draw_fish_on(cr, "damsel-", 1)
        cr.restore()
        # Sockets for the three skulls of the rating (node places are from the bottom, y up).
        for (x, y, r) in ((30, 48, 17), (78, 38, 20), (125, 48, 17)):
            ellipse(cr, x, h - y, r, r)
            rgba(cr, DEEP, 0.45)
            cr.fill_preserve()
            rgba(cr, OUTLINE, 0.6)
            cr.set_line_width(2)
            cr.stroke()
    else:
        cx, cy = w / 2.0, 66
        cr.new_path()
        cr.arc(cx, cy - 8, 16, math.pi, 2 * math.pi)
        rgba(cr, OUTLINE)
        cr.set_line_width(11)
        cr.stroke_preserve()
        rgba(cr, (0.8, 0.82, 0.88))
        cr.set_line_width(5.5)
        cr.stroke()
        rounded_rect(cr, cx - 24, cy - 8, 48, 38, 8)
        cr.set_source(vgrad(cy - 8, cy + 30, [(0, (1.0, 0.85, 0.35)), (1, (0.85, 0.55, 0.1))]))
        fill_outline(cr, cr.get_source(), OUTLINE, 3)
        ellipse(cr, cx, cy + 7, 5, 5)
        rgba(cr, OUTLINE)
        cr.fill()
        cr.rectangle(cx - 2, cy + 9, 4, 10)
        cr.fill()
        title_text(cr, "LOCKED", w / 2.0, h - 40, 26, top=(0.9, 0.92, 0.95), bottom=(0.7, 0.74, 0.8),
                   shadow=2, max_w=w - 20)
    return s


def rating_skull(d, tilt):
    s, cr = surface(d, d)
    cx, cy = d / 2.0, d / 2.0
    cr.translate(cx, cy)
    cr.rotate(tilt)
    k = d / 50.0
    gold = (1.0, 0.8, 0.25)
    cr.new_path()
    cr.move_to(-17 * k, 3 * k)
    cr.curve_to(-21 * k, -22 * k, 21 * k, -22 * k, 17 * k, 3 * k)
    cr.line_to(10 * k, 8 * k)
    cr.line_to(10 * k, 17 * k)
    cr.line_to(-10 * k, 17 * k)
    cr.line_to(-10 * k, 8 * k)
    cr.close_path()
    cr.set_source(rgrad(-5 * k, -9 * k, 1, 24 * k, [(0, (1.0, 1.0, 0.8)), (0.5, gold), (1, (0.85, 0.5, 0.08))]))
    fill_outline(cr, cr.get_source(), OUTLINE, 2.6 * k + 0.4)
    for sx in (-1, 1):
        ellipse(cr, sx * 7 * k, -2 * k, 5 * k, 5.6 * k)
    rgba(cr, OUTLINE)
    cr.fill()
    cr.move_to(0, 4 * k)
    cr.line_to(-2.5 * k, 8 * k)
    cr.line_to(2.5 * k, 8 * k)
    cr.close_path()
    cr.fill()
    for i in (-1, 1):
        cr.move_to(i * 3.5 * k, 11 * k)
        cr.line_to(i * 3.5 * k, 17 * k)
    cr.set_line_width(1.8 * k)
    cr.stroke()
    ellipse(cr, -7 * k, -12 * k, 4 * k, 2.2 * k)
    rgba(cr, WHITE, 0.7)
    cr.fill()
    return s


def page_dot(current):
    d = 28 if current else 22
    s, cr = surface(d, d)
    ellipse(cr, d / 2.0, d / 2.0, d / 2.0 - 2, d / 2.0 - 2)
    if current:
        cr.set_source(rgrad(d * 0.4, d * 0.35, 1, d * 0.5, [(0, WHITE), (0.5, SUN), (1, (0.9, 0.55, 0.1))]))
        fill_outline(cr, cr.get_source(), OUTLINE, 2.6)
    else:
        rgba(cr, (0.6, 0.8, 0.9), 0.55)
        cr.fill_preserve()
        rgba(cr, OUTLINE, 0.8)
        cr.set_line_width(2)
        cr.stroke()
    return s


def options_plate():
    w, h = 230, 236
    s, cr = surface(w, h)
    rounded_rect(cr, 4, 4, w - 4, h - 4, 30)
    cr.set_source(vgrad(4, h, [(0, (0.2, 0.55, 0.68)), (1, (0.07, 0.25, 0.4))]))
    fill_outline(cr, cr.get_source(), OUTLINE, 4)
    rounded_rect(cr, 12, 12, w - 20, h - 20, 24)
    rgba(cr, WHITE, 0.22)
    cr.set_line_width(2)
    cr.stroke()
    title_text(cr, "OPTIONS", w / 2.0 + 2, 50, 34, top=WHITE, bottom=(0.8, 0.95, 1.0), max_w=180)
    # A wave under the title and a few bubbles fill the plate above the buttons.
    cr.new_path()
    x = 30
    cr.move_to(x, 86)
    while x < w - 30:
        cr.curve_to(x + 8, 80, x + 16, 92, x + 24, 86)
        x += 24
    rgba(cr, AQUA, 0.6)
    cr.set_line_width(3)
    cr.stroke()
    from .common import bubble
    for bx, by, br in ((50, 112, 6), (70, 124, 4), (170, 108, 7), (190, 126, 4), (118, 118, 5)):
        bubble(cr, bx, by, br, 0.8)
    # Captions over the three buttons, whose centres sit 70 units above the plate's bottom.
    text_row(cr, [(t, x - (522.5 - w / 2.0)) for x, t in ((453.5, "SOUND"), (518.5, "MUSIC"), (584.5, "HELP"))],
             h - 88, 17, 0.49, title=False, max_w=62, color=(0.85, 0.95, 1.0))
    return s
