#!/usr/bin/python3
"""The translation check's rules on small fixtures: captions that stand so close they read as
one phrase, the row layout that keeps them apart, and catalogues with contexts."""

import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "assets"))

import cairo  # noqa: E402

import translate  # noqa: E402
from shoalart import common, i18n  # noqa: E402


def row(words, gaps, size, y=100.0, height=None):
    """Records of words side by side on one line: (text, width) each, the gaps between them."""
    height = height or size * 0.75
    out, x = [], 10.0
    for k, (text, width) in enumerate(words):
        out.append({"text": text, "box": (x, y, x + width, y + height), "drawn_size": size})
        x += width + (gaps[k] if k < len(gaps) else 0)
    return out


ENGLISH_OPTIONS = row([("SOUND", 61), ("MUSIC", 55), ("HELP", 43)], [8.4, 18.3], 17)
ENGLISH_PAUSE = row([("HOME", 88), ("RESUME", 121), ("REPLAY", 115)], [55.2, 42.1], 28)


class SideBySide(unittest.TestCase):
    def problems(self, english, translated):
        return translate.check_placement("xx", "fixture.png", (640, 1136), english, translated)

    def test_words_that_read_as_one_phrase_are_caught_and_apart_ones_pass(self):
        cases = [
            # (what, English, translation, words named in the problems)
            ("options as Spanish first had them", ENGLISH_OPTIONS,
             row([("SONIDO", 62), ("MÚSICA", 62), ("AYUDA", 55)], [3.0, 5.1], 15.9), ["SONIDO", "MÚSICA"]),
            ("options apart as the English", ENGLISH_OPTIONS,
             row([("SONIDO", 58), ("MÚSICA", 58), ("AYUDA", 50)], [7.8, 16], 16), []),
            ("pause panel as Brazilian Portuguese first had it", ENGLISH_PAUSE,
             row([("MENU", 88), ("CONTINUAR", 174), ("DE NOVO", 134)], [29.4, 5.7], 28), ["MENU", "CONTINUAR"]),
            ("pause panel as German first had it", ENGLISH_PAUSE,
             row([("HOME", 88), ("WEITER", 115), ("NOCHMAL", 148)], [58.4, 28.9], 28), ["WEITER"]),
            # A smaller row needs a smaller gap: 1.25 letters of 23 px.
            ("pause panel set smaller", ENGLISH_PAUSE,
             row([("MENU", 70), ("CONTINUAR", 143), ("DE NOVO", 110)], [40, 30], 23), []),
            # Words the translation stacks are not side by side, however close.
            ("one word under the other", row([("A", 40), ("B", 40)], [30], 20),
             [{"text": "AA", "box": (10, 100, 60, 115), "drawn_size": 20},
              {"text": "BB", "box": (10, 118, 60, 133), "drawn_size": 20}], []),
        ]
        for what, english, translated, named in cases:
            with self.subTest(what):
                found = self.problems(english, translated)
                for word in named:
                    self.assertTrue(any("'%s' stands" % word in p for p in found), (word, found))
                if not named:
                    self.assertEqual(found, [])

    def test_overlapping_words_are_still_reported_as_running_into_each_other(self):
        translated = row([("SONIDO", 70), ("MÚSICA", 70), ("AYUDA", 43)], [-4, 10], 17)
        self.assertTrue(any("runs into 'MÚSICA'" in p for p in self.problems(ENGLISH_OPTIONS, translated)))


class TextRow(unittest.TestCase):
    def draw(self, catalogue, gap_em=0.49):
        surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, 230, 60)
        cr = cairo.Context(surf)
        i18n.set_language(catalogue)
        i18n.start_recording("fixture.png")
        try:
            common.text_row(cr, [("SOUND", 50.5), ("MUSIC", 115.5), ("HELP", 181.5)], 40, 17, gap_em,
                            title=False, max_w=62)
        finally:
            i18n.set_language({})
        return i18n.stop_recording()

    def test_english_keeps_its_size_and_long_words_shrink_together_and_stand_apart(self):
        english = self.draw({})
        self.assertEqual([r["drawn_size"] for r in english], [17, 17, 17])
        spanish = self.draw({"SOUND": "SONIDO", "MUSIC": "MÚSICA", "HELP": "AYUDA"})
        sizes = {round(r["drawn_size"], 6) for r in spanish}
        self.assertEqual(len(sizes), 1, "one size for the whole row")
        self.assertLess(sizes.pop(), 17)
        for a, b in zip(spanish, spanish[1:]):
            self.assertGreaterEqual(b["box"][0] - a["box"][2], 0.49 * a["drawn_size"] - 0.01)
        self.assertEqual(translate.check_placement("es", "fixture.png", (230, 60), english, spanish), [])


class Contexts(unittest.TestCase):
    def test_one_word_with_two_contexts_is_two_entries_through_template_and_catalogue(self):
        level_hud, level_column = i18n.key("LEVEL", "status pad"), i18n.key("LEVEL", "leaderboard column")
        with tempfile.TemporaryDirectory() as d:
            pot = os.path.join(d, "t.pot")
            i18n.write_pot(pot, [(level_column, ["a column"], ["a.png"]), (level_hud, [], ["b.png"]),
                                 ("LEVELS", [], ["c.png"])], {"Language": ""})
            self.assertEqual(i18n.read_pot_ids(pot), [level_column, level_hud, "LEVELS"])
            with open(pot, encoding="utf-8") as f:
                text = f.read()
            self.assertIn('#. a column\n#: a.png\nmsgctxt "leaderboard column"\nmsgid "LEVEL"', text)
            po = os.path.join(d, "de.po")
            with open(po, "w", encoding="utf-8") as f:
                f.write(text.replace('msgid "LEVEL"\nmsgstr ""', 'msgid "LEVEL"\nmsgstr "STUFE"', 1))
            catalogue = i18n.read_po(po)
        self.assertEqual(catalogue, {level_column: "STUFE"})
        i18n.set_language(catalogue)
        try:
            self.assertEqual(i18n.tr("LEVEL", "leaderboard column"), "STUFE")
            self.assertEqual(i18n.tr("LEVEL", "status pad"), "LEVEL")
            self.assertEqual(i18n.tr("LEVEL"), "LEVEL")
        finally:
            i18n.set_language({})


if __name__ == "__main__":
    unittest.main()
