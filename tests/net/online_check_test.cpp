// The online check cases that hold alike on Linux and on Windows.

#include "online_check_cases.h"

#include <algorithm>
#include <chrono>

namespace qc::test {
namespace {

TEST_P(ProbeAnswer, CountsAnyHttpResponse) {
    const ProbeCase& c = GetParam();
    LoopbackServer probe({{"/generate_204", c.answer}});

    EXPECT_EQ(tableProbeAnswers(probe.url("/generate_204")), c.online);
}

// Any status counts as online, even 500, because it proves that a server answered. The redirect
// must count by itself, without its target being reached. CutOffBody promises 50 bytes and sends
// 4, so the head alone has to be enough.
INSTANTIATE_TEST_SUITE_P(
    Answers, ProbeAnswer,
    testing::Values(ProbeCase{"NoContent", httpAnswer(204, ""), true},
                    ProbeCase{"NotFound", httpAnswer(404, "missing"), true},
                    ProbeCase{"ServerError", httpAnswer(500, "oops"), true},
                    ProbeCase{"RedirectNotFollowed", redirectTo("http://127.0.0.1:1/"), true},
                    ProbeCase{"CutOffBody", {"HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\npart"}, true},
                    ProbeCase{"NotHttp", {"hello\r\n\r\n"}, false},
                    ProbeCase{"ClosedWithoutAnswer", {""}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnlineCheck, RefusedProbeIsOffline) {
    const RefusingPort refusing;
    EXPECT_FALSE(probeAnswers(refusing.url("/generate_204")));
    EXPECT_FALSE(isOnline(refusing.url("/generate_204")));
}

TEST_F(OnlineCheck, AProbeNeverAnsweredIsGivenUpAfterFiveSeconds) {
    // Nothing is sent and the connection is held for up to 20 s, so an end near 5 s can only come
    // from the probe's own limit. The server's destructor then cuts the hold short.
    LoopbackServer probe({{"/generate_204", {"", true}}});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(probeAnswers(probe.url("/generate_204")));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(4500)) << "given up before the probe's limit";
    EXPECT_LT(took, std::chrono::seconds(7)) << "the probe waited past its 5 s";
}

TEST_F(OnlineCheck, ProbeAsksPastCaches) {
    LoopbackServer probe({{"/generate_204", httpAnswer(204, "")}});

    probeAnswers(probe.url("/generate_204"));

    const auto requests = probe.requests();
    // Must hold before requests[0] is read; it also shows that one probe makes a single
    // connection.
    ASSERT_EQ(requests.size(), 1u);
    const auto head = parseRequestHead(requests[0]);
    EXPECT_TRUE(head.requestLine.starts_with("GET /generate_204 HTTP/")) << head.requestLine;
    for (const char* header : {"User-Agent: test", "Cache-Control: no-cache"}) {
        // Compares whole header lines, so name, spacing and value must match exactly.
        EXPECT_NE(std::find(head.headers.begin(), head.headers.end(), header), head.headers.end()) << header;
    }
}

}  // namespace
}  // namespace qc::test
