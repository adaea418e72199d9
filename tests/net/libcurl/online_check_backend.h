#pragma once
// The online check the shared cases run against on Linux.

#include <gtest/gtest.h>

#include <future>
#include <stop_token>
#include <string>

#include "runtime/net/online_check.h"
#include "tests/net/scoped_env.h"

namespace qc::test {

using qc::hasNetworkInterface;
using qc::isOnline;
using qc::probeAnswers;

// A proxy left in the environment would swallow the loopback probes.
class OnlineCheck : public testing::Test {
protected:
    OnlineCheck() { env.setProxies(nullptr); }
    ScopedEnv env;
};

// The probe the answer table sends.
inline bool tableProbeAnswers(const std::string& url) {
    return probeAnswers(url);
}

// A probe on a thread of its own, which stop() ends.
class StoppableProbe {
public:
    explicit StoppableProbe(std::string url)
        : result_(std::async(std::launch::async, [url = std::move(url), stop = stop_.get_token()] {
              return probeAnswers(url, stop);
          })) {}
    ~StoppableProbe() { stop(); }
    StoppableProbe(const StoppableProbe&) = delete;
    StoppableProbe& operator=(const StoppableProbe&) = delete;

    void stop() { stop_.request_stop(); }
    std::future<bool>& result() { return result_; }

private:
    std::stop_source stop_;
    std::future<bool> result_;
};

}  // namespace qc::test
