#!/usr/bin/python3
"""Renders every picture of a generated pack onto one PNG, for review at a glance.

    /usr/bin/python3 tools/assets/contact_sheet.py <pack dir> <out.png> [--width 2400] [--filter TEXT]

Pictures are shown on a checkerboard (so transparency reads), each under its file name, scaled
to fit a cell but never enlarged; full-screen pictures get wide cells of their own rows.
"""

import argparse
import io
import math
import os
import sys

import cairo


def load(path):
    if path.endswith(".png"):
        return cairo.ImageSurface.create_from_png(path)
    from PIL import Image
    img = Image.open(path).convert("RGBA")
    buf = io.BytesIO()
    img.save(buf, "PNG")
    buf.seek(0)
    return cairo.ImageSurface.create_from_png(buf)


def checker(cr, x, y, w, h, size=8):
    cr.save()
    cr.rectangle(x, y, w, h)
    cr.clip()
    cr.set_source_rgb(0.78, 0.8, 0.83)
    cr.paint()
    cr.set_source_rgb(0.62, 0.65, 0.7)
    for j in range(int(h // size) + 1):
        for i in range(int(w // size) + 1):
            if (i + j) % 2 == 0:
                cr.rectangle(x + i * size, y + j * size, size, size)
    cr.fill()
    cr.restore()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("pack")
    ap.add_argument("out")
    ap.add_argument("--width", type=int, default=2400)
    ap.add_argument("--filter", default="")
    a = ap.parse_args()

    names = sorted(n for n in os.listdir(a.pack)
                   if n.endswith((".png", ".jpg")) and a.filter.lower() in n.lower())
    big = [n for n in names if load(os.path.join(a.pack, n)).get_height() >= 600]
    small = [n for n in names if n not in big]

    label_h = 18
    small_cell = 150
    big_cell_w, big_cell_h = 320, 568
    cols_small = max(1, a.width // small_cell)
    cols_big = max(1, a.width // big_cell_w)
    rows_small = math.ceil(len(small) / cols_small)
    rows_big = math.ceil(len(big) / cols_big)
    height = rows_small * (small_cell + label_h) + rows_big * (big_cell_h + label_h) + 20

    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, a.width, height)
    cr = cairo.Context(surf)
    cr.set_source_rgb(0.15, 0.17, 0.2)
    cr.paint()
    cr.select_font_face("DejaVu Sans Condensed", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(11)

    def place(n, x, y, cw, ch):
        img = load(os.path.join(a.pack, n))
        iw, ih = img.get_width(), img.get_height()
        checker(cr, x + 2, y + 2, cw - 4, ch - 4)
        k = min(1.0, (cw - 8) / iw, (ch - 8) / ih)
        cr.save()
        cr.translate(x + (cw - iw * k) / 2, y + (ch - ih * k) / 2)
        cr.scale(k, k)
        cr.set_source_surface(img, 0, 0)
        cr.get_source().set_filter(cairo.FILTER_GOOD)
        cr.paint()
        cr.restore()
        cr.set_source_rgb(0.9, 0.92, 0.95)
        label = "%s %dx%d" % (n, iw, ih)
        while cr.text_extents(label).width > cw - 4 and len(label) > 4:
            label = label[:-2]
        cr.move_to(x + 3, y + ch + 13)
        cr.show_text(label)

    y = 10
    for i, n in enumerate(small):
        place(n, (i % cols_small) * small_cell, y + (i // cols_small) * (small_cell + label_h), small_cell, small_cell)
    y += rows_small * (small_cell + label_h)
    for i, n in enumerate(big):
        place(n, (i % cols_big) * big_cell_w, y + (i // cols_big) * (big_cell_h + label_h), big_cell_w, big_cell_h)
    surf.write_to_png(a.out)
    print("%d pictures -> %s" % (len(names), a.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
