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

INSTANTIATE_TEST_SUITE_P(Texts, BrowserAddress, testing::ValuesIn(test::webAddressCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qc
