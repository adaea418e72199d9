#include "runtime/web_address.h"

#include <gtest/gtest.h>

#include "web_address_cases.h"

namespace qc {
namespace {

class BrowserAddress : public testing::TestWithParam<test::WebAddressCase> {};

TEST_P(BrowserAddress, OnlyStrictHttpAndHttpsWithAHostGoThroughAsTheBrowserGetsThem) {
    const auto& c = GetParam();
    EXPECT_EQ(webAddressForBrowser(c.text).value_or(""), c.sentToBrowser) << c.text;
}

// A row added to the shared table is run here too, under its own name, which must therefore be
// unique.
INSTANTIATE_TEST_SUITE_P(Texts, BrowserAddress, testing::ValuesIn(test::webAddressCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReadCase {
    const char* name;
    std::string text;
    std::string onTheWire;  // empty: not read at all
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadAddress : public testing::TestWithParam<ReadCase> {};

// The text is not printed on failure; PrintTo gives the row's name instead.
TEST_P(ReadAddress, IsLenientInThePathButWantsAPlainHost) {
    const auto& c = GetParam();
    EXPECT_EQ(webAddressForRead(c.text).value_or(""), c.onTheWire);
}

// In DotSegmentsRemoved the first two ".." take away b and a, the third finds nothing left to
// remove, and the final "." leaves a slash, hence "/c/d/". Dots after the "?" stay as they are.
// Raw bytes are escaped one by one in lower-case hex, C7 E7 to "%c7%e7", with no change to UTF-8
// as in the browser's table. In the user info or host such bytes mean refusal.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadAddress,
    testing::Values(ReadCase{"Plain", "http://127.0.0.1:8360/yulu/c/12.txt", "http://127.0.0.1:8360/yulu/c/12.txt"},
                    ReadCase{"SpaceEncoded", "http://127.0.0.1/a b", "http://127.0.0.1/a%20b"},
                    ReadCase{"SpaceInQueryEncoded", "http://127.0.0.1/?q=x y", "http://127.0.0.1/?q=x%20y"},
                    ReadCase{"RawGbkBytesEncoded", "http://127.0.0.1/\xC7\xE7", "http://127.0.0.1/%c7%e7"},
                    ReadCase{"DotSegmentsRemoved", "http://127.0.0.1/a/b/../../../c/./d/.", "http://127.0.0.1/c/d/"},
                    ReadCase{"DotDotAtTheEnd", "http://127.0.0.1/a/b/..?q=../x", "http://127.0.0.1/a/?q=../x"},
                    ReadCase{"DotsWithinNamesKept", "http://127.0.0.1/.a/..b/.../%2e%2e/c",
                             "http://127.0.0.1/.a/..b/.../%2e%2e/c"},
                    // Only a literal dot is a dot segment, whatever libcurl's release takes for one.
                    ReadCase{"EscapedDotsAreNames", "http://127.0.0.1/a/%2E/.%2e/b/../c/%2e",
                             "http://127.0.0.1/a/%2E/.%2e/c/%2e"},
                    ReadCase{"UserInfoWithSpace", "http://a b@127.0.0.1/", ""},
                    ReadCase{"UserInfoWithRawByte", "http://a\xC7@127.0.0.1/", ""},
                    ReadCase{"SecondAtInUserInfo", "http://u@p@127.0.0.1/", ""},
                    ReadCase{"SubDelimiterInHost", "http://a!b/", ""},
                    ReadCase{"NotAnIpv6Address", "http://[1:2]/", ""},
                    ReadCase{"RawBytesInTheHost", "http://12\xFF\xFF/", ""},
                    ReadCase{"OneSlash", "http:/127.0.0.1/", ""}, ReadCase{"Ftp", "ftp://127.0.0.1/", ""},
                    ReadCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qc
