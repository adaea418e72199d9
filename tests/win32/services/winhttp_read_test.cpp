// The HTTP read cases that only WinHTTP's read runs: its abort, its own
// time-outs under Wine, and the addresses and redirects WinHTTP is handed.

#include "http_read_cases.h"

#include <cstdlib>
#include <future>

namespace qc::test {
namespace {

using namespace std::chrono_literals;

INSTANTIATE_TEST_SUITE_P(WinHttp, RequestOnTheWire,
                         testing::Values(RequestCase{"QueryWithoutPath", "http://", "?a=1", "/?a=1", ""}), caseName);

TEST(HttpRead, IgnoresProxiesFromTheEnvironment) {
    const auto proxy = environmentProxy();
    if (!proxy) GTEST_SKIP() << "run through with_proxy_environment.sh";
    LoopbackServer server({{"/yulu/12.txt", httpAnswer(200, plainBody)}});

    EXPECT_EQ(readBody(server.url("/yulu/12.txt")), plainBody);
    EXPECT_TRUE(proxy->requests().empty());
}

// The script around this test serves a self-signed certificate and checks
// that no request came through it.
TEST(HttpRead, RefusesAnUntrustedCertificate) {
    const char* url = std::getenv("QC_UNTRUSTED_TLS_URL");
    if (url == nullptr) GTEST_SKIP() << "run through with_tls_server.sh";
    EXPECT_EQ(readBody(url, {2s, 2s, 5s, 1000}), "");
}

INSTANTIATE_TEST_SUITE_P(
    WinHttp, ResponseBody,
    testing::Values(BodyCase{"RedirectWithoutLocationIsData", httpAnswer(302, "no way on"), "no way on"},
                    BodyCase{"OverCapWhileStillSending", {httpAnswer(200, atCap + "and more").bytes, true}, atCap}),
    caseName);

// ---- Time-outs: each one ends the read long before the others would ------

TEST(HttpRead, SilenceMidBodyEndsItAfterTheStallLimit) {
    LoopbackServer server({{"/file", {"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nfirst ten!", true}}});
    std::string body;
    const auto took = timed([&] { body = readBody(server.url("/file"), {5s, 300ms, 15s, 1000}); });
    EXPECT_EQ(body, "first ten!");
    EXPECT_LT(took, 4s) << "the stall limit, not the total one, ended it";
}

TEST(HttpRead, SilenceBeforeTheHeadEndsItAfterTheStallLimit) {
    LoopbackServer server({{"/file", {"", true}}});
    std::string body = "not read";
    const auto took = timed([&] { body = readBody(server.url("/file"), {5s, 300ms, 15s, 1000}); });
    EXPECT_EQ(body, "");
    EXPECT_LT(took, 4s) << "the stall limit, not the total one, ended it";
}

TEST(HttpRead, ADribblingServerIsCutAtTheTotalLimit) {
    // A byte every 100 ms never trips the stall limit, and would go on for 20 s.
    LoopbackServer server({{"/file", {"HTTP/1.0 200 OK\r\n\r\n", false, "x", 100ms, 200}}});
    std::string body;
    const auto took = timed([&] { body = readBody(server.url("/file"), {5s, 1s, 800ms, 100'000}); });
    EXPECT_LT(took, 5s) << "the total limit ended it";
    EXPECT_FALSE(body.empty()) << "what arrived in time comes back";
    EXPECT_LT(body.size(), 100u);
}

// ---- Reading on a worker, aborted from another thread -----------------

TEST(HttpReadAbort, EndsAWaitingReadAtOnceWithWhatArrived) {
    LoopbackServer server({{"/file", {"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nfirst ten!", true}}});
    win32::HttpRead read(server.url("/file"), {5s, 10s, 20s, 1000});
    auto result = std::async(std::launch::async, [&] { return read.read(); });
    // Bounded: the body is there long before the stall limit.
    for (int poll = 0; poll < 100 && server.requests().empty(); ++poll) Sleep(20);
    ASSERT_EQ(result.wait_for(500ms), std::future_status::timeout) << "still waiting for the rest";

    const auto took = timed([&] {
        read.abort();
        read.abort();
        result.wait();
    });
    EXPECT_EQ(result.get().bytes, "first ten!");
    EXPECT_LT(took, 3s) << "the abort, not a time-out, ended it";
}

TEST(HttpReadAbort, BeforeTheReadSendsNothing) {
    LoopbackServer server;
    win32::HttpRead read(server.url("/file"), {});
    read.abort();
    EXPECT_EQ(read.read().bytes, "");
    EXPECT_TRUE(server.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(WinHttp, NotAWebAddress,
                         testing::Values("file://127.0.0.1:PORT/c:/windows/win.ini", "http://127.0.0.1:99999/",
                                         "http://127.0.0.1:PORTx/", "http://127.0.0.1 :PORT/"));

TEST(HttpRead, DoesNotReadLocalFiles) {
    EXPECT_EQ(readBody("file:///c:/windows/win.ini"), "");
    EXPECT_EQ(readBody("c:\\windows\\win.ini"), "");
}

// ---- Redirects ---------------------------------------------------------

TEST(HttpRead, FollowsARedirectToHttps) {
    LoopbackServer tlsTrap;
    LoopbackServer server({{"/to-https", redirectTo("https://127.0.0.1:" + std::to_string(tlsTrap.port()) + "/x")}});

    // The trap never answers the handshake, so the silence limit ends the
    // read; the limits leave room for Wine's first load of its TLS code.
    EXPECT_EQ(readBody(server.url("/to-https"), {5s, 5s, 20s, 1000}), "");
    const auto requests = tlsTrap.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].starts_with("\x16\x03")) << "the hop is made over TLS";
}

TEST(HttpRead, DoesNotFollowRedirectsToOtherSchemes) {
    LoopbackServer trap;
    const std::string port = std::to_string(trap.port());
    LoopbackServer server({{"/to-file", redirectTo("file:///c:/windows/win.ini")},
                           {"/to-ftp", redirectTo("ftp://127.0.0.1:" + port + "/x")},
                           {"/to-script", redirectTo("javascript:alert(1)")}});

    for (const char* path : {"/to-file", "/to-ftp", "/to-script"}) {
        EXPECT_EQ(readBody(server.url(path)), "") << path;
    }
    EXPECT_TRUE(trap.requests().empty());
    EXPECT_EQ(server.requests().size(), 3u);
}

}  // namespace
}  // namespace qc::test
