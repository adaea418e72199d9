#pragma once
// The online check the shared cases run against on Windows.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "runtime/win32/net/online_check.h"

namespace qc::test {

using win32::hasNetworkInterface;
using win32::isOnline;

inline bool probeAnswers(const std::string& url) {
    return win32::OnlineCheck(url).probeAnswers();
}

inline bool probeAnswers(const std::string& url, std::chrono::milliseconds timeout) {
    return win32::OnlineCheck(url, timeout).probeAnswers();
}

class OnlineCheck : public testing::Test {};

// The probe the answer table sends: its silent cases end sooner.
inline bool tableProbeAnswers(const std::string& url) {
    return probeAnswers(url, std::chrono::seconds(2));
}

// A probe on a thread of its own, which stop() ends.
class StoppableProbe {
public:
    explicit StoppableProbe(const std::string& url)
        : check_(std::make_shared<win32::OnlineCheck>(url)),
          result_(std::async(std::launch::async, [check = check_] { return check->probeAnswers(); })) {}
    ~StoppableProbe() { stop(); }
    StoppableProbe(const StoppableProbe&) = delete;
    StoppableProbe& operator=(const StoppableProbe&) = delete;

    void stop() { check_->abort(); }
    std::future<bool>& result() { return result_; }

private:
    std::shared_ptr<win32::OnlineCheck> check_;
    std::future<bool> result_;
};

}  // namespace qc::test
