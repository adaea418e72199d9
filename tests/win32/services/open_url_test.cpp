#include "runtime/net/open_url.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "web_address_cases.h"

namespace qc {
namespace {

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// with_fake_opener.sh puts an xdg-open first on the path that notes each call
// in QC_OPENED_LOG; the shell reaches it through Wine's browser launcher.
TEST(OpenUrl, HandsOnlyWebAddressesToTheBrowser) {
    const char* unixLog = std::getenv("QC_OPENED_LOG");
    if (unixLog == nullptr) GTEST_SKIP() << "run through with_fake_opener.sh";
    std::string log = std::string("Z:") + unixLog;
    std::replace(log.begin(), log.end(), '/', '\\');

    // The refused texts go first: were one passed on, its opener would start
    // before the awaited ones and show up in the log.
    std::vector<std::string> expected;
    for (const auto& c : test::webAddressCases()) {
        if (c.sentToBrowser.empty()) openUrl(c.text);
    }
    for (const auto& c : test::webAddressCases()) {
        if (!c.sentToBrowser.empty()) {
            openUrl(c.text);
            expected.push_back(c.sentToBrowser);
        }
    }

    // The opener runs on its own, so its log fills in some time after the calls.
    std::vector<std::string> opened;
    for (int attempt = 0; attempt < 200 && opened.size() < expected.size(); ++attempt) {
        Sleep(50);
        opened = readLines(log);
    }
    std::sort(opened.begin(), opened.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opened, expected);
}

}  // namespace
}  // namespace qc
