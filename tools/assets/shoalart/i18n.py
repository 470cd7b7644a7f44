"""The words in the pictures, in the player's language.

Every text helper of common.py passes its words through `tr`, which looks them up in the
catalogue of the language being drawn (a gettext .po file) and, while a recording is open,
notes what was drawn where: the picture, the English words, the words drawn, their box in the
picture's pixels, the size asked for and the size drawn at. The recording is how the template
(po/shoal.pot) is extracted from the generator's own code, table strings and all, and what the
translation checks measure.
"""

import re

_catalogue = {}
_record = None
_picture = None


def set_language(catalogue):
    """Draw with this msgid -> msgstr table from now on ({} for English)."""
    global _catalogue
    _catalogue = catalogue


def key(msgid, context=None):
    """A catalogue's key for an entry: gettext's own, the context and the words joined by EOT."""
    return context + "\x04" + msgid if context else msgid


def split_key(k):
    context, _, msgid = k.rpartition("\x04")
    return (context or None), msgid


def tr(text, context=None):
    return _catalogue.get(key(text, context), text)


def has_letters(text):
    return re.search(r"[^\W\d_]", text) is not None


def start_recording(picture):
    global _record, _picture
    _record, _picture = [], picture


def stop_recording():
    global _record
    out, _record = _record, None
    return out


def note(kind, msgid, drawn, box, size, drawn_size, group=None, context=None, room=None):
    """One text as drawn: box is (x0, y0, x1, y1) of its ink, before any outline stroke; room
    is the width it is shrunk (a line) or wrapped (a paragraph) to fit, None when it has none.
    The record's msgid is the catalogue key, its context joined on."""
    if _record is not None:
        _record.append({"picture": _picture, "kind": kind, "msgid": key(msgid, context), "text": drawn,
                        "box": tuple(round(v, 2) for v in box), "size": size,
                        "drawn_size": drawn_size, "group": group, "room": room})


# --- gettext catalogues --------------------------------------------------------------------

def _unquote(s):
    s = s.strip()
    if not (s.startswith('"') and s.endswith('"')):
        raise ValueError("not a quoted string: " + s)
    body = s[1:-1]
    return re.sub(r'\\(["\\nt])', lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), body)


def read_po(path):
    """The translated entries of a .po file: {key: msgstr}, the key being the msgid with its
    msgctxt joined on (key()). Fuzzy and empty ones are left out, so their English words are
    drawn."""
    entries, cur, field, fuzzy = {}, {}, None, False

    def flush():
        nonlocal cur, fuzzy
        if cur.get("msgid") and cur.get("msgstr") and not fuzzy:
            entries[key(cur["msgid"], cur.get("msgctxt"))] = cur["msgstr"]
        cur, fuzzy = {}, False

    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            try:
                if not line.strip():
                    flush()
                    field = None
                elif line.startswith("#,"):
                    fuzzy = fuzzy or "fuzzy" in line
                elif line.startswith("#"):
                    continue
                elif line.startswith("msgid_plural"):
                    raise ValueError("plurals are not used by the pictures")
                elif line.startswith("msgctxt "):
                    if "msgstr" in cur:
                        flush()
                    field = "msgctxt"
                    cur[field] = _unquote(line[8:])
                elif line.startswith("msgid "):
                    if "msgstr" in cur:
                        flush()
                    field = "msgid"
                    cur[field] = _unquote(line[6:])
                elif line.startswith("msgstr "):
                    field = "msgstr"
                    cur[field] = _unquote(line[7:])
                elif line.startswith('"') and field:
                    cur[field] += _unquote(line)
                else:
                    raise ValueError("cannot read this line")
            except ValueError as e:
                raise ValueError("%s:%d: %s" % (path, n, e)) from None
    flush()
    return entries


def po_quote(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


HEADER_FIELDS = ("Project-Id-Version", "Report-Msgid-Bugs-To", "POT-Creation-Date",
                 "PO-Revision-Date", "Last-Translator", "Language-Team", "Language", "MIME-Version",
                 "Content-Type", "Content-Transfer-Encoding")


def write_pot(path, entries, header):
    with open(path, "w", encoding="utf-8") as f:
        f.write(pot_text(entries, header))


def pot_text(entries, header):
    """The template. entries: [(key, comments, references)] in the order to write them, where
    comments are the `#.` lines for the translator and references the `#:` places; header:
    {field: value} of HEADER_FIELDS."""
    lines = [
        "# The words of Shoal: drawn into its pictures, shown at run time, and in its desktop",
        "# entry and software-centre page.",
        "# SPDX-License-Identifier: MIT",
        "# Written by tools/assets/translate.py --write-pot; do not edit by hand. Above each entry,",
        "# `#.` says where the words go and how much room they have: keep a translation within",
        "# it (tools/assets/translate.py --check measures every one in its place).",
        'msgid ""',
        'msgstr ""',
    ]
    lines += [po_quote("%s: %s\n" % (f, header.get(f, ""))) for f in HEADER_FIELDS]
    lines.append("")
    for k, comments, refs in entries:
        context, msgid = split_key(k)
        lines += ["#. " + c for c in comments]
        if refs:
            lines.append("#: " + " ".join(refs))
        if context:
            lines.append("msgctxt " + po_quote(context))
        lines.append("msgid " + po_quote(msgid))
        lines.append('msgstr ""')
        lines.append("")
    return "\n".join(lines)


def read_entries(text):
    """Every entry of a .po or .pot text but the header, in order: dicts with key, msgid,
    msgctxt, msgstr, comments (`#.` lines) and references (`#:` places)."""
    out, cur, field = [], None, None

    def flush():
        nonlocal cur
        if cur is not None and cur.get("msgid"):
            cur["key"] = key(cur["msgid"], cur.get("msgctxt"))
            out.append(cur)
        cur = None

    for line in text.splitlines():
        if not line.strip():
            flush()
            field = None
            continue
        if cur is None or (line.startswith(("#", "msgctxt ", "msgid ")) and "msgstr" in cur):
            flush()
            cur = {"comments": [], "references": []}
        if line.startswith("#."):
            cur["comments"].append(line[2:].strip())
        elif line.startswith("#:"):
            cur["references"] += line[2:].split()
        elif line.startswith("#"):
            continue
        elif line.startswith('"') and field:
            cur[field] += _unquote(line)
        else:
            field, _, rest = line.partition(" ")
            cur[field] = _unquote(rest)
    flush()
    return out


def read_header(path):
    """The header fields of a .po or .pot file: {field: value}."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r'^msgid ""\nmsgstr ""\n((?:".*"\n?)*)', text, re.M)
    body = "".join(_unquote(x) for x in m.group(1).splitlines()) if m else ""
    return dict(line.split(": ", 1) for line in body.split("\n") if ": " in line)


def read_pot_ids(path):
    """The keys (msgid with its context) of a template, in order."""
    with open(path, encoding="utf-8") as f:
        return [e["key"] for e in read_entries(f.read())]
