#!/usr/bin/python3
"""Makes the page's site folder from the built program and the asset pack.

    make_site.py --assets build/web/assets --stage DIR --site build/web/site --source app/web
                 --icons app/icons/web --po po

What a phone downloads is made smaller than the desktop's pack: pictures go through pngquant
(palette PNGs the game's own decoder still reads), the font is cut down to the letters of the
languages the game ships, and the music is encoded at a phone's bitrate. A tool that is missing
leaves its files as they are (with one line saying so). The results are kept in DIR and only
remade when their source changes.

The pack is cut into packages by when they are needed:
    start.data        the splash's pictures, and each language's splash name and words
    pack.data         everything else the game shows after the splash
    lang-<lang>.data  the pictures with words in them, of one language
Each package is its files end to end; where each file lies is in the page's build list.

Every file the page fetches is named with its content's hash (?v=...), and that list is written
into index.html and the service worker: a page only ever loads the files of its own build.
Text and binary files get Brotli and gzip copies beside them for servers that send those.
"""

import argparse
import glob
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

# Letters of English, German, Spanish, French, Italian and Brazilian Portuguese, the digits
# and punctuation, and the typographic marks translations use.
FONT_UNICODES = "U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2212"
MUSIC_BITRATE_KBPS = 56
START_FILES = re.compile(r"^(splash_mark_\d+\.png|comName\.png|lang/[^/]+/(comName\.png|words\.po))$")
WARNED = set()


def warn_once(tool):
    if tool not in WARNED:
        WARNED.add(tool)
        print(f"make_site: {tool} not found, files it would shrink are kept as they are")


def fresh(dest, src):
    return os.path.exists(dest) and os.path.getmtime(dest) >= os.path.getmtime(src)


def shrink(src, dest):
    """The web copy of one asset file."""
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    tmp = dest + ".tmp"
    if os.path.exists(tmp):
        os.remove(tmp)
    made = False
    if src.endswith(".png"):
        if shutil.which("pngquant"):
            # Exit 98/99: no smaller file at that quality; the original is kept then.
            subprocess.run(["pngquant", "--quality=80-98", "--speed", "1", "--strip",
                            "--skip-if-larger", "--output", tmp, "--", src],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            made = os.path.exists(tmp)
        else:
            warn_once("pngquant")
    elif src.endswith(".ttf"):
        if shutil.which("pyftsubset"):
            made = subprocess.run(["pyftsubset", src, "--unicodes=" + FONT_UNICODES,
                                   "--layout-features=*", "--output-file=" + tmp],
                                  stdout=subprocess.DEVNULL).returncode == 0
        else:
            warn_once("pyftsubset")
    elif src.endswith(".mp3") and os.path.getsize(src) > 100_000:
        if shutil.which("lame"):
            made = subprocess.run(["lame", "--quiet", "-b", str(MUSIC_BITRATE_KBPS), "-m", "m",
                                   src, tmp]).returncode == 0
        else:
            warn_once("lame")
    if made and os.path.getsize(tmp) < os.path.getsize(src):
        os.replace(tmp, dest)
    else:
        if os.path.exists(tmp):
            os.remove(tmp)
        shutil.copyfile(src, dest)


def stage(assets, out):
    """{relative path: staged file} of the whole pack, made smaller where that pays."""
    files = {}
    for src in sorted(glob.glob(os.path.join(assets, "**", "*"), recursive=True)):
        if not os.path.isfile(src):
            continue
        rel = os.path.relpath(src, assets).replace(os.sep, "/")
        dest = os.path.join(out, rel)
        if not fresh(dest, src):
            shrink(src, dest)
        files[rel] = dest
    return files


def package(name, members, site):
    """Writes the files end to end; returns their places [[path in /assets, start, end]]."""
    index = []
    at = 0
    with open(os.path.join(site, name), "wb") as out:
        for rel, path in sorted(members.items()):
            with open(path, "rb") as f:
                data = f.read()
            out.write(data)
            index.append(["/assets/" + rel, at, at + len(data)])
            at += len(data)
    return index


def read_po(path):
    """{msgid: msgstr} of the one-line entries of a po file."""
    words = {}
    msgid = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r'^msgid "(.*)"$', line)
            if m:
                msgid = m.group(1)
                continue
            m = re.match(r'^msgstr "(.*)"$', line)
            if m and msgid:
                if m.group(1):
                    words[json.loads('"' + msgid + '"')] = json.loads('"' + m.group(1) + '"')
                msgid = None
    return words


def page_words(source, po_dir):
    with open(os.path.join(source, "page_words.h"), encoding="utf-8") as f:
        english = re.findall(r'translatable\(\s*"((?:[^"\\]|\\.)*)"\s*\)', f.read())
    out = {}
    for po in sorted(glob.glob(os.path.join(po_dir, "*.po"))):
        catalogue = read_po(po)
        out[os.path.basename(po)[:-3]] = {e: catalogue[e] for e in english if e in catalogue}
    return out


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()[:12]


def precompress(path, notes):
    """Brotli and gzip copies, where they are smaller; remade when the file changes. A file that
    does not compress gets a note in `notes` instead, so that it is not tried again."""
    size = os.path.getsize(path)
    for suffix, make in ((".gz", None), (".br", "brotli")):
        dest = path + suffix
        note = os.path.join(notes, os.path.basename(dest) + ".none")
        if fresh(dest, path) or fresh(note, path):
            continue
        if os.path.exists(note):
            os.remove(note)
        if os.path.exists(dest):
            os.remove(dest)
        if make and not shutil.which(make):
            warn_once(make)
            continue
        if suffix == ".gz":
            with open(path, "rb") as f:
                data = gzip.compress(f.read(), 9, mtime=0)
            with open(dest, "wb") as f:
                f.write(data)
        else:
            subprocess.run(["brotli", "-q", "11", "-f", "-o", dest, path], check=True)
        if os.path.getsize(dest) >= size * 0.97:
            os.remove(dest)
            os.makedirs(notes, exist_ok=True)
            open(note, "w").close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True)
    ap.add_argument("--stage", required=True)
    ap.add_argument("--site", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--icons", required=True)
    ap.add_argument("--po", required=True)
    ap.add_argument("--release", action="store_true",
                    help="the page without its test hooks (the block between the test-hooks marks)")
    a = ap.parse_args()
    site = a.site

    staged = stage(a.assets, a.stage)
    start = {r: p for r, p in staged.items() if START_FILES.match(r)}
    languages = sorted({r.split("/")[1] for r in staged if r.startswith("lang/")})
    packages = {"start.data": start,
                "pack.data": {r: p for r, p in staged.items()
                              if r not in start and not r.startswith("lang/")}}
    for lang in languages:
        packages[f"lang-{lang}.data"] = {r: p for r, p in staged.items()
                                         if r.startswith(f"lang/{lang}/") and r not in start}

    # What earlier builds left and this one does not make.
    for stale in glob.glob(os.path.join(site, "lang-*.js")) + glob.glob(os.path.join(site, "*.data")) \
            + glob.glob(os.path.join(site, "languages.js*")):
        if os.path.basename(stale) not in packages:
            os.remove(stale)

    build = {"files": {}, "packages": {}, "languages": languages,
             "words": page_words(a.source, a.po)}
    for name, members in packages.items():
        index = package(name, members, site)
        build["packages"][name] = index
    for icon in sorted(os.listdir(a.icons)):
        shutil.copyfile(os.path.join(a.icons, icon), os.path.join(site, icon))
    shutil.copyfile(os.path.join(a.source, "manifest.webmanifest"),
                    os.path.join(site, "manifest.webmanifest"))

    shipped = ["shoal.js", "shoal.wasm"] + sorted(packages)
    for name in shipped:
        path = os.path.join(site, name)
        build["files"][name] = {"url": f"{name}?v={digest(path)}", "bytes": os.path.getsize(path)}
    build["id"] = hashlib.sha256(json.dumps(build, sort_keys=True).encode()).hexdigest()[:12]

    with open(os.path.join(a.source, "index.html"), encoding="utf-8") as f:
        page = f.read()
    page = page.replace("/*SHOAL_BUILD*/null", json.dumps(build, separators=(",", ":")))
    if a.release:
        page = re.sub(r"\n *// <test-hooks>.*?// </test-hooks>\n", "\n", page, flags=re.S)
    with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)
    # The worker keeps this build: the page, its icons and every file but the languages',
    # which it takes for the languages a player has used.
    keep = ["./", "manifest.webmanifest"] + sorted(os.listdir(a.icons))
    with open(os.path.join(a.source, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("/*SHOAL_BUILD_ID*/''", json.dumps(build["id"]))
    worker = worker.replace("/*SHOAL_KEEP*/[]", json.dumps(keep + [
        build["files"][n]["url"] for n in shipped if not n.startswith("lang-")]))
    worker = worker.replace("/*SHOAL_LANGUAGES*/{}", json.dumps(
        {lang: build["files"][f"lang-{lang}.data"]["url"] for lang in languages}))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)

    for name in shipped + ["index.html", "sw.js", "manifest.webmanifest"]:
        precompress(os.path.join(site, name), os.path.join(a.stage, ".compressed"))
    total = sum(build["files"][n]["bytes"] for n in shipped)
    print(f"make_site: build {build['id']}, {len(shipped)} files, {total} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
