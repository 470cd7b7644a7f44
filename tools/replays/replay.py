#!/usr/bin/env python3
"""Replays the corpus in tests/replays/ with a built shoal and compares what it gives back.

    replay.py [--shoal PATH] [--assets DIR] [--jobs N] [--update] [CASE ...]

A case is a folder of tests/replays/ holding either
  script.txt    a headless script (its header gives the seed and the screen size), replayed
                from a fresh data folder; every `dump` line of it and the state at its end
                (end.json) are compared with expected/<name>.json
  sim.args      the options of one `shoal sim` run on a line; its table is compared with
                expected/table.txt
and, optionally, progress.txt, the progress file the run starts from: one line per level that
is not in its starting state, `LEVEL RATING UNLOCKED SCORE`.

For each case that differs it prints the first differing field, as a JSON path, with the
stored value and the new one. Fields the new dump has and the stored one lacks are listed as
notes and do not fail: dumps grow fields over time. --update writes what the build gives back
as the new expected files; it belongs in a commit of its own that says why play changed.
"""

import argparse
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CORPUS = os.path.join(ROOT, "tests", "replays")
LEVELS = 99
PROGRESS_NAME = "\\gameInfo.txt"
# Longer than any case takes under the sanitizers; a hung run must not hang CI.
RUN_TIMEOUT_SECONDS = 600


class Mismatch(Exception):
    pass


def progress_bytes(path):
    """The progress file a fixture describes: the starting state with its lines laid over."""
    records = [[0, 1 if i == 0 else 0, 0] for i in range(LEVELS)]
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            if len(line) != 4:
                raise ValueError("%s:%d: want LEVEL RATING UNLOCKED SCORE" % (path, number))
            level, rating, unlocked, score = (int(v) for v in line)
            if not 1 <= level <= LEVELS:
                raise ValueError("%s:%d: no level %d" % (path, number, level))
            records[level - 1] = [rating, unlocked, score]
    return b"".join(struct.pack("<iBi", *r) for r in records)


def progress_text(path):
    """The progress file a run left, in the fixture's own format (the bytes are what count)."""
    if not os.path.exists(path):
        return "# no progress file\n"
    with open(path, "rb") as f:
        raw = f.read()
    lines = [] if len(raw) == LEVELS * 9 else ["# %d bytes" % len(raw)]
    for i in range(min(LEVELS, len(raw) // 9)):
        record = struct.unpack_from("<iBi", raw, 9 * i)
        if list(record) != [0, 1 if i == 0 else 0, 0]:
            lines.append("%d %d %d %d" % (i + 1, *record))
    return "\n".join(lines) + "\n"


def clean_env(home):
    """The run sees none of the machine's settings, locale or data folders."""
    env = {k: v for k, v in os.environ.items()
           if not (k.startswith("LC_") or k in ("LANG", "LANGUAGE") or k.startswith("XDG_")
                   or k.startswith("SHOAL_"))}
    env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CONFIG_HOME=os.path.join(home, "config"), LC_ALL="C",
               SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    return env


def dump_order(script):
    """The dump files a script writes, in the order it writes them."""
    names = []
    with open(script) as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if len(words) >= 3 and words[1] == "dump" and words[2] not in names:
                names.append(words[2])
    return names + ["end.json", "progress-file.txt"]


def run_case(case, args):
    """Runs one case; returns {name: text} of what it gave back."""
    folder = os.path.join(args.corpus, case)
    scratch = tempfile.mkdtemp(prefix="shoal-replay-")
    try:
        data, out = os.path.join(scratch, "data"), os.path.join(scratch, "out")
        os.makedirs(data)
        os.makedirs(out)
        fixture = os.path.join(folder, "progress.txt")
        if os.path.exists(fixture):
            with open(os.path.join(data, PROGRESS_NAME), "wb") as f:
                f.write(progress_bytes(fixture))
        env = clean_env(scratch)
        script = os.path.join(folder, "script.txt")
        if os.path.exists(script):
            cmd = [args.shoal, "headless", "--script", script, "--data-dir", data,
                   "--dump-dir", out, "--dump", os.path.join(out, "end.json"),
                   "--assets", args.assets]
        else:
            with open(os.path.join(folder, "sim.args")) as f:
                cmd = [args.shoal, "sim", *f.read().split(), "--assets", args.assets]
        done = subprocess.run(cmd, cwd=scratch, env=env, capture_output=True, text=True,
                              timeout=RUN_TIMEOUT_SECONDS)
        if done.returncode != 0:
            raise Mismatch("%s exited with %d: %s" % (" ".join(cmd[:2]), done.returncode,
                                                     done.stderr.strip()[-600:]))
        if not os.path.exists(script):
            return {"table.txt": normalise_table(done.stdout)}
        given = {"progress-file.txt": progress_text(os.path.join(data, PROGRESS_NAME))}
        for name in os.listdir(out):
            with open(os.path.join(out, name)) as f:
                given[name] = f.read()
        return given
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def normalise_table(text):
    """A balance table without the wall-clock figures of its last line."""
    return re.sub(r" in [0-9.]+ wall seconds.*", "", text.rstrip("\n")) + "\n"


def show(value):
    text = json.dumps(value)
    return text if len(text) <= 120 else text[:117] + "..."


def key_path(path, key):
    return "%s.%s" % (path, key) if re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", key) \
        else "%s[%s]" % (path, json.dumps(key))


def same(a, b):
    # 1 and 1.0, or 1 and true, are written differently, so they differ.
    return type(a) is type(b) and a == b


def first_difference(stored, now, path="$"):
    """The first difference in the stored dump's order, or None."""
    if isinstance(stored, dict) and isinstance(now, dict):
        for key, value in stored.items():
            if key not in now:
                return "%s: stored %s, now missing" % (key_path(path, key), show(value))
        for key, value in stored.items():
            found = first_difference(value, now[key], key_path(path, key))
            if found:
                return found
        return None
    if isinstance(stored, list) and isinstance(now, list):
        for i, (a, b) in enumerate(zip(stored, now)):
            found = first_difference(a, b, "%s[%d]" % (path, i))
            if found:
                return found
        if len(stored) != len(now):
            i = min(len(stored), len(now))
            longer, which = (stored, "stored") if len(stored) > i else (now, "new")
            return "%s: stored %d items, now %d (%s[%d] %s: %s)" % (
                path, len(stored), len(now), path, i, which, show(longer[i]))
        return None
    if not same(stored, now):
        return "%s: stored %s, now %s" % (path, show(stored), show(now))
    return None


def new_fields(stored, now, path="$"):
    """The paths of keys the new dump has and the stored one lacks, array indices as [*]."""
    found = set()
    if isinstance(stored, dict) and isinstance(now, dict):
        for key, value in now.items():
            if key not in stored:
                found.add(re.sub(r"\[\d+\]", "[*]", key_path(path, key)))
            else:
                found |= new_fields(stored[key], value, key_path(path, key))
    elif isinstance(stored, list) and isinstance(now, list):
        for i, (a, b) in enumerate(zip(stored, now)):
            found |= new_fields(a, b, "%s[%d]" % (path, i))
    return found


def compare_table(stored, now, notes):
    def rows(text):
        lines = [l.split() for l in text.splitlines() if l.strip()]
        head = lines[0]
        # "win rate", "mean rating", ... are two words each: the header is read by columns.
        names, words = [], head
        i = 0
        while i < len(words):
            if words[i] == "win" or words[i] == "mean":
                names.append(words[i] + " " + words[i + 1])
                i += 2
            else:
                names.append(words[i])
                i += 1
        body = {}
        tail = []
        for l in lines[1:]:
            if l[0].isdigit():
                body[l[0]] = dict(zip(names, l))
            else:
                tail.append(" ".join(l))
        return names, body, tail
    s_names, s_body, s_tail = rows(stored)
    n_names, n_body, n_tail = rows(now)
    for name in n_names:
        if name not in s_names:
            notes.add("column %r" % name)
    for level, row in s_body.items():
        if level not in n_body:
            return "level %s: stored a row, now missing" % level
        for name, value in row.items():
            if name not in n_body[level]:
                return "level %s, %s: stored %s, now missing" % (level, name, value)
            if n_body[level][name] != value:
                return "level %s, %s: stored %s, now %s" % (level, name, value, n_body[level][name])
    for level in n_body:
        if level not in s_body:
            return "level %s: a row that was not there" % level
    if s_tail != n_tail:
        return "last line: stored %r, now %r" % (" / ".join(s_tail), " / ".join(n_tail))
    return None


def compare_lines(stored, now):
    a, b = stored.splitlines(), now.splitlines()
    for i in range(max(len(a), len(b))):
        x = a[i] if i < len(a) else "(no line)"
        y = b[i] if i < len(b) else "(no line)"
        if x != y:
            return "line %d: stored %r, now %r" % (i + 1, x, y)
    return None


def check_case(case, args):
    """(case, failure or None, notes, seconds)."""
    start = time.monotonic()
    notes = set()
    folder = os.path.join(args.corpus, case)
    expected_dir = os.path.join(folder, "expected")
    try:
        given = run_case(case, args)
        if args.update:
            shutil.rmtree(expected_dir, ignore_errors=True)
            os.makedirs(expected_dir)
            for name, text in given.items():
                with open(os.path.join(expected_dir, name), "w") as f:
                    f.write(text)
            return case, None, ["recorded %d files" % len(given)], time.monotonic() - start
        stored_names = sorted(os.listdir(expected_dir))
        script = os.path.join(folder, "script.txt")
        order = dump_order(script) if os.path.exists(script) else ["table.txt"]
        stored_names.sort(key=lambda n: order.index(n) if n in order else len(order))
        failure = None
        differing = []
        for name in stored_names:
            with open(os.path.join(expected_dir, name)) as f:
                stored = f.read()
            if name not in given:
                found = "not written"
            elif name.endswith(".json"):
                stored_json, now_json = json.loads(stored), json.loads(given[name])
                found = first_difference(stored_json, now_json)
                notes |= new_fields(stored_json, now_json)
            elif name == "table.txt":
                found = compare_table(stored, given[name], notes)
            else:
                found = compare_lines(stored, given[name])
            if found:
                differing.append(name)
                failure = failure or "%s: %s" % (name, found)
        for name in given:
            if name not in stored_names:
                notes.add("%s was written and is not stored" % name)
        if len(differing) > 1:
            failure += " (%d of %d files differ: %s)" % (len(differing), len(stored_names),
                                                         ", ".join(differing))
        return case, failure, sorted("new field " + n if n.startswith("$") else n for n in notes), \
            time.monotonic() - start
    except (Mismatch, OSError, ValueError, subprocess.TimeoutExpired) as e:
        return case, str(e), [], time.monotonic() - start


def all_cases(corpus):
    return sorted(d for d in os.listdir(corpus)
                  if os.path.exists(os.path.join(corpus, d, "script.txt"))
                  or os.path.exists(os.path.join(corpus, d, "sim.args")))


def main(argv):
    build = os.path.join(ROOT, "build", "default")
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--shoal", default=os.path.join(build, "app", "shoal"))
    parser.add_argument("--assets", default=os.path.join(build, "assets"))
    parser.add_argument("--corpus", default=CORPUS, help="the folder of cases (tests/replays)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--update", action="store_true",
                        help="store what the build gives back as the expected files")
    parser.add_argument("cases", nargs="*")
    args = parser.parse_args(argv)
    # The runs start in scratch folders of their own.
    args.shoal, args.assets = os.path.abspath(args.shoal), os.path.abspath(args.assets)
    known = all_cases(args.corpus)
    cases = args.cases or known
    for case in cases:
        if case not in known:
            print("no case %r in %s" % (case, args.corpus))
            return 2
    start = time.monotonic()
    failed = 0
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for case, failure, notes, seconds in pool.map(lambda c: check_case(c, args), cases):
            if failure:
                failed += 1
                print("FAIL %s: %s" % (case, failure))
            else:
                print("ok   %s (%.1f s)" % (case, seconds))
            for note in notes:
                print("     note: %s" % note)
    print("%d of %d cases %s in %.1f s" % (len(cases) - failed, len(cases),
                                          "recorded" if args.update else "the same",
                                          time.monotonic() - start))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
