/*
 * Checks the online probe against loopback servers that answer, refuse, stay silent or act as a
 * proxy. Most tests call the probe directly through a helper that builds a fresh check; a few go
 * through isOnline, which can decide without probing. Servers are local to their test, so the
 * recorded requests belong to that test alone. The proxy and namespace tests depend on how the
 * process was started and skip themselves otherwise.
 */
#include "runtime/win32/net/online_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <future>

#include "loopback_server.h"
#include "runtime/win32/net/winhttp_read.h"

namespace qc::win32 {
namespace {

using namespace std::chrono_literals;
using test::Answer;
using test::httpAnswer;
using test::LoopbackServer;
using test::parseRequestHead;
using test::RefusingPort;

// The 5 s default is for tests in which the time-out should play no part.
bool probeAnswers(const std::string& url, std::chrono::milliseconds timeout = 5s) {
    return OnlineCheck(url, timeout).probeAnswers();
}

struct ProbeCase {
    const char* name;
    // A second value of true in its braces sets holdOpen, which keeps the connection silent after
    // the bytes.
    Answer answer;
    bool online;
};

void PrintTo(const ProbeCase& c, std::ostream* out) {
    *out << c.name;
}

class ProbeAnswer : public testing::TestWithParam<ProbeCase> {};

// The 2 s limit is far below the 20 s a held connection stays open, so HeadThenSilence passes only
// if the head alone settles the verdict.
TEST_P(ProbeAnswer, CountsAnyHttpResponse) {
    const ProbeCase& c = GetParam();
    LoopbackServer probe({{"/generate_204", c.answer}});

    EXPECT_EQ(probeAnswers(probe.url("/generate_204"), 2s), c.online);
}

// What counts is a status line, not success or a whole body: CutOffBody promises 50 bytes and
// sends 4, yet is online. An empty answer sends nothing and closes at once.
INSTANTIATE_TEST_SUITE_P(
    Answers, ProbeAnswer,
    testing::Values(ProbeCase{"NoContent", httpAnswer(204, ""), true},
                    ProbeCase{"NotFound", httpAnswer(404, "missing"), true},
                    ProbeCase{"ServerError", httpAnswer(500, "oops"), true},
                    ProbeCase{"RedirectNotFollowed", test::redirectTo("http://127.0.0.1:1/"), true},
                    ProbeCase{"CutOffBody", {"HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\npart"}, true},
                    ProbeCase{"HeadThenSilence", {"HTTP/1.0 204 No Content\r\n\r\n", true}, true},
                    ProbeCase{"NotHttp", {"hello\r\n\r\n"}, false},
                    ProbeCase{"ClosedWithoutAnswer", {""}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OnlineCheck, RefusedProbeIsOffline) {
    const RefusingPort refusing;
    EXPECT_FALSE(probeAnswers(refusing.url("/generate_204")));
    // This holds with or without a network adapter, since a missing one also means offline.
    EXPECT_FALSE(isOnline(refusing.url("/generate_204")));
}

TEST(OnlineCheck, ProbeAsksPastCaches) {
    LoopbackServer probe({{"/generate_204", httpAnswer(204, "")}});

    // The verdict is ignored here; the test is about the request that was sent.
    probeAnswers(probe.url("/generate_204"));

    const auto requests = probe.requests();
    // Must stop the test on failure, because requests[0] is read next.
    ASSERT_EQ(requests.size(), 1u);
    const auto head = parseRequestHead(requests[0]);
    EXPECT_TRUE(head.requestLine.starts_with("GET /generate_204 HTTP/")) << head.requestLine;
    // Header lines are compared whole, so spelling, case and spacing must match exactly.
    for (const char* header : {"User-Agent: test", "Cache-Control: no-cache"}) {
        EXPECT_NE(std::find(head.headers.begin(), head.headers.end(), header), head.headers.end()) << header;
    }
}

TEST(OnlineCheck, ASilentProbeIsOfflineAtItsTimeOut) {
    LoopbackServer probe({{"/generate_204", {"", true}}});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(probeAnswers(probe.url("/generate_204"), 300ms));
    // The server would hold the connection for 20 s, so ending within 3 s cannot be its doing.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "the probe's own time-out ended it";
}

TEST(OnlineCheck, AbortEndsAWaitingProbe) {
    LoopbackServer probe({{"/generate_204", {"", true}}});
    // Declared before the future, whose destructor waits for the thread, so the check outlives the
    // call that uses it by reference.
    OnlineCheck check(probe.url("/generate_204"), 20s);
    auto result = std::async(std::launch::async, [&] { return check.probeAnswers(); });
    // Waits up to 100 times 20 ms for the request to arrive, so that the abort hits a probe
    // already waiting for its answer.
    for (int poll = 0; poll < 100 && probe.requests().empty(); ++poll) Sleep(20);
    ASSERT_EQ(result.wait_for(300ms), std::future_status::timeout);

    check.abort();
    ASSERT_EQ(result.wait_for(3s), std::future_status::ready) << "the abort, not the time-out, ended it";
    EXPECT_FALSE(result.get());
}

// Unlike the quote reads, the probe goes the way the user's browser would:
// here through the proxy that the environment names (Wine's system setting).
TEST(OnlineCheck, ProbeUsesTheSystemsProxy) {
    // The probed port refuses connections, so a positive verdict can only have come through the
    // proxy.
    const RefusingPort direct;
    const std::string probeUrl = direct.url("/generate_204");
    // Wine's WinHTTP asks a proxy for the path alone, Windows for the whole URL.
    const auto proxy = test::environmentProxy({{probeUrl, httpAnswer(204, "")}, {"/generate_204", httpAnswer(204, "")}});
    if (!proxy) GTEST_SKIP() << "run through with_proxy_environment.sh";

    EXPECT_TRUE(probeAnswers(probeUrl, 2s));
    EXPECT_EQ(proxy->requests().size(), 1u);
}

// Only inside the namespace that the offline test entry makes: no adapter
// but loopback, as on a machine whose cable is pulled.
class LoopbackOnlyNamespace : public testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("QC_LOOPBACK_ONLY_NAMESPACE") == nullptr) {
            GTEST_SKIP() << "runs only inside the namespace in_loopback_namespace.sh makes";
        }
        // Confirms the premise before the body runs; a fatal failure or a skip in SetUp keeps the
        // body from running.
        ASSERT_FALSE(hasNetworkInterface()) << "an adapter besides loopback is seen";
    }
};

TEST_F(LoopbackOnlyNamespace, IsOfflineWithoutSendingTheProbe) {
    LoopbackServer probe({{"/generate_204", httpAnswer(204, "")}});

    EXPECT_FALSE(isOnline(probe.url("/generate_204")));
    // The server was ready to answer 204, so an empty list shows that the verdict came without a
    // probe.
    EXPECT_TRUE(probe.requests().empty());
}

TEST_F(LoopbackOnlyNamespace, QuoteServerReadIsEmpty) {
    // The host lies in a range reserved for documentation. The failed read has to show as empty
    // bytes, not as an exception.
    EXPECT_EQ(httpRead("http://192.0.2.1/yulu/12.txt", {1s, 1s, 2s, 1000}).bytes, "");
}

}  // namespace
}  // namespace qc::win32
