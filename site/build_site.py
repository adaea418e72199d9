#!/usr/bin/env python3
"""Build the static quote site of 晴窗拾句 from a UTF-8 quotation file.

usage: build_site.py [--link URL | --no-link] [--assign-numbers] QUOTES OUTDIR

The quotation file holds one quotation per block of lines; blank lines separate
the blocks and lines starting with "#" are comments. The first line of a block
starts with the quotation's number, "12| ". A quotation keeps its number, and so
its file yulu/c/12.txt, for good: numbers live in the quotation file, not in the
build. New quotations are written without a number; --assign-numbers gives each
of them the next number above the highest in the file and writes the numbers
back into the file before building. A plain build refuses unnumbered quotations,
so that a later addition can never move a published quotation to another file.

Everything is checked before anything is written: a quotation that GBK cannot
encode or that holds a zero byte is reported with its line number, and neither
OUTDIR nor the quotation file is touched. OUTDIR is replaced as a whole, so
files of removed quotations do not linger.

Python 3 standard library only.
"""

import argparse
import html
import os
import re
import shutil
import sys
import tempfile
from dataclasses import dataclass
from pathlib import Path

DEFAULT_LINK = "http://127.0.0.1:8360/"
CAPTION = "每日一句·读经典"
# Wide enough for the caption at 12 px, narrow enough (at most 134 px from
# x 176) to stay clear of the buttons at x 310.
CAPTION_WIDTH_PX = 120

# An existing OUTDIR is replaced only when it holds nothing but what this tool
# writes; anything else there is somebody's work.
OWN_TOP_LEVEL = {"index.html", "yulu"}

UTF8_BOM = "\ufeff"
NUMBER_PREFIX = re.compile(r"([0-9]+)\|")


@dataclass
class Quotation:
    line: int  # the source line of its first text line
    number: int | None
    text: str


class SourceErrors(Exception):
    def __init__(self, errors: list[tuple[int, str]]):
        super().__init__(errors)
        self.errors = errors


def decode_source(data: bytes) -> str:
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        line = data[: error.start].count(b"\n") + 1
        raise SourceErrors([(line, "not valid UTF-8")]) from None
    return text.removeprefix(UTF8_BOM)


def parse(source: str) -> list[Quotation]:
    """Split the source into quotations and check every text line."""
    quotations: list[Quotation] = []
    errors: list[tuple[int, str]] = []
    block: list[tuple[int, str]] = []

    def close_block() -> None:
        if block:
            quotations.append(quotation_from_block(block, errors))
            block.clear()

    for line_number, raw in enumerate(source.split("\n"), start=1):
        content = raw.strip()
        if not content:
            close_block()
        elif not content.startswith("#"):
            errors.extend(encoding_errors(line_number, content))
            block.append((line_number, content))
    close_block()

    errors.extend(numbering_errors(quotations))
    if errors:
        raise SourceErrors(sorted(errors))
    return quotations


def quotation_from_block(block: list[tuple[int, str]], errors: list[tuple[int, str]]) -> Quotation:
    first_line, first = block[0]
    lines = [content for _, content in block]
    number = None
    prefix = NUMBER_PREFIX.match(first)
    if prefix:
        digits = prefix.group(1)
        if digits.startswith("0"):
            errors.append((first_line, f"number {digits}: numbers start at 1 and have no leading zero"))
        number = int(digits)
        rest = first[prefix.end():].strip()
        lines = ([rest] if rest else []) + lines[1:]
        if not lines:
            errors.append((first_line, f"quotation {number} has no text"))
    return Quotation(first_line, number, "\n".join(lines))


def encoding_errors(line_number: int, content: str) -> list[tuple[int, str]]:
    # The widget shows the server's bytes as GBK and cuts a text at its first
    # zero byte, so either fault would show a different quotation.
    if "\0" in content:
        return [(line_number, "holds a zero byte (NUL)")]
    found = []
    for char in dict.fromkeys(content):
        try:
            char.encode("gbk")
        except UnicodeEncodeError:
            found.append((line_number, f"{char!r} (U+{ord(char):04X}) cannot be encoded in GBK"))
    return found


def numbering_errors(quotations: list[Quotation]) -> list[tuple[int, str]]:
    errors = []
    first_use: dict[int, int] = {}
    for quotation in quotations:
        if quotation.number is None:
            continue
        if quotation.number in first_use:
            errors.append((quotation.line, f"number {quotation.number} is already used on line {first_use[quotation.number]}"))
        else:
            first_use[quotation.number] = quotation.line
    return errors


def unnumbered(quotations: list[Quotation]) -> list[Quotation]:
    return [q for q in quotations if q.number is None]


def assign_numbers(quotations: list[Quotation]) -> None:
    """Number new quotations in file order, above every number in use."""
    next_number = max((q.number for q in quotations if q.number is not None), default=0) + 1
    for quotation in unnumbered(quotations):
        quotation.number = next_number
        next_number += 1


def numbered_source(source: str, quotations: list[Quotation]) -> str:
    """The source with the assigned numbers written in; nothing else changes."""
    lines = source.split("\n")
    for quotation in quotations:
        index = quotation.line - 1
        indent = len(lines[index]) - len(lines[index].lstrip())
        lines[index] = f"{lines[index][:indent]}{quotation.number}| {lines[index][indent:]}"
    return "\n".join(lines)


def site_files(quotations: list[Quotation], link: str) -> dict[str, bytes]:
    by_number = sorted(quotations, key=lambda q: q.number)
    files = {
        "index.html": front_page(by_number).encode("utf-8"),
        "yulu/bh/index.html": BACKGROUND_PAGE.encode("utf-8"),
        "yulu/bh/x.txt": ",".join(str(q.number) for q in by_number).encode("ascii"),
        "yulu/tuijian/1.txt": CAPTION.encode("gbk"),
        "yulu/tuijian/2.txt": link.encode("ascii"),
        "yulu/tuijian/3.txt": str(CAPTION_WIDTH_PX).encode("ascii"),
    }
    for quotation in by_number:
        files[f"yulu/c/{quotation.number}.txt"] = quotation.text.encode("gbk")
    return files


BACKGROUND_PAGE = """<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>晴窗拾句</title>
</head>
<body></body>
</html>
"""


def front_page(by_number: list[Quotation]) -> str:
    sample = "<br>\n".join(html.escape(line) for line in by_number[0].text.split("\n"))
    return f"""<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>晴窗拾句 · 每日一句经典</title>
<style>
body {{ margin: 0; font-family: "Microsoft YaHei", "WenQuanYi Micro Hei", "Noto Sans CJK SC", sans-serif;
       background: #39A4DC; color: #fff; }}
main {{ max-width: 40em; margin: 0 auto; padding: 3em 1.5em; }}
h1 {{ font-size: 2.4em; font-weight: normal; letter-spacing: 0.2em; margin: 0 0 0.2em; }}
.tagline {{ font-size: 1.1em; opacity: 0.9; margin: 0 0 2em; }}
blockquote {{ margin: 0 0 2em; padding: 1.2em 1.5em; background: rgba(255, 255, 255, 0.15);
             border-radius: 6px; font-size: 1.15em; line-height: 1.8; }}
ul {{ line-height: 1.9; padding-left: 1.2em; }}
footer {{ margin-top: 3em; font-size: 0.85em; opacity: 0.8; }}
</style>
</head>
<body>
<main>
<h1>晴窗拾句</h1>
<p class="tagline">一扇晴窗，一句经典。放在桌面一角的小小语录窗。</p>
<blockquote>
{sample}
</blockquote>
<ul>
<li>收录经典语录 {len(by_number)} 则：论语、道德经、孟子、庄子，唐诗宋词，古诗十九首，菜根谭……</li>
<li>点击窗口底部的横条，随机换一句。</li>
<li>双击语录，复制到剪贴板。</li>
<li>拖到屏幕边缘，鼠标离开时自动隐藏，鼠标回来时再现。</li>
<li>最小化后在通知区域安静待命，托盘菜单随时唤回。</li>
</ul>
<footer>晴窗拾句 · 语录皆为公有领域的古典名句</footer>
</main>
</body>
</html>
"""


def foreign_entries(outdir: Path) -> list[str]:
    if not outdir.exists():
        return []
    if not outdir.is_dir() or outdir.is_symlink():
        return [outdir.name]
    return sorted(entry.name for entry in outdir.iterdir() if entry.name not in OWN_TOP_LEVEL)


def replace_file(path: Path, data: bytes) -> None:
    handle, staging = tempfile.mkstemp(prefix=f".{path.name}.", dir=path.parent)
    try:
        with os.fdopen(handle, "wb") as file:
            file.write(data)
        shutil.copymode(path, staging)
        os.replace(staging, path)
    except BaseException:
        os.unlink(staging)
        raise


def publish(files: dict[str, bytes], outdir: Path) -> None:
    """Write the whole site beside OUTDIR, then swap it in."""
    outdir = outdir.absolute()
    outdir.parent.mkdir(parents=True, exist_ok=True)
    staging = Path(tempfile.mkdtemp(prefix=f".{outdir.name}.new.", dir=outdir.parent))
    try:
        for relative, data in files.items():
            path = staging / relative
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
        staging.chmod(0o755)  # mkdtemp makes it private; a web server must read it
        if outdir.exists():
            retired = Path(tempfile.mkdtemp(prefix=f".{outdir.name}.old.", dir=outdir.parent))
            os.rename(outdir, retired / "site")
            try:
                os.rename(staging, outdir)
            except BaseException:
                os.rename(retired / "site", outdir)
                raise
            shutil.rmtree(retired)
        else:
            os.rename(staging, outdir)
    finally:
        if staging.exists():
            shutil.rmtree(staging)


def http_link(value: str) -> str:
    if not re.fullmatch(r"https?://[!-~]+", value):
        raise argparse.ArgumentTypeError(f"not an http(s) address in plain ASCII: {value!r}")
    return value


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description="Build the static quote site from a UTF-8 quotation file.")
    parser.add_argument("quotes", type=Path, help="the UTF-8 quotation file")
    parser.add_argument("outdir", type=Path, help="the site directory to build (replaced as a whole)")
    link = parser.add_mutually_exclusive_group()
    link.add_argument("--link", type=http_link, default=DEFAULT_LINK,
                      help=f"the advertisement's link, yulu/tuijian/2.txt (default: {DEFAULT_LINK})")
    link.add_argument("--no-link", dest="link", action="store_const", const="",
                      help="an empty yulu/tuijian/2.txt: the advertisement shows its caption and opens nothing")
    parser.add_argument("--assign-numbers", action="store_true",
                        help="number the quotations that have no number yet and write the numbers into QUOTES")
    args = parser.parse_args(argv)

    def fail(message: str) -> int:
        print(f"{args.quotes}: {message}", file=sys.stderr)
        return 1

    try:
        data = args.quotes.read_bytes()
    except OSError as error:
        return fail(error.strerror or str(error))
    try:
        source = decode_source(data)
        quotations = parse(source)
    except SourceErrors as failure:
        for line, message in failure.errors:
            print(f"{args.quotes}:{line}: {message}", file=sys.stderr)
        return 1
    if not quotations:
        return fail("holds no quotation")
    new = unnumbered(quotations)
    if new and not args.assign_numbers:
        for quotation in new:
            print(f"{args.quotes}:{quotation.line}: quotation has no number; "
                  "run with --assign-numbers to give it one", file=sys.stderr)
        return 1
    foreign = foreign_entries(args.outdir)
    if foreign:
        print(f"{args.outdir}: holds {', '.join(foreign)}, which this tool did not write; "
              "refusing to replace it", file=sys.stderr)
        return 1

    assign_numbers(quotations)
    if new:
        bom = UTF8_BOM if data.startswith(UTF8_BOM.encode("utf-8")) else ""
        replace_file(args.quotes, (bom + numbered_source(source, new)).encode("utf-8"))
    publish(site_files(quotations, args.link), args.outdir)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
