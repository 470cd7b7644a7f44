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


def tr(text):
    return _catalogue.get(text, text)


def has_letters(text):
    return re.search(r"[^\W\d_]", text) is not None


def start_recording(picture):
    global _record, _picture
    _record, _picture = [], picture


def stop_recording():
    global _record
    out, _record = _record, None
    return out


def note(kind, msgid, drawn, box, size, drawn_size, group=None):
    """One text as drawn: box is (x0, y0, x1, y1) of its ink, before any outline stroke."""
    if _record is not None:
        _record.append({"picture": _picture, "kind": kind, "msgid": msgid, "text": drawn,
                        "box": tuple(round(v, 2) for v in box), "size": size,
                        "drawn_size": drawn_size, "group": group})


# --- gettext catalogues --------------------------------------------------------------------

def _unquote(s):
    s = s.strip()
    if not (s.startswith('"') and s.endswith('"')):
        raise ValueError("not a quoted string: " + s)
    body = s[1:-1]
    return re.sub(r'\\(["\\nt])', lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), body)


def read_po(path):
    """The translated entries of a .po file: {msgid: msgstr}. Fuzzy and empty ones are left out,
    so their English words are drawn."""
    entries, cur, field, fuzzy = {}, {}, None, False

    def flush():
        nonlocal cur, fuzzy
        if cur.get("msgid") and cur.get("msgstr") and not fuzzy:
            entries[cur["msgid"]] = cur["msgstr"]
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
                elif line.startswith("msgctxt ") or line.startswith("msgid_plural"):
                    raise ValueError("contexts and plurals are not used by the pictures")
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


def write_pot(path, records):
    """The template: every English text of the pack once, with the pictures it is drawn in."""
    where = {}
    for r in records:
        where.setdefault(r["msgid"], set()).add(r["picture"])
    lines = [
        "# The words drawn into Shoal's pictures.",
        "# SPDX-License-Identifier: MIT",
        "# Written by tools/assets/translate.py --write-pot from what the asset generator draws;",
        "# the comment above each entry names the pictures it appears in. Keep translations",
        "# about as long as the English: the checks in tests/assets measure every one in its place.",
        'msgid ""',
        'msgstr ""',
        '"Content-Type: text/plain; charset=UTF-8\\n"',
        '"Content-Transfer-Encoding: 8bit\\n"',
        "",
    ]
    for msgid in sorted(where):
        lines.append("#: " + " ".join(sorted(where[msgid])))
        lines.append("msgid " + po_quote(msgid))
        lines.append('msgstr ""')
        lines.append("")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def read_pot_ids(path):
    ids = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("msgid ") and line.strip() != 'msgid ""':
                ids.append(_unquote(line[6:]))
    return ids
