#!/usr/bin/python3
"""The pictures with words in them, drawn once per language of po/.

    translate.py --out build/assets/lang [--po-dir po]      # one folder of pictures per language
    translate.py --write-pot po/shoal.pot                     # the template, after changing words
    translate.py --check [--po-dir po] [--font F ...]         # every translation fits its place
    translate.py --out DIR --lang xx                          # one language only, to preview it

A language folder holds only the pictures whose words that language translates; the game takes
any other picture from the English pack. The template is extracted by drawing the pack and
noting every text the drawing code asks for, so words kept in tables are found as well as
literal ones; the desktop entry's and the AppStream file's words are added by xgettext, and
the build merges their translations back with msgfmt --desktop and --xml.
"""

import argparse
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import time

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
# The browser page's own words (its loading screen and messages) are the page's text, which
# wraps: they need a whole sentence, not a line that fits the game's screen.
PAGE_WORDS = "app/web/page_words.h"

# What a desktop menu and a software centre show, translated through the same catalogues:
# (source, xgettext's options for it, note for translators). The game's name is never translated.
METADATA = [
    ("app/net.shoalgame.Shoal.desktop.in",
     ["--language=Desktop", "--keyword=", "--keyword=GenericName", "--keyword=Comment", "--keyword=Keywords"],
     "the desktop entry: the menu's description, tooltip and search words (each ended by ';')"),
    ("packaging/net.shoalgame.Shoal.metainfo.xml", [], "the software centre's page about the game"),
]
# Where translators report a problem with the English: the project's own address, which the
# AppStream file also names as its bug tracker.
BUGS_URL = "https://shoalgame.net/"


def version():
    with open(os.path.join(SOURCE_ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(\w+ VERSION ([0-9.]+)", f.read()).group(1)


def metadata_entries():
    """The entries xgettext finds in METADATA, each with the note saying where it shows."""
    out = []
    for rel, options, where in METADATA:
        cmd = ["xgettext", "--from-code=UTF-8", "--add-location=file", "--output=-"] + options
        text = subprocess.run(cmd + [rel], cwd=SOURCE_ROOT, check=True, capture_output=True,
                              encoding="utf-8").stdout
        for e in i18n.read_entries(text):
            e["comments"] = e["comments"] + [where]
            out.append(e)
    return out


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


def room_note(r):
    """What a translator needs to know of one place a text is drawn in: the picture, the letter
    size and the width it has, in the picture's pixels (the game's design screen is 640 wide)."""
    width = r["box"][2] - r["box"][0]
    if r["kind"] == "paragraph":
        return "%s: %.0f px letters, wrapped in lines %.0f px wide" % (r["picture"], r["size"], r["room"])
    if r["room"]:
        return ("%s: one line of %.0f px letters, %.0f px wide at most (English: %.0f); longer "
                "shrinks, to %.0f px letters at the least"
                % (r["picture"], r["size"], r["room"], width, MIN_SIZE_RATIO * r["size"]))
    return "%s: one line of %.0f px letters; the English is %.0f px wide" % (r["picture"], r["size"], width)


def template_entries(records=None):
    """[(key, comments, references)] of the template: every text of the pictures, the run-time
    notices and the metadata, ordered by their English words."""
    if records is None:
        records = english_records()
    notes, refs = {}, {}

    def add(k, comment, ref):
        if comment not in notes.setdefault(k, []):
            notes[k].append(comment)
        if ref not in refs.setdefault(k, []):
            refs[k].append(ref)

    for name in sorted(records):
        for r in records[name]:
            if i18n.has_letters(r["msgid"]):
                add(r["msgid"], room_note(r), name)
    for text, srcs in sorted(runtime_words().items()):
        for src in srcs:
            if src == PAGE_WORDS:
                add(text, "the browser page's loading screen or its message before the game runs: "
                    "a plain sentence that wraps, no room limit", src)
            else:
                add(text, "a notice across the screen at run time: one line of %d px letters, %d px "
                    "at most" % (RUNTIME_SIZE, RUNTIME_WIDTH), src)
    for e in metadata_entries():
        for c in e["comments"]:
            for ref in e["references"]:
                add(e["key"], c, ref)
    order = sorted(notes, key=lambda k: tuple(reversed(i18n.split_key(k))))
    return [(k, notes[k], refs[k]) for k in order]


def template_header(previous=None):
    header = {
        "Project-Id-Version": "shoal " + version(),
        "Report-Msgid-Bugs-To": BUGS_URL,
        "POT-Creation-Date": time.strftime("%Y-%m-%d %H:%M+0000", time.gmtime()),
        "PO-Revision-Date": "YEAR-MO-DA HO:MI+ZONE",
        "Last-Translator": "FULL NAME <EMAIL@ADDRESS>",
        "Language-Team": "LANGUAGE <LL@li.org>",
        "Language": "",
        "MIME-Version": "1.0",
        "Content-Type": "text/plain; charset=UTF-8",
        "Content-Transfer-Encoding": "8bit",
    }
    if previous and previous.get("POT-Creation-Date"):
        header["POT-Creation-Date"] = previous["POT-Creation-Date"]
    return header


def write_template(path, records=None):
    """Writes the template; its creation date moves only when its entries change."""
    entries = template_entries(records)
    if not os.path.exists(path) or template_text(path, entries) != read_text(path):
        i18n.write_pot(path, entries, template_header())
    return entries


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def template_text(path, entries):
    """The template as write_template would write it over the one at path, keeping its date."""
    return i18n.pot_text(entries, template_header(i18n.read_header(path)))


def build(out_dir, po_dir, layers_dir=None, only=None):
    text_pictures = english_records()
    chosen = [only] if only else languages(po_dir)
    for d in [os.path.join(x, only) if only else x for x in (out_dir, layers_dir) if x]:
        if os.path.isdir(d):
            shutil.rmtree(d)
    total = 0
    for lang in chosen:
        catalogue = i18n.read_po(os.path.join(po_dir, lang + ".po"))
        # A picture whose words stay the same in this language is left to the English one.
        names = [n for n, recs in text_pictures.items()
                 if any(catalogue.get(r["msgid"], r["msgid"]) != r["msgid"] for r in recs)]
        os.makedirs(os.path.join(out_dir, lang), exist_ok=True)
        lang_layers = os.path.join(layers_dir, lang) if layers_dir else None
        if lang_layers:
            os.makedirs(lang_layers, exist_ok=True)
        for name, (surf, _) in draw(sorted(names), catalogue, lang_layers).items():
            generate.save(surf, os.path.join(out_dir, lang, name))
        # The game reads its run-time texts from the catalogue itself.
        shutil.copyfile(os.path.join(po_dir, lang + ".po"), os.path.join(out_dir, lang, "words.po"))
        total += len(names)
    print("shoal assets: %d translated pictures in %d languages -> %s" % (total, len(chosen), out_dir))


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
            elif side_by_side(e["box"], english[j]["box"]) and same_line(t["box"], translated[j]["box"]):
                need = word_gap(english, i, j, t, translated[j])
                got = h_gap(t["box"], translated[j]["box"])
                if got < need - 1.0:
                    problems.append("%s stands %.0f px from '%s', which reads as one phrase with it "
                                    "(it needs %.0f px at this size)"
                                    % (where, got, translated[j]["text"], need))
    return problems


# Words side by side on a line stand apart as the English words on that line do at their
# closest, measured in letters of their size, up to this many letters: closer, two captions
# read as one phrase ("CONTINUAR DE NOVO", "SONIDOMÚSICA").
WORD_GAP_EM = 1.25


def h_gap(a, b):
    return max(b[0] - a[2], a[0] - b[2])


def same_line(a, b):
    """Whether two boxes share most of the shorter one's height."""
    return min(a[3], b[3]) - max(a[1], b[1]) > 0.5 * min(a[3] - a[1], b[3] - b[1])


def side_by_side(a, b):
    return same_line(a, b) and h_gap(a, b) > 0


def word_gap(english, i, j, t1, t2):
    """The gap the translations of English texts i and j, side by side, must keep: the closest
    the English on their line stand, in letters, up to WORD_GAP_EM, times the smaller size."""
    em = WORD_GAP_EM
    line = [r for r in english if same_line(r["box"], english[i]["box"])]
    for a in line:
        for b in line:
            if a is not b and side_by_side(a["box"], b["box"]):
                em = min(em, h_gap(a["box"], b["box"]) / min(a["drawn_size"], b["drawn_size"]))
    return em * min(t1["drawn_size"], t2["drawn_size"])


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
    runtime = {t: srcs for t, srcs in runtime_words().items() if set(srcs) != {PAGE_WORDS}}
    entries = template_entries({n: recs for n, (_, recs) in english.items()})
    ids = [k for k, _, _ in entries]
    if not os.path.exists(pot) or template_text(pot, entries) != read_text(pot):
        problems.append("%s is out of date with the drawing code: run tools/assets/translate.py "
                        "--write-pot %s (and msgmerge the .po files)" % (pot, pot))
    covered = [(f, cmap_codepoints(f)) for f in fonts]
    linguas = os.path.join(po_dir, "LINGUAS")
    listed = ([w for line in read_text(linguas).splitlines() if not line.startswith("#") for w in line.split()]
              if os.path.exists(linguas) else [])
    if listed != languages(po_dir):
        problems.append("%s lists %s, the catalogues are %s: the desktop entry and the AppStream "
                        "file are merged from the languages it lists" % (linguas, listed, languages(po_dir)))
    for lang in languages(po_dir):
        path = os.path.join(po_dir, lang + ".po")
        catalogue = i18n.read_po(path)
        header = i18n.read_header(path)
        if header.get("Language") != lang:
            problems.append("%s.po: its header says Language: %s" % (lang, header.get("Language")))
        msgfmt = subprocess.run(["msgfmt", "--check", "--output-file=/dev/null", path],
                                capture_output=True, encoding="utf-8")
        if msgfmt.returncode != 0:
            problems.append("%s.po: msgfmt --check: %s" % (lang, msgfmt.stderr.strip()))
        stale = sorted(set(catalogue) - set(ids))
        if stale:
            problems.append("%s.po translates words the pictures no longer have: %s" % (lang, stale))
        missing = [m for m in ids if m not in catalogue]
        if missing:
            notes.append("%s: %d of %d texts untranslated (drawn in English): %s"
                         % (lang, len(missing), len(ids), missing))
        drawn_words = {r["msgid"] for _, recs in english.values() for r in recs} | set(runtime)
        for f, points in covered:
            absent = sorted({ch for k, v in catalogue.items() if k in drawn_words
                             for ch in v if ord(ch) not in points})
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
    ap.add_argument("--lang", help="with --out: draw only this language of the --po-dir")
    a = ap.parse_args()
    if a.write_pot:
        entries = write_template(a.write_pot)
        print("translate: %d texts -> %s" % (len(entries), a.write_pot))
        return 0
    if a.check:
        return check(a.po_dir, a.pot, a.font or FONTS)
    if not a.out:
        ap.error("one of --out, --write-pot, --check")
    if a.lang and not os.path.exists(os.path.join(a.po_dir, a.lang + ".po")):
        ap.error("no %s.po in %s" % (a.lang, a.po_dir))
    build(a.out, a.po_dir, a.text_layers, a.lang)
    return 0


if __name__ == "__main__":
    sys.exit(main())
