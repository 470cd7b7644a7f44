#!/usr/bin/python3
"""Draws the desktop icon (a fish in a bubble) as SVG and as a 256-pixel PNG, and the page's
icons into web/: 192 and 512 pixels, a maskable 512 (the bubble on the sea, inside the middle
80 % that every mask keeps), the 180-pixel touch icon and the 32-pixel favicon.

Run it again after changing the drawing: ./make_icon.py (needs python3-cairo).
"""
import math
import cairo


def draw(ctx, size):
    s = size / 256.0
    ctx.scale(s, s)
    # Water bubble.
    grad = cairo.LinearGradient(0, 0, 0, 256)
    grad.add_color_stop_rgb(0, 0.27, 0.72, 0.93)
    grad.add_color_stop_rgb(1, 0.05, 0.30, 0.62)
    ctx.arc(128, 128, 120, 0, 2 * math.pi)
    ctx.set_source(grad)
    ctx.fill_preserve()
    ctx.set_line_width(8)
    ctx.set_source_rgb(0.02, 0.18, 0.40)
    ctx.stroke()
    # Tail.
    ctx.move_to(176, 128)
    ctx.line_to(222, 92)
    ctx.line_to(214, 128)
    ctx.line_to(222, 164)
    ctx.close_path()
    ctx.set_source_rgb(0.95, 0.45, 0.12)
    ctx.fill()
    # Body.
    ctx.save()
    ctx.translate(118, 128)
    ctx.scale(1.0, 0.62)
    ctx.arc(0, 0, 72, 0, 2 * math.pi)
    ctx.restore()
    body = cairo.LinearGradient(0, 84, 0, 172)
    body.add_color_stop_rgb(0, 1.0, 0.72, 0.22)
    body.add_color_stop_rgb(1, 0.93, 0.36, 0.08)
    ctx.set_source(body)
    ctx.fill()
    # Stripe, eye and a bubble.
    ctx.set_source_rgb(1, 1, 1)
    ctx.rectangle(112, 88, 14, 80)
    ctx.fill()
    ctx.arc(76, 118, 12, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_source_rgb(0.05, 0.05, 0.1)
    ctx.arc(73, 118, 6, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.set_line_width(5)
    ctx.arc(60, 62, 12, 0, 2 * math.pi)
    ctx.stroke()
    ctx.arc(84, 38, 7, 0, 2 * math.pi)
    ctx.stroke()


svg = cairo.SVGSurface("shoal.svg", 256, 256)
draw(cairo.Context(svg), 256)
svg.finish()

png = cairo.ImageSurface(cairo.FORMAT_ARGB32, 256, 256)
draw(cairo.Context(png), 256)
png.write_to_png("shoal-256.png")


def web_icon(name, size, maskable=False):
    png = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    ctx = cairo.Context(png)
    if maskable:
        ctx.set_source_rgb(0.04, 0.25, 0.52)
        ctx.paint()
        ctx.translate(size * 0.1, size * 0.1)
        draw(ctx, size * 0.8)
    else:
        draw(ctx, size)
    png.write_to_png("web/" + name)


web_icon("icon-192.png", 192)
web_icon("icon-512.png", 512)
web_icon("icon-maskable-512.png", 512, maskable=True)
# A touch icon's corners are rounded by the phone, on the page's own background.
web_icon("apple-touch-icon.png", 180, maskable=True)
web_icon("favicon-32.png", 32)
