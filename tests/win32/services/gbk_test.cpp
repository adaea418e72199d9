/*
 * Runs byte strings and their UTF-8 text through fromGbk and toGbk and compares whole results. One
 * case type feeds three suites, and the suite decides the direction: the first converts both ways,
 * the second just decodes, the third just encodes. The last two are one-way because a replacement
 * character or a '?' no longer tells which input it came from.
 */
#include "runtime/gbk.h"

#include <gtest/gtest.h>

namespace qc {
namespace {

struct GbkCase {
    // Becomes the end of the test's name, so it must be unique within its suite and hold letters,
    // digits or underscores alone.
    const char* name;
    std::string gbk;
    std::string utf8;
};

// GoogleTest finds this by the argument's namespace and prints the name instead of raw bytes.
void PrintTo(const GbkCase& c, std::ostream* out) {
    *out << c.name;
}

// Texts that go both ways unchanged.
class GbkRoundTrip : public testing::TestWithParam<GbkCase> {};

TEST_P(GbkRoundTrip, DecodesAndEncodesBack) {
    const GbkCase& c = GetParam();
    EXPECT_EQ(fromGbk(c.gbk), c.utf8);
    EXPECT_EQ(toGbk(c.utf8), c.gbk);
}

// Literals are split where a hex digit follows an escape: "\xAC5" would be read as one number. The
// zero-byte case passes its length, 3, since a plain literal would end at "a".
INSTANTIATE_TEST_SUITE_P(
    Texts, GbkRoundTrip,
    testing::Values(GbkCase{"Empty", "", ""}, GbkCase{"Ascii", "Hello, 1 2 3\r\n", "Hello, 1 2 3\r\n"},
                    GbkCase{"ProductName", "\xC7\xE7\xB4\xB0\xCA\xB0\xBE\xE4", "晴窗拾句"},
                    GbkCase{"FullWidthDigits",
                            "\xA3\xB0\xA3\xB1\xA3\xB2\xA3\xB3\xA3\xB4\xA3\xB5\xA3\xB6\xA3\xB7\xA3\xB8\xA3\xB9",
                            "０１２３４５６７８９"},
                    GbkCase{"FullWidthComma", "3\xA3\xAC" "5", "3，5"},
                    GbkCase{"ZeroByteKept", std::string("a\0b", 3), std::string("a\0b", 3)},
                    GbkCase{"TrailByteInAsciiRange", "\x81\x40\x81\x7E", "丂亊"},
                    GbkCase{"TrailByte0x80", "\x81\x80", "亐"},
                    GbkCase{"MixedWithAscii", "x=\xD3\xEF\xC2\xBC;", "x=语录;"}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes that are no GBK text: each one becomes U+FFFD, and what follows it
// is decoded as usual.
class GbkInvalid : public testing::TestWithParam<GbkCase> {};

TEST_P(GbkInvalid, EachBadByteBecomesAReplacementCharacter) {
    const GbkCase& c = GetParam();
    EXPECT_EQ(fromGbk(c.gbk), c.utf8);
}

// A bad lead byte must not swallow its neighbour: C7 30 gives U+FFFD and then "0", not one
// character for both.
INSTANTIATE_TEST_SUITE_P(
    Bytes, GbkInvalid,
    testing::Values(GbkCase{"LoneLeadByteAtEnd", "ab\xC7", "ab\uFFFD"},
                    GbkCase{"LeadByteBeforeDigit", "\xC7" "0", "\uFFFD" "0"},
                    GbkCase{"LeadByteBeforeControl", "\xC7\x0A", "\uFFFD\n"},
                    GbkCase{"TrailByte0x7F", "\x81\x7F", "\uFFFD\x7F"},
                    GbkCase{"Byte0x80", "a\x80" "b", "a\uFFFD" "b"},
                    GbkCase{"Byte0xFF", "\xFF\xC7\xE7", "\uFFFD晴"},
                    GbkCase{"LeadByteBeforeSpace", "\xC7 \xC7\xE7", "\uFFFD 晴"},
                    GbkCase{"OnlyBadBytes", "\x80\xFF", "\uFFFD\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

// Characters and bytes that GBK cannot hold: one '?' each.
class GbkUnencodable : public testing::TestWithParam<GbkCase> {};

TEST_P(GbkUnencodable, EachBecomesOneQuestionMark) {
    const GbkCase& c = GetParam();
    EXPECT_EQ(toGbk(c.utf8), c.gbk);
}

// A valid character costs one '?' whatever its length, so the four-byte emoji gives one. Malformed
// input is counted by bytes: E6 99 gives two and ED A0 80 three.
INSTANTIATE_TEST_SUITE_P(
    Characters, GbkUnencodable,
    testing::Values(GbkCase{"Emoji", "a?b", "a\U0001F600b"},
                    GbkCase{"Hangul", "?\xC7\xE7", "한晴"},
                    GbkCase{"NoBestFitForAccents", "?", "\u0100"},
                    GbkCase{"InvalidUtf8Byte", "a?b", "a\xFF" "b"},
                    GbkCase{"CutUtf8Sequence", "??", "\xE6\x99"},
                    GbkCase{"Utf8Surrogate", "???", "\xED\xA0\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qc
