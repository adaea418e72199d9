#pragma once
// What both open tests do with the table of web addresses: pass each text
// on, then read back from the fake opener's log what reached the browser.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "web_address_cases.h"

namespace qc::test {

struct OpenedAddresses {
    std::vector<std::string> opened;    // sorted
    std::vector<std::string> expected;  // sorted
};

// `open` is given every text; `log` gets a line per address the opener
// started with. The opener runs on its own, so its log fills in some time
// after the calls: it is read every 50 ms, at most `attempts` times.
template <typename Open>
OpenedAddresses openEveryAddress(Open open, const std::string& log, int attempts) {
    OpenedAddresses result;
    // The refused texts go first: were one passed on, its opener would start
    // before the awaited ones and show up in the log.
    for (const auto& c : webAddressCases()) {
        if (c.sentToBrowser.empty()) {
            open(c.text);
        }
    }
    for (const auto& c : webAddressCases()) {
        if (!c.sentToBrowser.empty()) {
            open(c.text);
            result.expected.push_back(c.sentToBrowser);
        }
    }
    for (int attempt = 0; attempt < attempts && result.opened.size() < result.expected.size(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        result.opened.clear();
        std::ifstream file(log);
        for (std::string line; std::getline(file, line);) {
            result.opened.push_back(line);
        }
    }
    std::sort(result.opened.begin(), result.opened.end());
    std::sort(result.expected.begin(), result.expected.end());
    return result;
}

}  // namespace qc::test
