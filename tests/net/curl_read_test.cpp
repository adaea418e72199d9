// The HTTP read cases that only libcurl's read runs: its stop token, the
// background read, and what libcurl itself would otherwise allow.

#include "http_read_cases.h"
#include "loopback_namespace_cases.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "scoped_env.h"

namespace qc::test {
namespace {

using namespace std::chrono_literals;

TEST(HttpRead, IgnoresProxiesFromTheEnvironment) {
    LoopbackServer proxy;
    LoopbackServer server({{"/yulu/12.txt", httpAnswer(200, plainBody)}});
    ScopedEnv env;
    env.setProxies(proxy.url("").c_str());

    EXPECT_EQ(readBody(server.url("/yulu/12.txt")), plainBody);
    EXPECT_TRUE(proxy.requests().empty());
}

// The certificate is self-signed, so a client that checks it sends no request.
TEST(HttpRead, RefusesAnUntrustedCertificate) {
    const std::string command = std::string("'") + QC_PYTHON3 + "' '" + QC_NET_TEST_DIR + "/tls_server.py' '" +
                                QC_NET_TEST_DIR + "/tls/self_signed_cert.pem' '" + QC_NET_TEST_DIR +
                                "/tls/self_signed_key.pem'";
    const std::unique_ptr<FILE, int (*)(FILE*)> server(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(server);
    char line[512] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, server.get())) << "the TLS server did not start";
    const std::string url = "https://127.0.0.1:" + std::string(line, std::strcspn(line, "\n")) + "/yulu/12.txt";

    EXPECT_EQ(readBody(url), "");
    ASSERT_TRUE(std::fgets(line, sizeof line, server.get()));
    EXPECT_TRUE(std::string_view(line).starts_with("no request")) << line;
}

// Every byte of the body comes within the stall limit, so only the total
// limit ends it. (Header lines count once they are whole.)
TEST(HttpRead, AServerThatKeepsTricklingIsCutAtTheTotalLimit) {
    const std::string head = "HTTP/1.0 200 OK\r\n\r\n";
    const std::string body(200, 'x');
    LoopbackServer server({{"/file", Answer{head, false, "x", 50ms, static_cast<int>(body.size())}}});
    const HttpLimits limits{500ms, 400ms, 2s, 1000};

    const auto start = std::chrono::steady_clock::now();
    const std::string received = readBody(server.url("/file"), limits);
    const auto took = std::chrono::steady_clock::now() - start;
    // libcurl's clock may round the limit down by a millisecond or so.
    EXPECT_GE(took, limits.totalTimeout - 50ms);
    EXPECT_LT(took, limits.totalTimeout + 1s);
    EXPECT_GT(received.size(), 0u) << "a slow server still gets its bytes across";
    EXPECT_LT(received.size(), body.size());
    EXPECT_EQ(received, body.substr(0, received.size()));
}

// The total limit holds across the hops of a redirect, which the read
// follows itself: each hop has only what is left of it.
TEST(HttpRead, ARedirectChainOfSlowHopsIsCutAtTheTotalLimit) {
    std::map<std::string, Answer> answers = redirectChain(5);
    for (auto& [target, answer] : answers) answer = Answer{"", false, answer.bytes, 600ms, 1};
    LoopbackServer server(std::move(answers));
    const HttpLimits limits{500ms, 1000ms, 2000ms, 1000};
    std::string received;
    const auto took = timed([&] { received = readBody(server.url("/hop/5"), limits); });
    EXPECT_EQ(received, "");
    EXPECT_LT(took, limits.totalTimeout + 500ms);
}

// The GUI thread stops a read it no longer waits for: the read gives back at
// once what had arrived, whatever it was waiting for.
TEST(HttpRead, StopFromAnotherThreadEndsItAtOnceWithWhatArrived) {
    struct Case {
        const char* name;
        Answer answer;
        std::string arrived;
    };
    const Case cases[] = {
        {"no answer yet", Answer{"", true}, ""},
        {"headers only", Answer{"HTTP/1.0 200 OK\r\nContent-Length: 99\r\n\r\n", true}, ""},
        {"part of the body", Answer{"HTTP/1.0 200 OK\r\nContent-Length: 99\r\n\r\nfirst", true}, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server({{"/file", c.answer}});
        std::stop_source stop;
        std::chrono::steady_clock::time_point stoppedAt;
        std::jthread stopper([&] {
            for (int poll = 0; poll < 400 && server.requests().empty(); ++poll) std::this_thread::sleep_for(5ms);
            std::this_thread::sleep_for(100ms);  // for what the server sends to arrive
            stoppedAt = std::chrono::steady_clock::now();
            stop.request_stop();
        });
        EXPECT_EQ(httpRead(server.url("/file"), {}, stop.get_token()).bytes, c.arrived);
        const auto returnedAt = std::chrono::steady_clock::now();
        stopper.join();
        // Left to itself, libcurl would look again only some 100 ms later.
        EXPECT_LT(returnedAt - stoppedAt, 50ms);
    }
}

INSTANTIATE_TEST_SUITE_P(Libcurl, NotAWebAddress, testing::Values("dict://127.0.0.1:PORT/d"));

TEST(HttpRead, DoesNotReadLocalFiles) {
    const auto path = std::filesystem::temp_directory_path() / "qc_http_read_local.txt";
    std::ofstream(path) << "local secret";
    EXPECT_EQ(readBody("file://" + path.string()), "");
    std::filesystem::remove(path);
}

// ---- Redirects ---------------------------------------------------------

// A server redirects to another scheme, pointing at a trap that records any
// connection; only http and https may be followed.
struct RedirectCase {
    const char* name;
    const char* scheme;
    bool followed;
};

void PrintTo(const RedirectCase& c, std::ostream* out) {
    *out << c.name;
}

class RedirectTo : public testing::TestWithParam<RedirectCase> {};

TEST_P(RedirectTo, IsFollowedOnlyForWebSchemes) {
    const RedirectCase& c = GetParam();
    LoopbackServer trap({{"/x", httpAnswer(200, "trap")}});
    const std::string target = std::string(c.scheme) + "://127.0.0.1:" + std::to_string(trap.port()) + "/x";
    LoopbackServer server({{"/moved", redirectTo(target)}});

    const std::string body = readBody(server.url("/moved"), quickLimits);
    EXPECT_EQ(body, c.followed ? "trap" : "");
    EXPECT_EQ(trap.requests().size(), c.followed ? 1u : 0u) << "connections to " << target;
}

INSTANTIATE_TEST_SUITE_P(Schemes, RedirectTo,
                         testing::Values(RedirectCase{"Http", "http", true}, RedirectCase{"Ftp", "ftp", false},
                                         RedirectCase{"Gopher", "gopher", false}, RedirectCase{"Dict", "dict", false},
                                         RedirectCase{"Telnet", "telnet", false}, RedirectCase{"Imap", "imap", false}),
                         caseName);

TEST(HttpRead, DoesNotFollowARedirectToALocalFile) {
    const auto path = std::filesystem::temp_directory_path() / "qc_http_read_redirect.txt";
    std::ofstream(path) << "local secret";
    LoopbackServer server({{"/to-file", redirectTo("file://" + path.string())}});

    EXPECT_EQ(readBody(server.url("/to-file")), "");
    std::filesystem::remove(path);
}

// ---- The same read in the background ------------------------------------

// Polls as the page loader does; false if the read is still going after about five seconds.
bool finishes(BackgroundRead& read) {
    for (int poll = 0; poll < 1000; ++poll) {
        if (!read.poll()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

TEST(BackgroundRead, SendsTheSameRequestAndGetsTheBody) {
    LoopbackServer server({{"/yulu/bh/index.html", httpAnswer(200, "<html>背景</html>")}});
    BackgroundRead read(server.url("/yulu/bh/index.html#top"));
    ASSERT_TRUE(finishes(read));
    EXPECT_EQ(read.body().bytes, "<html>背景</html>");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto head = parseRequestHead(requests[0]);
    EXPECT_EQ(head.requestLine, "GET /yulu/bh/index.html HTTP/1.0");
    EXPECT_EQ(head.headers, parseRequestHead(
                                "GET / HTTP/1.0\r\nAccept: */*\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                                "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n\r\n")
                                .headers);
}

TEST(BackgroundRead, NotAWebAddressIsDoneAtOnce) {
    BackgroundRead read("file:///etc/passwd");
    EXPECT_FALSE(read.poll());
    EXPECT_EQ(read.body().bytes, "");
}

TEST(BackgroundRead, IsDroppedAtOnceWhileTheServerSaysNothing) {
    LoopbackServer server({{"/slow", Answer{"", true}}});
    auto read = std::make_unique<BackgroundRead>(server.url("/slow"));
    for (int poll = 0; poll < 200 && server.requests().empty(); ++poll) {
        read->poll();
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_FALSE(server.requests().empty());
    EXPECT_TRUE(read->poll()) << "still waiting for the answer";
    const auto start = std::chrono::steady_clock::now();
    read.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "dropping the read waited for the server";
}

// As at the end of the program, when the page's host gets no answer.
TEST_F(LoopbackOnlyNamespace, ABackgroundReadWaitingOnANameLookupIsDroppedAtOnce) {
    auto read = std::make_unique<BackgroundRead>(unansweredHostUrl);
    for (int poll = 0; poll < 60; ++poll) {
        ASSERT_TRUE(read->poll()) << "the name lookup was answered";
        std::this_thread::sleep_for(5ms);
    }
    const auto start = std::chrono::steady_clock::now();
    read.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 250ms) << "dropping the read waited for the name lookup";
}

TEST(BackgroundRead, CutsTheBodyAtItsCap) {
    LoopbackServer server({{"/page", httpAnswer(200, std::string(3000, 'p'))}});
    BackgroundRead read(server.url("/page"), HttpLimits{.maxBodyBytes = 1000});
    ASSERT_TRUE(finishes(read));
    EXPECT_EQ(read.body().bytes, std::string(1000, 'p'));
}

}  // namespace
}  // namespace qc::test
