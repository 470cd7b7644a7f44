"""Drawing helpers shared by every picture of the pack: colours, shapes, text, surfaces.

All pictures are drawn with cairo at their final pixel size. Nothing here reads the clock or
an unseeded random source, so the same sources give the same bytes on every run.
"""

import colorsys
import math
import random

import cairo

from . import i18n

FONT_FAMILY = "DejaVu Sans Condensed"

# The sea palette every screen draws from.
NAVY = (0.05, 0.16, 0.30)
DEEP = (0.03, 0.10, 0.22)
OUTLINE = (0.06, 0.13, 0.25)
TEAL = (0.10, 0.55, 0.62)
AQUA = (0.36, 0.84, 0.88)
FOAM = (0.93, 0.98, 1.00)
SAND = (0.96, 0.84, 0.60)
CORAL = (1.00, 0.47, 0.36)
SUN = (1.00, 0.82, 0.25)
LEAF = (0.30, 0.78, 0.42)
GRAPE = (0.58, 0.38, 0.86)
WHITE = (1.0, 1.0, 1.0)


def rng(name):
    """A random source seeded by a picture's name, so each picture is stable on its own."""
    seed = 0
    for ch in name.encode("utf-8"):
        seed = (seed * 131 + ch) % 2147483647
    return random.Random(seed)


def hsv(h, s, v):
    return colorsys.hsv_to_rgb(h % 1.0, max(0.0, min(1.0, s)), max(0.0, min(1.0, v)))


def shade(c, f):
    """Darker for f < 1, lighter (toward white) for f > 1."""
    if f <= 1.0:
        return tuple(x * f for x in c)
    t = f - 1.0
    return tuple(x + (1.0 - x) * t for x in c)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    cr = cairo.Context(s)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    return s, cr


def rgba(cr, c, a=1.0):
    cr.set_source_rgba(c[0], c[1], c[2], a)


def rounded_rect(cr, x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def ellipse(cr, cx, cy, rx, ry):
    cr.save()
    cr.translate(cx, cy)
    cr.scale(max(rx, 0.01), max(ry, 0.01))
    cr.new_sub_path()
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()


def vgrad(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for off, c, *a in stops:
        g.add_color_stop_rgba(off, c[0], c[1], c[2], a[0] if a else 1.0)
    return g


def rgrad(cx, cy, r0, r1, stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r1)
    for off, c, *a in stops:
        g.add_color_stop_rgba(off, c[0], c[1], c[2], a[0] if a else 1.0)
    return g


def fill_outline(cr, fill, outline=OUTLINE, width=3.0, preserve=False):
    """Fills the current path (a colour or a pattern), then strokes it with the outline."""
    if isinstance(fill, cairo.Pattern):
        cr.set_source(fill)
    else:
        rgba(cr, fill)
    cr.fill_preserve()
    rgba(cr, outline)
    cr.set_line_width(width)
    if preserve:
        cr.stroke_preserve()
    else:
        cr.stroke()


def gloss(cr, x, y, w, h, alpha=0.45):
    """The soft highlight across the top of a rounded shape."""
    cr.save()
    g = vgrad(y, y + h, [(0, WHITE, alpha), (1, WHITE, 0.0)])
    rounded_rect(cr, x, y, w, h, h / 2.0)
    cr.set_source(g)
    cr.fill()
    cr.restore()


def font(cr, size, bold=True):
    cr.select_font_face(FONT_FAMILY, cairo.FONT_SLANT_NORMAL,
                        cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(size)
    fo = cairo.FontOptions()
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    fo.set_hint_style(cairo.HINT_STYLE_NONE)
    fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
    cr.set_font_options(fo)


# ---------------------------------------------------------------------------------------------
# Text layer: where a picture carries lettering. The asset tests lay it over the buttons that
# stand on the picture in the game, so words hidden under a button are caught at build time.

_text_layers = None   # picture surface -> its layer's context, while layers are recorded


def record_text_layers(on):
    """While on, the lettering drawn onto any surface is also drawn, in white, onto a layer of
    that surface's size; text_layer() hands it out."""
    global _text_layers
    _text_layers = {} if on else None


def text_layer(picture):
    """The text layer of a picture drawn while recording: its lettering's pixels, nothing else."""
    ctx = _text_layers.get(picture) if _text_layers is not None else None
    if ctx is None:
        return cairo.ImageSurface(cairo.FORMAT_ARGB32, picture.get_width(), picture.get_height())
    return ctx.get_target()


def _mark_text(cr, stroke=0.0):
    """Copies the current path (a text outline) onto the text layer, in the picture's pixels."""
    if _text_layers is None:
        return
    target = cr.get_target()
    layer = _text_layers.get(target)
    if layer is None:
        layer = cairo.Context(cairo.ImageSurface(cairo.FORMAT_ARGB32, target.get_width(), target.get_height()))
        _text_layers[target] = layer
    cr.save()
    # Outline widths are in user units; take them to pixels with the path.
    width = math.hypot(*cr.user_to_device_distance(stroke, 0)) if stroke else 0.0
    cr.identity_matrix()
    path = cr.copy_path()
    cr.restore()
    layer.new_path()
    layer.append_path(path)
    layer.set_source_rgba(1, 1, 1, 1)
    if width:
        layer.set_line_width(width)
        layer.set_line_join(cairo.LINE_JOIN_ROUND)
        layer.stroke_preserve()
    layer.fill()


def text_extent(cr, text, size, bold=True):
    font(cr, size, bold)
    e = cr.text_extents(text)
    return e.width, e.height, e.x_bearing, e.y_bearing, e.x_advance


def fit_size(cr, text, size, max_w, bold=True):
    """The largest size up to `size` at which the text fits into max_w."""
    w = text_extent(cr, text, size, bold)[0]
    if w > max_w:
        size = size * max_w / w
    return size


def text_path(cr, text, cx, cy, size, bold=True, anchor="center"):
    """Adds the text's outline to the path, centred (or left-aligned) on (cx, cy)."""
    w, h, xb, yb, _ = text_extent(cr, text, size, bold)
    if anchor == "center":
        x = cx - w / 2.0 - xb
    elif anchor == "left":
        x = cx - xb
    else:
        x = cx - w - xb
    y = cy - h / 2.0 - yb
    cr.move_to(x, y)
    cr.text_path(text)
    return w, h


def title_text(cr, text, cx, cy, size, top=WHITE, bottom=None, outline=OUTLINE, stroke=None,
               shadow=3.0, anchor="center", max_w=None, glow=None, context=None):
    """Game-style lettering: a dark outline, a vertical gradient fill and a drop shadow. A
    context tells the translators apart the uses of one English word."""
    msgid, text, asked = text, i18n.tr(text, context), size
    if max_w:
        size = fit_size(cr, text, size, max_w)
    if stroke is None:
        stroke = max(2.0, size * 0.14)
    _note_line("title", msgid, text, cx, cy, asked, size, True, anchor,
               pad=stroke * (3.2 / 2 if glow else 1), drop=shadow or 0, context=context, room=max_w)
    bottom = bottom or top
    cr.save()
    if glow:
        cr.new_path()
        text_path(cr, text, cx, cy, size, anchor=anchor)
        rgba(cr, glow[0], glow[1])
        cr.set_line_width(stroke * 3.2)
        cr.stroke()
    if shadow:
        cr.new_path()
        text_path(cr, text, cx, cy + shadow, size, anchor=anchor)
        rgba(cr, outline, 0.55)
        cr.set_line_width(stroke * 2)
        cr.stroke_preserve()
        cr.fill()
    cr.new_path()
    w, h = text_path(cr, text, cx, cy, size, anchor=anchor)
    _mark_text(cr, stroke * 2)
    rgba(cr, outline)
    cr.set_line_width(stroke * 2)
    cr.stroke_preserve()
    cr.set_source(vgrad(cy - h / 2.0, cy + h / 2.0, [(0, top), (1, bottom)]))
    cr.fill()
    cr.restore()
    cr.new_path()
    return size


def plain_text(cr, text, cx, cy, size, color=NAVY, anchor="center", bold=True, max_w=None, context=None):
    msgid, text, asked = text, i18n.tr(text, context), size
    if max_w:
        size = fit_size(cr, text, size, max_w, bold)
    _note_line("plain", msgid, text, cx, cy, asked, size, bold, anchor, context=context, room=max_w)
    cr.new_path()
    text_path(cr, text, cx, cy, size, bold, anchor)
    _mark_text(cr)
    rgba(cr, color)
    cr.fill()
    return size


def text_row(cr, items, cy, size, gap_em, title=True, max_w=None, **style):
    """Words side by side on one line, each centred on its x: [(text, cx)], drawn as titles
    (title_text) or plain words, in one size for all, the largest up to `size` at which each
    fits max_w and neighbours keep gap_em of that size between their ink. Two captions set
    closer than that read as one phrase ("CONTINUE AGAIN"), and a caption shrunk alone looks
    less important than the ones beside it."""
    # A title's outline grows its ink by 0.14 of the size on each side.
    pad = 0.14 if title else 0.0
    widths = [text_extent(cr, i18n.tr(t, style.get("context")), size, style.get("bold", True))[0]
              for t, _ in items]
    scale = 1.0
    if max_w:
        scale = min([scale] + [max_w / w for w in widths if w > max_w])
    for (_, xa), (_, xb), wa, wb in zip(items, items[1:], widths, widths[1:]):
        need = (wa + wb) / 2.0 + (2 * pad + gap_em) * size
        if need > abs(xb - xa):
            scale = min(scale, abs(xb - xa) / need)
    draw = title_text if title else plain_text
    for text, cx in items:
        draw(cr, text, cx, cy, size * scale, max_w=max_w, **style)
    return size * scale


def wrap_lines(cr, text, size, max_w, bold=False):
    # Only plain spaces break a line: a no-break space keeps "20 %" or "word !" together.
    words = [w for w in text.split(" ") if w]
    lines, cur = [], ""
    for w in words:
        cand = (cur + " " + w).strip()
        if text_extent(cr, cand, size, bold)[4] > max_w and cur:
            lines.append(cur)
            cur = w
        else:
            cur = cand
    if cur:
        lines.append(cur)
    return lines


def paragraph(cr, text, x, y, size, max_w, color=NAVY, bold=False, leading=1.25, align="left"):
    """Draws wrapped text with its first baseline near y; returns the y below the last line."""
    msgid, text = text, i18n.tr(text)
    font(cr, size, bold)
    rgba(cr, color)
    ink = None
    for line in wrap_lines(cr, text, size, max_w, bold):
        w, h, xb, yb, adv = text_extent(cr, line, size, bold)
        font(cr, size, bold)
        px = x + (max_w - adv) / 2.0 if align == "center" else x
        if _text_layers is not None:
            cr.new_path()
            cr.move_to(px, y + size * 0.8)
            cr.text_path(line)
            _mark_text(cr)
        cr.new_path()
        cr.move_to(px, y + size * 0.8)
        cr.show_text(line)
        box = (px + xb, y + size * 0.8 + yb, px + xb + w, y + size * 0.8 + yb + h)
        ink = box if ink is None else (min(ink[0], box[0]), min(ink[1], box[1]),
                                       max(ink[2], box[2]), max(ink[3], box[3]))
        y += size * leading
    cr.new_path()
    if ink:
        i18n.note("paragraph", msgid, text, ink, size, size, group=(x, max_w), room=max_w)
    return y


def _note_line(kind, msgid, text, cx, cy, asked, size, bold, anchor, pad=0.0, drop=0.0, context=None,
               room=None):
    # The same placement as text_path, so the noted box is where the ink goes; pad and drop
    # widen it by the outline and the shadow.
    cr = cairo.Context(cairo.ImageSurface(cairo.FORMAT_A8, 1, 1))
    w, h, xb, yb, _ = text_extent(cr, text, size, bold)
    x = cx - w / 2.0 - xb if anchor == "center" else (cx - xb if anchor == "left" else cx - w - xb)
    y = cy - h / 2.0 - yb
    box = (x + xb - pad, y + yb - pad, x + xb + w + pad, y + yb + h + pad + drop)
    i18n.note(kind, msgid, text, box, asked, size, context=context, room=room)


def star_path(cr, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    cr.new_sub_path()
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        if i == 0:
            cr.move_to(cx + r * math.cos(a), cy + r * math.sin(a))
        else:
            cr.line_to(cx + r * math.cos(a), cy + r * math.sin(a))
    cr.close_path()


def bubble(cr, cx, cy, r, alpha=0.6):
    ellipse(cr, cx, cy, r, r)
    cr.set_source(rgrad(cx, cy, 0, r, [(0, WHITE, 0.05 * alpha), (0.75, AQUA, 0.25 * alpha),
                                        (1, WHITE, 0.8 * alpha)]))
    cr.fill()
    ellipse(cr, cx - r * 0.35, cy - r * 0.35, r * 0.25, r * 0.18)
    rgba(cr, WHITE, 0.9 * alpha)
    cr.fill()


def paste(cr, surf, x, y, scale=1.0, alpha=1.0):
    cr.save()
    cr.translate(x, y)
    cr.scale(scale, scale)
    cr.set_source_surface(surf, 0, 0)
    cr.get_source().set_filter(cairo.FILTER_GOOD)
    cr.paint_with_alpha(alpha)
    cr.restore()


def drop_shadow(cr, path_fn, dx=0, dy=5, alpha=0.35):
    """Paints a flat dark copy of a path below the real one."""
    cr.save()
    cr.translate(dx, dy)
    path_fn(cr)
    rgba(cr, DEEP, alpha)
    cr.fill()
    cr.restore()
