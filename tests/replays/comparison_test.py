"""The corpus comparison names the first field that changed, lets new fields through, and fails
a whole run whose replay no longer gives back its stored dumps.

    comparison_test.py SHOAL ASSETS
"""

import io
import json
import os
import shutil
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "replays"))
import replay  # noqa: E402

SHOAL = ASSETS = None


def difference(stored, now):
    return replay.first_difference(stored, now), replay.new_fields(stored, now)


class DumpComparison(unittest.TestCase):
    def test_first_difference_is_named_by_its_path_with_both_values(self):
        board = {"game": {"score": 300, "cells": [{"color": 1, "kind": 0}, {"color": 2, "kind": 0}]},
                 "places": {"howToPlayPages[0]": [320.0, 568.0]}}
        cases = [
            ("a cell's colour", lambda d: d["game"]["cells"][1].update(color=5),
             "$.game.cells[1].color: stored 2, now 5"),
            ("a name that is no identifier", lambda d: d["places"]["howToPlayPages[0]"].__setitem__(1, 1.5),
             '$.places["howToPlayPages[0]"][1]: stored 568.0, now 1.5'),
            ("a field gone", lambda d: d["game"].pop("score"), "$.game.score: stored 300, now missing"),
            ("a whole number written as a real", lambda d: d["game"].update(score=300.0),
             "$.game.score: stored 300, now 300.0"),
            ("a number where a flag was", lambda d: d["game"]["cells"][0].update(kind=False),
             "$.game.cells[0].kind: stored 0, now false"),
            ("one item more", lambda d: d["game"]["cells"].append({"color": 3, "kind": 0}),
             '$.game.cells: stored 2 items, now 3 ($.game.cells[2] new: {"color": 3, "kind": 0})'),
            ("the earlier of two changes", lambda d: (d["game"].update(score=0),
                                                      d["game"]["cells"][0].update(color=4)),
             "$.game.score: stored 300, now 0"),
        ]
        for what, change, expected in cases:
            with self.subTest(what):
                now = json.loads(json.dumps(board))
                change(now)
                self.assertEqual(difference(board, now)[0], expected)

    def test_new_fields_are_notes_not_failures(self):
        stored = {"game": {"cells": [{"color": 1}, {"color": 2}]}}
        now = {"game": {"cells": [{"color": 1, "spin": 0}, {"color": 2, "spin": 1}], "cursor": [3, 2]}}
        found, notes = difference(stored, now)
        self.assertIsNone(found)
        self.assertEqual(notes, {"$.game.cursor", "$.game.cells[*].spin"})


TABLE = """level  games   wins  win rate  mean rating  mean seconds  mean score
    1      4      4    100.0%         2.75          10.5        4350
    2      4      3     75.0%         3.00          14.9        6525
simulated 1754.3 game seconds
"""


class TableComparison(unittest.TestCase):
    def test_a_changed_cell_names_its_level_and_column(self):
        notes = set()
        now = TABLE.replace("3     75.0%", "4    100.0%")
        self.assertEqual(replay.compare_table(TABLE, now, notes), "level 2, wins: stored 3, now 4")
        self.assertEqual(replay.compare_table(TABLE, TABLE.replace("1754.3", "1754.4"), notes),
                         "last line: stored 'simulated 1754.3 game seconds', "
                         "now 'simulated 1754.4 game seconds'")
        self.assertEqual(replay.compare_table(TABLE, TABLE.replace("    2      4", "    3      4"), notes),
                         "level 2: stored a row, now missing")

    def test_wall_clock_figures_are_not_compared_and_a_new_column_is_a_note(self):
        notes = set()
        timed = TABLE.replace("game seconds\n", "game seconds in 0.30 wall seconds: 5824 game "
                              "seconds per wall second\n")
        self.assertEqual(replay.normalise_table(timed), TABLE)
        wider = "\n".join(line + ("  skips" if line.startswith("level") else "  0" if line.startswith(" ") else "")
                          for line in TABLE.splitlines()) + "\n"
        self.assertIsNone(replay.compare_table(TABLE, wider, notes))
        self.assertEqual(notes, {"column 'skips'"})


class ProgressFixture(unittest.TestCase):
    def test_fixture_lines_land_on_their_records_and_read_back(self):
        with tempfile.TemporaryDirectory() as scratch:
            fixture = os.path.join(scratch, "progress.txt")
            with open(fixture, "w") as f:
                f.write("# two levels\n6 3 1 1234\n54 0 1 0\n")
            raw = replay.progress_bytes(fixture)
            self.assertEqual(len(raw), 891)
            self.assertEqual(raw[:9], bytes([0, 0, 0, 0, 1, 0, 0, 0, 0]))
            self.assertEqual(raw[45:54], bytes([3, 0, 0, 0, 1, 0xD2, 0x04, 0, 0]))
            written = os.path.join(scratch, "written")
            with open(written, "wb") as f:
                f.write(raw)
            self.assertEqual(replay.progress_text(written), "6 3 1 1234\n54 0 1 0\n")


class WholeRun(unittest.TestCase):
    """A stored dump doctored by one value: the replay must fail and name that value."""

    def test_a_changed_dump_fails_the_case_and_names_the_field(self):
        if not SHOAL:
            self.skipTest("needs SHOAL and ASSETS")
        with tempfile.TemporaryDirectory() as corpus:
            case = os.path.join(corpus, "pause-menu")
            shutil.copytree(os.path.join(replay.CORPUS, "pause-menu"), case)
            args = ["--corpus", corpus, "--shoal", SHOAL, "--assets", ASSETS, "--jobs", "1"]
            self.assertEqual(self.run_replay(args)[0], 0)

            path = os.path.join(case, "expected", "02-paused.json")
            with open(path) as f:
                dump = json.load(f)
            score = dump["game"]["score"]
            dump["game"]["score"] = score + 100
            dump["shared"]["paused"] = not dump["shared"]["paused"]
            del dump["game"]["hint"]
            with open(path, "w") as f:
                json.dump(dump, f)
            code, out = self.run_replay(args)
            self.assertEqual(code, 1)
            self.assertIn("FAIL pause-menu: 02-paused.json: $.shared.paused: stored", out)
            self.assertIn("note: new field $.game.hint", out)

            os.remove(os.path.join(case, "expected", "end.json"))
            os.remove(path)
            with open(os.path.join(case, "expected", "99-never.json"), "w") as f:
                f.write("{}")
            code, out = self.run_replay(args)
            self.assertEqual(code, 1)
            self.assertIn("99-never.json: not written", out)
            self.assertIn("end.json was written and is not stored", out)

    @staticmethod
    def run_replay(args):
        out = io.StringIO()
        with redirect_stdout(out):
            code = replay.main(args)
        return code, out.getvalue()


if __name__ == "__main__":
    if len(sys.argv) >= 3:
        SHOAL, ASSETS = sys.argv[1], sys.argv[2]
        del sys.argv[1:3]
    unittest.main()
