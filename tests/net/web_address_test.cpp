#include <gtest/gtest.h>

#include "runtime/net/open_url.h"
#include "web_address_cases.h"

namespace qc {
namespace {

class WebAddress : public testing::TestWithParam<test::WebAddressCase> {};

TEST_P(WebAddress, OnlyStrictHttpAndHttpsWithAHostQualify) {
    const auto& c = GetParam();
    EXPECT_EQ(isWebAddress(c.text), !c.sentToBrowser.empty()) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, WebAddress, testing::ValuesIn(test::webAddressCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qc
