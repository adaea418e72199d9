#include "runtime/win32/net/open_url.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "opened_addresses.h"

namespace qc {
namespace {

// with_fake_opener.sh puts an xdg-open first on the path that notes each call
// in QC_OPENED_LOG; the shell reaches it through Wine's browser launcher.
TEST(OpenUrl, HandsOnlyWebAddressesToTheBrowser) {
    const char* unixLog = std::getenv("QC_OPENED_LOG");
    if (unixLog == nullptr) GTEST_SKIP() << "run through with_fake_opener.sh";
    std::string log = std::string("Z:") + unixLog;
    std::replace(log.begin(), log.end(), '/', '\\');

    const auto addresses = test::openEveryAddress([](const std::string& text) { openUrl(text); }, log, 200);
    EXPECT_EQ(addresses.opened, addresses.expected);
}

}  // namespace
}  // namespace qc
