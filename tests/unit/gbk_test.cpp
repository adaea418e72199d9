// One table for both programs: the Linux and the Windows unit tests build this
// file alike, so a byte that reads differently on the two fails on one of them.

#include "runtime/gbk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace qc {
namespace {

struct GbkCase {
    const char* name;
    std::string gbk;
    std::string utf8;
};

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
                    GbkCase{"MixedWithAscii", "x=\xD3\xEF\xC2\xBC;", "x=语录;"},
                    GbkCase{"EuroSignIs0x80", "1\x80", "1€"},
                    GbkCase{"MiddleDotAndDashes", "\xA1\xA4\xA1\xAA\xA8\x44", "·—―"},
                    GbkCase{"LastPairOfGbk", "\xFE\x4F", "\uFA29"}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes that are no GBK text: each one becomes U+FFFD, and what follows it
// is decoded as usual.
class GbkInvalid : public testing::TestWithParam<GbkCase> {};

TEST_P(GbkInvalid, EachBadByteBecomesAReplacementCharacter) {
    const GbkCase& c = GetParam();
    EXPECT_EQ(fromGbk(c.gbk), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, GbkInvalid,
    testing::Values(GbkCase{"LoneLeadByteAtEnd", "ab\xC7", "ab\uFFFD"},
                    GbkCase{"LeadByteBeforeDigit", "\xC7" "0", "\uFFFD" "0"},
                    GbkCase{"LeadByteBeforeControl", "\xC7\x0A", "\uFFFD\n"},
                    GbkCase{"TrailByte0x7F", "\x81\x7F", "\uFFFD\x7F"},
                    GbkCase{"Byte0xFF", "\xFF\xC7\xE7", "\uFFFD晴"},
                    GbkCase{"LeadByteBeforeSpace", "\xC7 \xC7\xE7", "\uFFFD 晴"},
                    GbkCase{"OnlyBadBytes", "\xFF\xFE", "\uFFFD\uFFFD"},
                    // GB18030's four-byte forms: a lead byte and a digit, twice.
                    GbkCase{"FourByteFormOfHan", "\x95\x32\x82\x36\xC7\xE7", "\uFFFD2\uFFFD6晴"},
                    GbkCase{"FourByteFormOfEmoji", "\x94\x39\xFC\x36", "\uFFFD9\uFFFD6"},
                    GbkCase{"FourByteFormAtEnd", "a\x81\x30\x81", "a\uFFFD0\uFFFD"},
                    // Code page 936 gives these the Private Use Area, GB18030 characters.
                    GbkCase{"UserDefinedPair", "\xAA\xA1", "\uFFFD\uFFFD"},
                    GbkCase{"PairOnlyInGb18030", "\xFE\x50", "\uFFFDP"},
                    GbkCase{"EmptyCellAfterARow", "\xD7\xFA\xD7\xF9", "\uFFFD\uFFFD座"}),
    [](const auto& info) { return std::string(info.param.name); });

// Characters and bytes that GBK cannot hold: one '?' each.
class GbkUnencodable : public testing::TestWithParam<GbkCase> {};

TEST_P(GbkUnencodable, EachBecomesOneQuestionMark) {
    const GbkCase& c = GetParam();
    EXPECT_EQ(toGbk(c.utf8), c.gbk);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, GbkUnencodable,
    testing::Values(GbkCase{"Emoji", "a?b", "a\U0001F600b"},
                    GbkCase{"HanOutsideGbk", "?\xC7\xE7", "\U00020000晴"},
                    GbkCase{"Hangul", "?\xC7\xE7", "한晴"},
                    GbkCase{"NoBestFitForAccents", "?", "\u0100"},
                    GbkCase{"ReplacementCharacter", "a?", "a\uFFFD"},
                    GbkCase{"PrivateUse", "??", "\uE000\uF8F5"},
                    GbkCase{"InvalidUtf8Byte", "a?b", "a\xFF" "b"},
                    GbkCase{"CutUtf8Sequence", "??", "\xE6\x99"},
                    GbkCase{"Utf8Surrogate", "???", "\xED\xA0\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

// FNV-1a: the two programs' whole tables are too long to list here.
std::uint64_t digest(std::string_view bytes, std::uint64_t hash = 14695981039346656037ULL) {
    for (const char byte : bytes) hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ULL;
    return hash;
}

std::string utf8Of(char32_t point) {
    if (point < 0x80) return std::string(1, static_cast<char>(point));
    const auto part = [&](int shift, unsigned lead) { return static_cast<char>(lead | ((point >> shift) & 0x3F)); };
    if (point < 0x800) return {part(6, 0xC0), part(0, 0x80)};
    return {static_cast<char>(0xE0 | (point >> 12)), part(6, 0x80), part(0, 0x80)};
}

// Every byte, and every pair that starts with a lead byte: glibc's CP936 and
// code page 936 under Wine agree on these once the Private Use Area is set
// aside. The digest was taken from that table.
TEST(GbkTable, EveryOneAndTwoByteSequenceDecodesAsOnTheOtherProgram) {
    std::uint64_t hash = digest("");
    int characters = 0;
    for (int first = 0; first <= 0xFF; ++first) {
        const std::string one(1, static_cast<char>(first));
        const std::string text = fromGbk(one);
        characters += text != "\uFFFD";
        hash = digest(text + '\n', hash);
    }
    for (int first = 0x81; first <= 0xFE; ++first) {
        for (int second = 0; second <= 0xFF; ++second) {
            const std::string text = fromGbk(std::string{static_cast<char>(first), static_cast<char>(second)});
            characters += text.find("\uFFFD") == std::string::npos;
            hash = digest(text + '\n', hash);
        }
    }
    EXPECT_EQ(characters, 129 + 21791) << "single bytes 0x00 to 0x80, and GBK's pairs";
    EXPECT_EQ(hash, 213839228129733105ULL);
}

TEST(GbkTable, EveryCharacterOfTheBasicPlaneEncodesAsOnTheOtherProgram) {
    std::uint64_t hash = digest("");
    int encoded = 0;
    for (char32_t point = 0; point <= 0xFFFF; ++point) {
        if (point >= 0xD800 && point <= 0xDFFF) continue;
        const Text bytes = toGbk(utf8Of(point));
        encoded += bytes != "?" || point == '?';
        hash = digest(bytes + '\n', hash);
    }
    EXPECT_EQ(encoded, 128 + 1 + 21791) << "ASCII, the euro sign and GBK's pairs";
    EXPECT_EQ(hash, 3686003037865657723ULL);
}

}  // namespace
}  // namespace qc
