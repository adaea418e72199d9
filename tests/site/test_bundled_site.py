import math
import tempfile
import unicodedata
import unittest
from pathlib import Path

from site_tool import REPO, build, tree

QUOTES = REPO / "site" / "quotes.txt"
WWW = REPO / "site" / "www"

# 编辑框1 is 360 x 170 px at a 16 px font: a 4 px document margin all round
# leaves a 352 px column and 162 px, that is 8 lines of 19 px.
COLUMN_PX = 360 - 2 * 4
VISIBLE_LINES = (170 - 2 * 4) // 19


def shown_lines(text: str) -> int:
    def width(line: str) -> int:
        return sum(16 if unicodedata.east_asian_width(c) in "WF" else 10 for c in line)
    return sum(max(1, math.ceil(width(line) / COLUMN_PX)) for line in text.split("\n"))


class BundledSite(unittest.TestCase):
    @classmethod
    def setUpClass(cls) -> None:
        scratch = tempfile.TemporaryDirectory()
        cls.addClassCleanup(scratch.cleanup)
        result = build(QUOTES, Path(scratch.name) / "www")
        if result.returncode != 0:
            raise AssertionError(result.stderr)
        cls.built = tree(Path(scratch.name) / "www")
        cls.texts = {path: data.decode("gbk") for path, data in cls.built.items()
                     if path.startswith("yulu/c/")}

    def test_the_committed_site_is_what_the_quotation_file_builds(self) -> None:
        committed = tree(WWW)
        stale = sorted(path for path in committed.keys() | self.built.keys()
                       if committed.get(path) != self.built.get(path))
        self.assertEqual(stale, [], "site/www is stale: python3 site/build_site.py site/quotes.txt site/www")

    def test_every_quotation_fits_the_text_box_and_names_its_source(self) -> None:
        self.assertGreaterEqual(len(self.texts), 110)
        for path, text in self.texts.items():
            with self.subTest(path, text=text):
                *quote, attribution = text.split("\n")
                self.assertTrue(quote)
                self.assertRegex(attribution, r"^——\S*《[^《》]+》$")
                self.assertFalse(any(line.startswith("——") for line in quote))
                self.assertLessEqual(shown_lines(text), VISIBLE_LINES)

    def test_no_quotation_is_listed_twice(self) -> None:
        bodies = [text.rsplit("\n", 1)[0] for text in self.texts.values()]
        self.assertEqual(len(bodies), len(set(bodies)))


if __name__ == "__main__":
    unittest.main()
