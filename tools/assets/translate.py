#!/usr/bin/python3
"""The pictures with words in them, drawn once per language of po/.

    translate.py --out build/assets/lang [--po-dir po]      # one folder of pictures per language
    translate.py --write-pot po/shoal.pot                     # the template, after changing words
    translate.py --check [--po-dir po] [--font F ...]         # every translation fits its place

A language folder holds only the pictures whose words that language translates; the game takes
any other picture from the English pack. The template is extracted by drawing the pack and
noting every text the drawing code asks for, so words kept in tables are found as well as
literal ones.
"""

import argparse
import glob
import os
import re
import shutil
import struct
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import generate  # noqa: E402
from shoalart import i18n  # noqa: E402
from shoalart.screens import CARD, H, W  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_PO_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "po"))
FONTS = ["/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
         "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"]


def place(fx, fy, size):
    """A round button's face: the game places its centre at (fx, fy) of the screen, measured
    from the bottom left; size is the face's diameter in picture pixels."""
    return ("circle", fx * W, (1.0 - fy) * H, size / 2.0)


# Buttons the game puts over pictures with words, as the faces they show (their pictures'
# transparent margins left out): words must not slide under them further than the English do.
HELP_BUTTONS = [place(0.92, 0.63, 66), place(0.1156, 0.33, 76), place(0.9, 0.33, 76),
                # and the page dots drawn between the arrows
                ("box", W / 2.0 - 69, (1.0 - 0.33) * H - 9, W / 2.0 + 69, (1.0 - 0.33) * H + 9)]
VEIL_BUTTONS = [place(0.25, 0.35, 112), place(0.5, 0.35, 112), place(0.75, 0.35, 112),
                ("circle", 46, H - 46, 46)]
# The options plate: its three buttons' centres sit 70 units above its bottom (236 high), at
# these screen x, with the plate's centre at 522.5.
OPTION_PLATE_BUTTONS = [("circle", x - 522.5 + 115, 236 - 70, 28) for x in (453.5, 518.5, 584.5)]
BUTTONS = {"gamemask.png": VEIL_BUTTONS, "gamemask1.png": VEIL_BUTTONS,
           "option_btns_back.png": OPTION_PLATE_BUTTONS}
BUTTONS.update({"Howtoplay_%02d_02.png" % n: HELP_BUTTONS for n in range(1, 6)})
# Page 3 names each special piece beside its picture (a fish 0.59 of its 104 x 77 frame, drawn
# at x0 + 310, y - 8 for the rows at top - 4 + 78 k): the names must not run onto them.
_X0, _Y0 = CARD[0], CARD[1]
BUTTONS["Howtoplay_03_02.png"] = HELP_BUTTONS + [
    ("box", _X0 + 310, _Y0 + 82 + 78 * k - 8, _X0 + 310 + 104 * 0.592, _Y0 + 82 + 78 * k - 8 + 77 * 0.592)
    for k in range(3)]
# Page 5 names the two bars drawn to their right (300 x 30 at x0 + 140, from y = top + 2 and 56
# below): a name must end before its bar.
BUTTONS["Howtoplay_05_02.png"] = HELP_BUTTONS + [
    ("box", _X0 + 140, _Y0 + 86 + 2 + 56 * k, _X0 + 440, _Y0 + 86 + 32 + 56 * k) for k in range(2)]

# The texts the game shows at run time (notices): wrapped in translatable() in its sources, drawn
# in the shipped font at 30 design units across the middle of the 640-unit screen.
SOURCE_ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SOURCE_DIRS = ("app", "screens", "shell", "host", "platform")
RUNTIME_SIZE = 30
RUNTIME_WIDTH = 600


def runtime_words():
    """{english: [source files]} of every translatable("...") in the game's sources."""
    found = {}
    pattern = re.compile(r'translatable\(\s*"((?:[^"\\]|\\.)*)"\s*\)')
    for d in SOURCE_DIRS:
        for path in sorted(glob.glob(os.path.join(SOURCE_ROOT, d, "**", "*.*"), recursive=True)):
            if not path.endswith((".cpp", ".h")):
                continue
            with open(path, encoding="utf-8") as f:
                for m in pattern.finditer(f.read()):
                    text = m.group(1).encode().decode("unicode_escape")
                    found.setdefault(text, []).append(os.path.relpath(path, SOURCE_ROOT))
    return found


# A text that the drawing code shrinks to fit its width may lose at most this much of the size
# the English words get, or it stops being readable next to them.
MIN_SIZE_RATIO = 0.75


def drawable_pictures():
    # Fish frames carry no words.
    return [n for n, how in generate.PICTURES.items() if not isinstance(how, tuple)]


def draw(names, catalogue, layers_dir=None):
    """{name: (surface, records)} for these pictures in the language of this catalogue; with
    layers_dir, the text layers of the pictures the game covers with buttons go there too."""
    i18n.set_language(catalogue)
    out = {}
    for name in names:
        i18n.start_recording(name)
        surf = generate.draw_picture(name, layers_dir)
        out[name] = (surf, i18n.stop_recording())
    i18n.set_language({})
    return out


def languages(po_dir):
    return sorted(os.path.basename(p)[:-3] for p in glob.glob(os.path.join(po_dir, "*.po")))


def english_records():
    drawn = draw(drawable_pictures(), {})
    return {name: recs for name, (_, recs) in drawn.items() if any(i18n.has_letters(r["msgid"]) for r in recs)}


def build(out_dir, po_dir, layers_dir=None):
    text_pictures = english_records()
    for d in (out_dir, layers_dir):
        if d and os.path.isdir(d):
            shutil.rmtree(d)
    total = 0
    for lang in languages(po_dir):
        catalogue = i18n.read_po(os.path.join(po_dir, lang + ".po"))
        # A picture whose words stay the same in this language is left to the English one.
        names = [n for n, recs in text_pictures.items()
                 if any(catalogue.get(r["msgid"], r["msgid"]) != r["msgid"] for r in recs)]
        os.makedirs(os.path.join(out_dir, lang))
        lang_layers = os.path.join(layers_dir, lang) if layers_dir else None
        if lang_layers:
            os.makedirs(lang_layers)
        for name, (surf, _) in draw(sorted(names), catalogue, lang_layers).items():
            generate.save(surf, os.path.join(out_dir, lang, name))
        # The game reads its run-time texts from the catalogue itself.
        shutil.copyfile(os.path.join(po_dir, lang + ".po"), os.path.join(out_dir, lang, "words.po"))
        total += len(names)
    print("shoal assets: %d translated pictures in %d languages -> %s"
          % (total, len(languages(po_dir)), out_dir))


# --- checks ----------------------------------------------------------------------------------

def cmap_codepoints(path):
    """The characters a TrueType font has glyphs for (cmap formats 4 and 12)."""
    with open(path, "rb") as f:
        data = f.read()
    num_tables = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for i in range(num_tables):
        tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag] = offset
    base = tables[b"cmap"]
    count = struct.unpack(">H", data[base + 2:base + 4])[0]
    points = set()
    for i in range(count):
        _, _, off = struct.unpack(">HHI", data[base + 4 + 8 * i:base + 12 + 8 * i])
        sub = base + off
        fmt = struct.unpack(">H", data[sub:sub + 2])[0]
        if fmt == 4:
            segx2 = struct.unpack(">H", data[sub + 6:sub + 8])[0]
            ends = struct.unpack(">%dH" % (segx2 // 2), data[sub + 14:sub + 14 + segx2])
            starts = struct.unpack(">%dH" % (segx2 // 2), data[sub + 16 + segx2:sub + 16 + 2 * segx2])
            deltas = struct.unpack(">%dh" % (segx2 // 2), data[sub + 16 + 2 * segx2:sub + 16 + 3 * segx2])
            ro_at = sub + 16 + 3 * segx2
            ranges = struct.unpack(">%dH" % (segx2 // 2), data[ro_at:ro_at + segx2])
            for k, (s, e) in enumerate(zip(starts, ends)):
                for c in range(s, e + 1):
                    if c == 0xFFFF:
                        continue
                    if ranges[k] == 0:
                        glyph = (c + deltas[k]) & 0xFFFF
                    else:
                        at = ro_at + 2 * k + ranges[k] + 2 * (c - s)
                        glyph = struct.unpack(">H", data[at:at + 2])[0]
                        if glyph:
                            glyph = (glyph + deltas[k]) & 0xFFFF
                    if glyph:
                        points.add(c)
        elif fmt == 12:
            groups = struct.unpack(">I", data[sub + 12:sub + 16])[0]
            for g in range(groups):
                s, e, _ = struct.unpack(">III", data[sub + 16 + 12 * g:sub + 28 + 12 * g])
                points.update(range(s, e + 1))
    return points


def bounds(shape):
    if shape[0] == "circle":
        _, cx, cy, r = shape
        return (cx - r, cy - r, cx + r, cy + r)
    return shape[1:] if shape[0] == "box" else shape


def overlap(a, b):
    """Area shared by the text box a and b (a text box, a "box" or a "circle"), in pixels."""
    bb = bounds(b)
    x0, y0, x1, y1 = max(a[0], bb[0]), max(a[1], bb[1]), min(a[2], bb[2]), min(a[3], bb[3])
    if x1 <= x0 or y1 <= y0:
        return 0.0
    if b[0] != "circle":
        return (x1 - x0) * (y1 - y0)
    _, cx, cy, r = b
    # Counted on a half-pixel grid: a circle's corner gaps are where captions sit.
    n, y = 0, y0 + 0.25
    while y < y1:
        x = x0 + 0.25
        while x < x1:
            n += (x - cx) ** 2 + (y - cy) ** 2 <= r * r
            x += 0.5
        y += 0.5
    return n * 0.25


GAP = 3.0


def grow(box, by=GAP):
    return (box[0] - by, box[1] - by, box[2] + by, box[3] + by)


def intrudes(english, translated, other):
    """Whether the translated box covers `other` where the English one did not: anywhere, when
    the English kept clear of it; else reaching further towards its middle than the English by
    more than an accent or a descender (a caption that sits on its button's rim may grow
    sideways along it, not down into it)."""
    if not overlap(english, other):
        return overlap(translated, other) > 1.0
    ob = bounds(other)
    if (english[1] + english[3]) < (ob[1] + ob[3]):
        return translated[3] > english[3] + 3.0
    return translated[1] < english[1] - 3.0


def check_placement(lang, name, size, english, translated):
    """Problems of one translated picture against its English layout."""
    problems = []
    if len(english) != len(translated):
        return ["%s %s: %d texts drawn, English has %d" % (lang, name, len(translated), len(english))]
    w, h = size
    buttons = BUTTONS.get(name, [])
    for i, (e, t) in enumerate(zip(english, translated)):
        where = "%s %s: '%s'" % (lang, name, t["text"])
        x0, y0, x1, y1 = t["box"]
        # A pixel of outline lost at the edge does not show; more does.
        if x0 < -1.0 or y0 < -1.0 or x1 > w + 1.0 or y1 > h + 1.0:
            problems.append("%s runs off the picture (ink %s in %dx%d)" % (where, t["box"], w, h))
        if t["drawn_size"] < MIN_SIZE_RATIO * e["drawn_size"]:
            problems.append("%s is squeezed to %.1f px to fit (English %.1f px)"
                            % (where, t["drawn_size"], e["drawn_size"]))
        for b in buttons:
            if intrudes(e["box"], t["box"], b):
                problems.append("%s slides under the button or picture at %s"
                                % (where, tuple(round(v) for v in bounds(b))))
        # Two texts keep at least the gap the English leave between them, up to GAP pixels.
        for j in range(i + 1, len(translated)):
            if overlap(grow(t["box"]), translated[j]["box"]) > overlap(grow(e["box"]), english[j]["box"]) + 1.0:
                problems.append("%s runs into '%s'" % (where, translated[j]["text"]))
    return problems


def check_runtime(lang, catalogue, runtime):
    """A notice must fit across the screen, as wide as its English at most where that is wider."""
    import cairo
    from shoalart.common import text_extent
    cr = cairo.Context(cairo.ImageSurface(cairo.FORMAT_A8, 1, 1))
    problems = []
    for english in runtime:
        text = catalogue.get(english, english)
        width = text_extent(cr, text, RUNTIME_SIZE, True)[0]
        room = max(RUNTIME_WIDTH, text_extent(cr, english, RUNTIME_SIZE, True)[0])
        if width > room:
            problems.append("%s: the notice '%s' is %.0f units wide; the screen has %d"
                            % (lang, text, width, room))
    return problems


def check(po_dir, pot, fonts):
    problems, notes = [], []
    english = draw(drawable_pictures(), {})
    english = {n: v for n, v in english.items() if any(i18n.has_letters(r["msgid"]) for r in v[1])}
    runtime = runtime_words()
    ids = sorted({r["msgid"] for _, recs in english.values() for r in recs if i18n.has_letters(r["msgid"])}
                 | set(runtime))
    if sorted(set(i18n.read_pot_ids(pot))) != ids:
        problems.append("%s is out of date with the drawing code: run tools/assets/translate.py "
                        "--write-pot %s (and msgmerge the .po files)" % (pot, pot))
    covered = [(f, cmap_codepoints(f)) for f in fonts]
    for lang in languages(po_dir):
        catalogue = i18n.read_po(os.path.join(po_dir, lang + ".po"))
        stale = sorted(set(catalogue) - set(ids))
        if stale:
            problems.append("%s.po translates words the pictures no longer have: %s" % (lang, stale))
        missing = [m for m in ids if m not in catalogue]
        if missing:
            notes.append("%s: %d of %d texts untranslated (drawn in English): %s"
                         % (lang, len(missing), len(ids), missing))
        for f, points in covered:
            absent = sorted({ch for s in catalogue.values() for ch in s if ord(ch) not in points})
            if absent:
                problems.append("%s: %s has no glyph for %s" % (lang, os.path.basename(f), absent))
        problems += check_runtime(lang, catalogue, runtime)
        drawn = draw(sorted(english), catalogue)
        for name, (surf, recs) in drawn.items():
            problems += check_placement(lang, name, (surf.get_width(), surf.get_height()),
                                        english[name][1], recs)
    for n in notes:
        print("translate: " + n)
    for p in problems:
        print("translate: " + p, file=sys.stderr)
    if not problems:
        print("translate: %d texts in %d pictures; %s fit their places and the fonts"
              % (len(ids), len(english), ", ".join(languages(po_dir))))
    return 1 if problems else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out")
    ap.add_argument("--po-dir", default=DEFAULT_PO_DIR)
    ap.add_argument("--write-pot")
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--pot", default=os.path.join(DEFAULT_PO_DIR, "shoal.pot"))
    ap.add_argument("--font", action="append", help="a font the words are drawn in (repeatable)")
    ap.add_argument("--text-layers", metavar="DIR",
                    help="with --out: the translated pictures' text layers into DIR/<lang>/")
    a = ap.parse_args()
    if a.write_pot:
        recs = [r for rs in english_records().values() for r in rs if i18n.has_letters(r["msgid"])]
        recs += [{"msgid": text, "picture": src} for text, srcs in runtime_words().items() for src in srcs]
        i18n.write_pot(a.write_pot, recs)
        print("translate: %d texts -> %s" % (len({r["msgid"] for r in recs}), a.write_pot))
        return 0
    if a.check:
        return check(a.po_dir, a.pot, a.font or FONTS)
    if not a.out:
        ap.error("one of --out, --write-pot, --check")
    build(a.out, a.po_dir, a.text_layers)
    return 0


if __name__ == "__main__":
    sys.exit(main())
