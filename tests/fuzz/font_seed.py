#!/usr/bin/env python3
"""Writes the font fuzzer's seed: a TrueType font of a few hundred bytes with every structure
the rasteriser reads (a format-4 and a format-12 character map, simple and composite glyphs,
advances, a kerning pair table and both kinds of pair-adjustment lookup), so that each mutation
is quick to try. Usage: font_seed.py OUT.ttf"""
import struct
import sys


def u16(*v):
    return struct.pack(">%dH" % len(v), *v)


def s16(*v):
    return struct.pack(">%dh" % len(v), *v)


def u32(*v):
    return struct.pack(">%dI" % len(v), *v)


EM = 1000
# Glyphs: 0 .notdef (a box), 1 'A' (a triangle), 2 'V' (a composite of 'A' turned over), 3 space.
# Points are on the curve (flag 1), with x and y as whole words.
box = s16(1, 0, 0, 500, 700) + u16(3) + u16(0) + bytes([1] * 4) + s16(0, 500, 0, -500) + s16(0, 0, 700, 0)
triangle = s16(1, 0, 0, 600, 700) + u16(2) + u16(0) + bytes([1, 1, 1]) + s16(0, 300, 300) + s16(0, 700, -700)
composite = s16(-1, 0, 0, 600, 700) + u16(0x0002 | 0x0001 | 0x0008, 1) + s16(0, 700) + s16(-16384)
glyphs = [box, triangle, composite, b""]
glyphs = [g + b"\0" * (len(g) % 2) for g in glyphs]
glyf = b"".join(glyphs)
offsets = [0]
for g in glyphs:
    offsets.append(offsets[-1] + len(g))
loca = u16(*[o // 2 for o in offsets])

head = u32(0x00010000, 0x00010000, 0, 0x5F0F3CF5) + u16(0, EM) + b"\0" * 16 + s16(0, -200, 600, 800) + u16(0, 8) + s16(2, 0, 0)
hhea = u32(0x00010000) + s16(800, -200, 0) + u16(600) + s16(0, 0, 600, 1, 0, 0) + b"\0" * 8 + s16(0) + u16(3)
maxp = u32(0x00005000) + u16(len(glyphs))
hmtx = u16(500) + s16(0) + u16(600) + s16(0) + u16(600) + s16(0) + s16(0)

# Format 4: ' ' -> 3, 'A' -> 1, 'V' -> 2 (through the glyph-id array), and the closing segment.
seg_end = [0x20, 0x41, 0x56, 0xFFFF]
seg_start = [0x20, 0x41, 0x56, 0xFFFF]
delta = [3 - 0x20, 1 - 0x41, 0, 1]
range_offset = [0, 0, 4, 0]  # from its own place to the glyph-id array after the last one
segs = len(seg_end)
sr = 2 * 2 ** (segs.bit_length() - 1)
fmt4_body = u16(*seg_end) + u16(0) + u16(*seg_start) + s16(*delta) + u16(*range_offset) + u16(2)
fmt4 = u16(4, 14 + len(fmt4_body), 0, segs * 2, sr, (sr // 2).bit_length() - 1, segs * 2 - sr) + fmt4_body
fmt12 = u16(12, 0) + u32(16 + 12 * 2, 0, 2) + u32(0x41, 0x41, 1) + u32(0x1F41F, 0x1F41F, 2)
cmap = u16(0, 2) + u16(3, 1) + u32(20) + u16(3, 10) + u32(20 + len(fmt4)) + fmt4 + fmt12

kern = u16(0, 1) + u16(0, 6 + 8 + 6, 0x0001) + u16(1, 6, 0, 0) + u16(1, 2) + s16(-80)

# GPOS: one pair-adjustment lookup with a format-1 subtable (pair sets) and a format-2 one
# (classes), each covering 'A'.
coverage = u16(1, 1, 1)
pairset = u16(1) + u16(2) + s16(-60)
fmt1 = u16(1, 12, 4, 0, 1, 12 + len(coverage)) + coverage + pairset
classdef = u16(1, 1, 2, 1, 1)
fmt2_len = 16 + 2 * 2 * 2
fmt2 = u16(2, fmt2_len, 4, 0, fmt2_len + len(coverage), fmt2_len + len(coverage), 2, 2) + s16(0, 0, 0, -40) + coverage + classdef
lookup = u16(2, 0, 2, 10, 10 + len(fmt1)) + fmt1 + fmt2
lookup_list = u16(1, 4) + lookup
gpos = u32(0x00010000) + u16(10, 10, 10) + lookup_list

tables = {b"GPOS": gpos, b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea,
          b"hmtx": hmtx, b"kern": kern, b"loca": loca, b"maxp": maxp}
count = len(tables)
es = count.bit_length() - 1
out = u32(0x00010000) + u16(count, 16 * 2 ** es, es, 16 * count - 16 * 2 ** es)
offset = 12 + 16 * count
body = b""
for tag in sorted(tables):
    data = tables[tag]
    out += tag + u32(0, offset + len(body), len(data))
    body += data + b"\0" * (-len(data) % 4)
with open(sys.argv[1], "wb") as f:
    f.write(out + body)
