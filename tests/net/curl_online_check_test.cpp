// The online check cases that only the Linux check runs: its stop token and
// the proxy a test process sets in its own environment.

#include "online_check_cases.h"

#include <chrono>
#include <thread>

namespace qc::test {
namespace {

TEST_F(OnlineCheck, StoppedProbeGivesFalseAtOnce) {
    LoopbackServer probe({{"/generate_204", Answer{"", true}}});
    std::stop_source stop;
    std::jthread stopper([&] {
        for (int poll = 0; poll < 400 && probe.requests().empty(); ++poll) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        stop.request_stop();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(probeAnswers(probe.url("/generate_204"), stop.get_token()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
        << "the stop, not the probe's own limit, ended it";
}

// Unlike the quote reads, the probe goes the way the user's browser would.
TEST_F(OnlineCheck, ProbeUsesTheEnvironmentsProxy) {
    const RefusingPort direct;
    const std::string probeUrl = direct.url("/generate_204");
    LoopbackServer proxy({{probeUrl, httpAnswer(204, "")}});
    env.setProxies(proxy.url("").c_str());

    EXPECT_TRUE(probeAnswers(probeUrl));
    const auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].starts_with("GET " + probeUrl + " HTTP/")) << requests[0];
}

TEST_F(OnlineCheck, OnlineWhenAnInterfaceIsUpAndTheProbeAnswers) {
    if (!hasNetworkInterface()) {
        GTEST_SKIP() << "this machine has no network interface besides loopback";
    }
    LoopbackServer probe({{"/generate_204", httpAnswer(204, "")}});
    EXPECT_TRUE(isOnline(probe.url("/generate_204")));
}

}  // namespace
}  // namespace qc::test
