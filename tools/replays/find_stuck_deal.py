#!/usr/bin/env python3
"""Looks for seeds whose first deal of level 1 has no move, so that the level opens with a
reshuffle, and says whether that reshuffle's own deal has a move.

    find_stuck_deal.py [--from N] [--to M] [--jobs J]

Prints `seed N: reshuffled, new deal has a move` or `... has no move` for each such seed;
the corpus's reshuffle cases take their seeds from it.
"""

import argparse
import os
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import grow  # noqa: E402
import replay  # noqa: E402

# From the splash to level 1 on fresh progress; the level's first deal is on the board at 9 s,
# the reshuffle a board without a move gets is dealt 3.9 s after it.
OPENING = ["7.5 tap 320 460\n", "8 tap 320 585.04\n", "8.5 tap 137.952 754.872\n",
           "9.5 dump first.json\n", "14 dump second.json\n"]


def probe(seed, args):
    dumps = grow.run(["# seed %d\n" % seed, "# size 640x1136\n"] + OPENING, args, None)
    if grow.moves(dumps["first.json"]["game"]["cells"]):
        return None
    return bool(grow.moves(dumps["second.json"]["game"]["cells"]))


def main(argv):
    build = os.path.join(replay.ROOT, "build", "default")
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--from", dest="first", type=int, default=1)
    p.add_argument("--to", dest="last", type=int, default=2000)
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--shoal", default=os.path.join(build, "app", "shoal"))
    p.add_argument("--assets", default=os.path.join(build, "assets"))
    args = p.parse_args(argv)
    seeds = range(args.first, args.last + 1)
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for seed, found in zip(seeds, pool.map(lambda s: probe(s, args), seeds)):
            if found is not None:
                print("seed %d: reshuffled, new deal has %s" % (seed, "a move" if found else "no move"),
                      flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
