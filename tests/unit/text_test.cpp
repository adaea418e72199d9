/*
 * Tables of inputs and results for the helpers that turn received bytes into text, lists, numbers
 * and captions. They work on GBK bytes, so several rows check that double-byte characters come
 * through whole. Bad or extreme input gives a defined value, such as 0, infinity or the nearest
 * int.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/gbk.h"
#include "runtime/text.h"

namespace qc {
namespace {

using namespace std::string_literals;

// A comma ends the piece before it, and a last piece is added only if text remains. So "12," gives
// one piece, "," gives one empty piece and the empty text gives none, while leading and doubled
// commas do yield empty pieces.
TEST(SplitText, CutsAtEverySingleByteComma) {
    struct Case {
        Text list;
        std::vector<std::string_view> pieces;
    };
    const Case cases[] = {
        {"12,7,31", {"12", "7", "31"}},
        {"12", {"12"}},
        {"12,", {"12"}},
        {"3,,5", {"3", "", "5"}},
        {"3, 5", {"3", " 5"}},
        {",5", {"", "5"}},
        {",", {""}},
        {"", {}},
        {"7\r\n,8\n", {"7\r\n", "8\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("list \"" + c.list + "\"");
        EXPECT_EQ(splitText(c.list), c.pieces);
    }
}

// In GBK the full-width comma is the byte pair A3 AC, and neither byte equals the ASCII comma 2C.
TEST(SplitText, FullWidthCommaDoesNotSeparate) {
    const Text list = "3，5,语录"_gbk;
    EXPECT_EQ(splitText(list), (std::vector<std::string_view>{"3，5"_gbk, "语录"_gbk}));
}

// Nothing is copied: the third piece starts 5 bytes in, after "12,7,". The text must outlive its
// pieces and stay unchanged while they are used.
TEST(SplitText, PiecesPointIntoTheText) {
    const Text list = "12,7,31";
    const auto pieces = splitText(list);
    ASSERT_EQ(pieces.size(), 3U);
    EXPECT_EQ(pieces[2].data(), list.data() + 5);
}

// Leading spaces and tabs are skipped but a line feed is not, a sign must touch its number, and
// reading stops at a second point or at an exponent letter. Full-width digits and points may be
// mixed with plain ones. The last row is about 1e-404, too small for a double, and becomes 0.
TEST(TextToNumber, ReadsTheLeadingDecimalNumber) {
    struct Case {
        Text text;
        double number;
    };
    const Case cases[] = {
        {"120.9", 120.9},
        {"abc", 0},
        {"", 0},
        {"１２０"_gbk, 120},
        {"１２．５"_gbk, 12.5},
        {"-3.7", -3.7},
        {"+5", 5},
        {" \t42px", 42},
        {"\n42", 0},
        {"12.5.6", 12.5},
        {".5", 0.5},
        {"5.", 5},
        {"-", 0},
        {"- 5", 0},
        {"1e5", 1},
        {"4４4"_gbk, 444},
        {"0.000" + std::string(400, '0') + "1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + fromGbk(c.text) + "\"");
        EXPECT_DOUBLE_EQ(textToNumber(c.text), c.number);
    }
}

// 400 nines exceed the largest double, about 1.8e308, and become infinity, which the integer
// conversion then turns into INT_MAX.
TEST(TextToNumber, TooManyDigitsIsHugeNotUndefined) {
    EXPECT_EQ(textToNumber(std::string(400, '9')), std::numeric_limits<double>::infinity());
    EXPECT_EQ(textToNumber("-" + std::string(400, '9')), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(textToInteger(std::string(400, '9')), INT_MAX);
    EXPECT_EQ(textToInteger("99999999999"), INT_MAX);
    EXPECT_EQ(textToInteger("-99999999999"), INT_MIN);
}

// Converting a double outside the range of int is undefined in C++, so the limits have to be
// applied before the cast. NaN fits neither limit and needs its own answer, 0.
TEST(NumberToInteger, TruncatesTowardZeroAndSaturates) {
    struct Case {
        double number;
        int integer;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {120.9, 120},
        {-3.7, -3},
        {0.99, 0},
        {-0.99, 0},
        {2147483646.5, 2147483646},
        {2147483647.0, INT_MAX},
        {3e9, INT_MAX},
        {-2147483648.0, INT_MIN},
        {-3e9, INT_MIN},
        {infinity, INT_MAX},
        {-infinity, INT_MIN},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("number " + std::to_string(c.number));
        EXPECT_EQ(numberToInteger(c.number), c.integer);
    }
}

TEST(TextToInteger, DropsTheFraction) {
    EXPECT_EQ(textToInteger("44"), 44);
    EXPECT_EQ(textToInteger("-3.7"), -3);
    EXPECT_EQ(textToInteger("abc"), 0);
}

// The rows with a zero byte need the s suffix, without which the literal would already end there.
TEST(ByteSetToText, KeepsTheBytesBeforeTheFirstZeroByte) {
    struct Case {
        std::string bytes;
        Text text;
    };
    const Case cases[] = {
        {"春眠不觉晓"_gbk, "春眠不觉晓"_gbk},
        {"12,7\0,31"s, "12,7"},
        {"\0abc"s, ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + fromGbk(c.text) + "\"");
        EXPECT_EQ(byteSetToText(ByteSet{c.bytes}), c.text);
    }
}

// The breaks are removed with no space put in their place, so "a\rb" becomes "ab". Going byte by
// byte cannot split a character, since neither byte of a GBK pair is ever 0x0A or 0x0D.
TEST(SingleLineCaption, DropsEveryLineBreakByte) {
    struct Case {
        Text caption;
        Text line;
    };
    const Case cases[] = {
        {"栖云阁好书推荐\r\n"_gbk, "栖云阁好书推荐"_gbk},
        {"上句\n下句"_gbk, "上句下句"_gbk},
        {"\r\r\n\n"s, ""},
        {"a\rb"s, "ab"},
        {""s, ""},
        {"没有换行 & <b>"_gbk, "没有换行 & <b>"_gbk},
        // Bytes high in a GBK pair, and 0x0B and 0x0C, are not line breaks here.
        {"\x81\x40\xFE\xFE\x0B\x0C"s, "\x81\x40\xFE\xFE\x0B\x0C"s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(singleLineCaption(c.caption), c.line) << c.caption;
    }
}

}  // namespace
}  // namespace qc
