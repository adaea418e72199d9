#pragma once
// The online check the shared cases run against on Windows.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "runtime/win32/net/online_check.h"

namespace qc::test {

using win32::hasNetworkInterface;
using win32::isOnline;

inline bool probeAnswers(const std::string& url, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    return win32::OnlineCheck(url, timeout).probeAnswers();
}

class OnlineCheck : public testing::Test {};

// The probe the answer table sends: its silent cases end sooner.
inline bool tableProbeAnswers(const std::string& url) {
    return probeAnswers(url, std::chrono::seconds(2));
}

}  // namespace qc::test
