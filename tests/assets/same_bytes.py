#!/usr/bin/python3
"""Draws the pack again into a scratch folder and compares it, file by file, with the built one.

    same_bytes.py <generate.py> <built pack dir> [generator options...]
"""

import filecmp
import os
import subprocess
import sys
import tempfile


def main():
    generator, built = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as fresh:
        subprocess.run([sys.executable, generator, "--out", fresh] + sys.argv[3:], check=True,
                       stdout=subprocess.DEVNULL)
        # Files only: the translated pictures in lang/ are drawn by a step of their own.
        a = sorted(n for n in os.listdir(built) if os.path.isfile(os.path.join(built, n)))
        b = sorted(os.listdir(fresh))
        if a != b:
            print("file lists differ: only built %s, only fresh %s" % (sorted(set(a) - set(b)), sorted(set(b) - set(a))))
            return 1
        differ = [n for n in a if not filecmp.cmp(os.path.join(built, n), os.path.join(fresh, n), shallow=False)]
        if differ:
            print("%d files differ between runs: %s" % (len(differ), ", ".join(differ[:20])))
            return 1
    print("%d files, same bytes" % len(a))
    return 0


if __name__ == "__main__":
    sys.exit(main())
