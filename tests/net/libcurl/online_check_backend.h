#pragma once
// The online check the shared cases run against on Linux.

#include <gtest/gtest.h>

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

}  // namespace qc::test
