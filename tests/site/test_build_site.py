import re
import tempfile
import unittest
from pathlib import Path

from site_tool import build, tree

DEFAULT_LINK = b"http://127.0.0.1:8360/"
# The advertisement label starts at x 176 and must end before the buttons at x 310.
ADVERT_ROOM_PX = 310 - 176
ADVERT_FONT_PX = 12


def numbered(*entries: str) -> str:
    return "\n\n".join(entries) + "\n"


ROUND_TRIP_SOURCE = """# 注释行不进入语录
3| 学而时习之，不亦说乎？
——《论语·学而》

1| 一，二,三,,四
——逗号照样保留

10|   床前明月光，疑是地上霜。
# 段内的注释也跳过
举头望明月，低头思故乡。\t
——李白《静夜思》
"""

ROUND_TRIP_TEXTS = {
    1: "一，二,三,,四\n——逗号照样保留",
    3: "学而时习之，不亦说乎？\n——《论语·学而》",
    10: "床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n——李白《静夜思》",
}


class SiteTest(unittest.TestCase):
    def setUp(self) -> None:
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.dir = Path(scratch.name)
        self.quotes = self.dir / "quotes.txt"
        self.site = self.dir / "www"

    def write_quotes(self, source: str | bytes) -> None:
        data = source.encode("utf-8") if isinstance(source, str) else source
        self.quotes.write_bytes(data)

    def build_ok(self, *options: str) -> dict[str, bytes]:
        result = build(*options, self.quotes, self.site)
        self.assertEqual(result.returncode, 0, result.stderr)
        return tree(self.site)


class RoundTrip(SiteTest):
    def test_quotations_come_back_as_gbk_text_whatever_the_source_line_endings(self) -> None:
        for name, source in [("LF", ROUND_TRIP_SOURCE),
                             ("CRLF", ROUND_TRIP_SOURCE.replace("\n", "\r\n")),
                             ("BOM", "\ufeff" + ROUND_TRIP_SOURCE)]:
            with self.subTest(name):
                self.write_quotes(source)
                site = self.build_ok()
                self.assertEqual(site["yulu/bh/x.txt"], b"1,3,10")
                for number, text in ROUND_TRIP_TEXTS.items():
                    self.assertEqual(site[f"yulu/c/{number}.txt"], text.encode("gbk"))
                self.assertEqual(
                    set(site),
                    {"index.html", "yulu/bh/index.html", "yulu/bh/x.txt", "yulu/tuijian/1.txt",
                     "yulu/tuijian/2.txt", "yulu/tuijian/3.txt", "yulu/c/1.txt", "yulu/c/3.txt",
                     "yulu/c/10.txt"})

    def test_recommendation_files_give_a_caption_that_fits_its_label(self) -> None:
        self.write_quotes(ROUND_TRIP_SOURCE)
        site = self.build_ok()
        caption = site["yulu/tuijian/1.txt"].decode("gbk")
        self.assertRegex(caption, r"^\S+$")
        self.assertEqual(site["yulu/tuijian/2.txt"], DEFAULT_LINK)
        width = site["yulu/tuijian/3.txt"].decode("ascii")
        self.assertRegex(width, r"^[0-9]+$")
        self.assertLessEqual(len(caption) * ADVERT_FONT_PX, int(width))
        self.assertLessEqual(int(width), ADVERT_ROOM_PX)

    def test_link_option_sets_the_advertisement_link(self) -> None:
        self.write_quotes(ROUND_TRIP_SOURCE)
        site = self.build_ok("--link", "https://quotes.example.org/yulu/")
        self.assertEqual(site["yulu/tuijian/2.txt"], b"https://quotes.example.org/yulu/")

    def test_without_a_link_the_advertisement_leads_nowhere(self) -> None:
        self.write_quotes(ROUND_TRIP_SOURCE)
        site = self.build_ok("--no-link")
        self.assertEqual(site["yulu/tuijian/2.txt"], b"")
        self.assertNotEqual(build("--no-link", "--link", "https://quotes.example.org/", self.quotes, self.site).returncode, 0)

    def test_a_link_the_browser_cannot_take_as_typed_is_refused(self) -> None:
        self.write_quotes(ROUND_TRIP_SOURCE)
        for link in ["ftp://example.org/", "example.org", "http://例子.中国/", "http://a b/", ""]:
            with self.subTest(link=link):
                result = build("--link", link, self.quotes, self.site)
                self.assertNotEqual(result.returncode, 0)
                self.assertFalse(self.site.exists())

    def test_pages_are_utf8_html(self) -> None:
        self.write_quotes(ROUND_TRIP_SOURCE)
        site = self.build_ok()
        for page in ["index.html", "yulu/bh/index.html"]:
            with self.subTest(page):
                text = site[page].decode("utf-8")
                self.assertIn('<meta charset="utf-8">', text)
                self.assertIn("晴窗拾句", text)


# The bad line sits on the second line of the second entry (line 5) unless the
# fault is in the entry's first line (line 4).
GOOD_ENTRY = "1| 学而时习之，不亦说乎？\n——《论语·学而》\n\n"
NEW_ENTRY = "\n\n新增的一句\n——出处\n"
REFUSALS = [
    # name, entry lines 4 and 5, options, line named, words of the message
    ("emoji", "2| 好雨知时节\n当春😀乃发生", ["--assign-numbers"], 5, "U+1F600"),
    ("outside GBK", "2| 好雨知时节\n当春㐀乃发生", ["--assign-numbers"], 5, "GBK"),
    ("zero byte", "2| 好雨知时节\n当春\0乃发生", ["--assign-numbers"], 5, "NUL"),
    ("duplicate number", "1| 好雨知时节\n当春乃发生", ["--assign-numbers"], 4, "already used on line 1"),
    ("leading zero", "02| 好雨知时节\n当春乃发生", ["--assign-numbers"], 4, "leading zero"),
    ("number without text", "2|\n", ["--assign-numbers"], 4, "no text"),
    ("no number", "好雨知时节\n当春乃发生", [], 4, "--assign-numbers"),
]


class Refusal(SiteTest):
    def assert_refused(self, source: bytes, options: list[str], line: int | None, words: str) -> None:
        self.write_quotes(GOOD_ENTRY)
        published = self.build_ok()
        self.write_quotes(source)
        for outdir in [self.site, self.dir / "new-site"]:
            with self.subTest(outdir=outdir.name):
                before = sorted(path.name for path in self.dir.iterdir())
                result = build(*options, self.quotes, outdir)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("quotes.txt:" if line is None else f"quotes.txt:{line}:", result.stderr)
                self.assertIn(words, result.stderr)
                self.assertEqual(self.quotes.read_bytes(), source)
                self.assertEqual(sorted(path.name for path in self.dir.iterdir()), before)
        self.assertEqual(tree(self.site), published)

    def test_a_faulty_quotation_is_named_by_its_line_and_nothing_is_written(self) -> None:
        for name, entry, options, line, words in REFUSALS:
            with self.subTest(name):
                self.assert_refused((GOOD_ENTRY + entry + NEW_ENTRY).encode("utf-8"), options, line, words)

    def test_a_source_that_is_not_utf8_is_refused_at_the_bad_line(self) -> None:
        source = (GOOD_ENTRY + "2| 好雨知时节\n").encode("utf-8") + "当春乃发生".encode("gbk")
        self.assert_refused(source, [], 5, "UTF-8")

    def test_a_source_without_quotations_is_refused(self) -> None:
        self.assert_refused("# 只有注释\n\n".encode("utf-8"), [], None, "no quotation")


class OutputDirectory(SiteTest):
    def test_rebuilding_drops_the_files_of_removed_quotations(self) -> None:
        self.write_quotes(ROUND_TRIP_SOURCE)
        self.build_ok()
        self.write_quotes(numbered("1| 只剩一句\n——出处"))
        site = self.build_ok()
        self.assertEqual(site["yulu/bh/x.txt"], b"1")
        self.assertNotIn("yulu/c/3.txt", site)
        self.assertEqual(sorted(path.name for path in self.dir.iterdir()), ["quotes.txt", "www"])

    def test_a_directory_holding_other_files_is_never_replaced(self) -> None:
        self.write_quotes(ROUND_TRIP_SOURCE)
        cases = [("a stranger's file beside a site", ["yulu/c/1.txt", "notes.txt"]),
                 ("a plain file", [""])]
        for index, (name, files) in enumerate(cases):
            with self.subTest(name):
                outdir = self.dir / f"out{index}"
                for relative in files:
                    (outdir / relative).parent.mkdir(parents=True, exist_ok=True)
                    (outdir / relative).write_text("mine")
                before = tree(self.dir)
                result = build(self.quotes, outdir)
                self.assertEqual(result.returncode, 1)
                self.assertIn("refusing to replace", result.stderr)
                self.assertEqual(tree(self.dir), before)


class StableNumbers(SiteTest):
    BEFORE = ["1| 温故而知新，可以为师矣。\n——《论语·为政》",
              "2| 上善若水。\n——《道德经》",
              "5| 天行健，君子以自强不息。\n——《周易》"]

    def test_adding_quotations_anywhere_keeps_every_published_file(self) -> None:
        for newline in ["\n", "\r\n"]:
            with self.subTest(newline=repr(newline)):
                self.write_quotes(numbered(*self.BEFORE).replace("\n", newline))
                published = self.build_ok()

                added = numbered("开头的新句\n——出处甲", self.BEFORE[0], self.BEFORE[1],
                                 "  中间的新句\n——出处乙", self.BEFORE[2], "末尾的新句\n——出处丙")
                self.write_quotes(added.replace("\n", newline))
                site = self.build_ok("--assign-numbers")

                for number in ["1", "2", "5"]:
                    self.assertEqual(site[f"yulu/c/{number}.txt"], published[f"yulu/c/{number}.txt"])
                self.assertEqual(site["yulu/bh/x.txt"], b"1,2,5,6,7,8")
                self.assertEqual(site["yulu/c/6.txt"], "开头的新句\n——出处甲".encode("gbk"))
                self.assertEqual(site["yulu/c/7.txt"], "中间的新句\n——出处乙".encode("gbk"))
                self.assertEqual(site["yulu/c/8.txt"], "末尾的新句\n——出处丙".encode("gbk"))

                expected = (added.replace("开头", "6| 开头").replace("  中间", "  7| 中间")
                            .replace("末尾", "8| 末尾"))
                self.assertEqual(self.quotes.read_bytes(), expected.replace("\n", newline).encode("utf-8"))
                self.assertEqual(self.build_ok(), site)

    def test_numbers_freed_below_the_highest_are_not_handed_out_again(self) -> None:
        self.write_quotes(numbered(self.BEFORE[2], "新句\n——出处"))
        site = self.build_ok("--assign-numbers")
        self.assertEqual(site["yulu/bh/x.txt"], b"5,6")
        self.assertTrue(re.search(r"^6\| 新句$", self.quotes.read_text("utf-8"), re.MULTILINE))


if __name__ == "__main__":
    unittest.main()
