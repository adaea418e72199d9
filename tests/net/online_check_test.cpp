#include "runtime/net/online_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "loopback_server.h"
#include "scoped_env.h"

namespace qc {
namespace {

using test::Answer;
using test::httpAnswer;
using test::LoopbackServer;
using test::parseRequestHead;
using test::RefusingPort;

// A proxy left in the environment would swallow the loopback probes.
class OnlineCheck : public testing::Test {
protected:
    OnlineCheck() { env.setProxies(nullptr); }
    test::ScopedEnv env;
};

struct ProbeCase {
    const char* name;
    Answer answer;
    bool online;
};

void PrintTo(const ProbeCase& c, std::ostream* out) {
    *out << c.name;
}

class ProbeAnswer : public OnlineCheck, public testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeAnswer, CountsAnyHttpResponse) {
    const ProbeCase& c = GetParam();
    LoopbackServer probe({{"/generate_204", c.answer}});

    EXPECT_EQ(probeAnswers(probe.url("/generate_204")), c.online);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ProbeAnswer,
    testing::Values(ProbeCase{"NoContent", httpAnswer(204, ""), true},
                    ProbeCase{"NotFound", httpAnswer(404, "missing"), true},
                    ProbeCase{"ServerError", httpAnswer(500, "oops"), true},
                    ProbeCase{"RedirectNotFollowed", test::redirectTo("http://127.0.0.1:1/"), true},
                    ProbeCase{"CutOffBody", {"HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\npart"}, true},
                    ProbeCase{"NotHttp", {"hello\r\n\r\n"}, false},
                    ProbeCase{"ClosedWithoutAnswer", {""}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnlineCheck, RefusedProbeIsOffline) {
    const RefusingPort refusing;
    EXPECT_FALSE(probeAnswers(refusing.url("/generate_204")));
    EXPECT_FALSE(isOnline(refusing.url("/generate_204")));
}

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
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "the probe's limit is 5 s";
}

TEST_F(OnlineCheck, ProbeAsksPastCaches) {
    LoopbackServer probe({{"/generate_204", httpAnswer(204, "")}});

    probeAnswers(probe.url("/generate_204"));

    const auto requests = probe.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto head = parseRequestHead(requests[0]);
    EXPECT_TRUE(head.requestLine.starts_with("GET /generate_204 HTTP/")) << head.requestLine;
    for (const char* header : {"User-Agent: test", "Cache-Control: no-cache"}) {
        EXPECT_NE(std::find(head.headers.begin(), head.headers.end(), header), head.headers.end()) << header;
    }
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
}  // namespace qc
