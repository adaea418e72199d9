#include "runtime/net/http_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "loopback_server.h"
#include "scoped_env.h"

namespace qc {
namespace {

using namespace std::chrono_literals;
using test::Answer;
using test::httpAnswer;
using test::LoopbackServer;
using test::parseRequestHead;
using test::redirectTo;

constexpr const char* plainBody = "晴窗拾句 plain body";

std::string readBody(const std::string& url, const HttpLimits& limits = {}) {
    return httpRead(url, limits).bytes;
}

// ---- What goes over the wire -------------------------------------------

struct RequestCase {
    const char* name;
    const char* prefix;  // scheme and user info, before host:port
    std::string path;    // as the caller writes it, after host:port
    std::string target;  // as it must appear in the request line
    std::string extraHeader;
};

void PrintTo(const RequestCase& c, std::ostream* out) {
    *out << c.name;
}

class RequestOnTheWire : public testing::TestWithParam<RequestCase> {};

TEST_P(RequestOnTheWire, IsOneBareHttp10GetWithTheFixedHeaders) {
    const RequestCase& c = GetParam();
    LoopbackServer server;
    const std::string url = c.prefix + std::string("127.0.0.1:") + std::to_string(server.port()) + c.path;

    httpRead(url);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].ends_with("\r\n\r\n")) << "a GET carries no body";
    const auto head = parseRequestHead(requests[0]);
    EXPECT_EQ(head.requestLine, "GET " + c.target + " HTTP/1.0");
    std::vector<std::string> expected = {
        "Accept: */*",
        "Host: 127.0.0.1:" + std::to_string(server.port()),
        "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)",
    };
    if (!c.extraHeader.empty()) {
        expected.push_back(c.extraHeader);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(head.headers, expected) << "no cache, proxy, encoding or connection headers";
}

INSTANTIATE_TEST_SUITE_P(
    Urls, RequestOnTheWire,
    testing::Values(
        RequestCase{"PlainPath", "http://", "/yulu/12.txt", "/yulu/12.txt", ""},
        RequestCase{"NoPathAsksForRoot", "http://", "", "/", ""},
        RequestCase{"FragmentDropped", "http://", "/yulu/12.txt#top", "/yulu/12.txt", ""},
        RequestCase{"FragmentAfterQueryDropped", "http://", "/list?a=1#x#y", "/list?a=1", ""},
        RequestCase{"SpacePercentEncoded", "http://", "/a b.txt", "/a%20b.txt", ""},
        RequestCase{"GbkBytesPercentEncoded", "http://", "/\xC7\xE7\xB4\xB0.txt", "/%c7%e7%b4%b0.txt", ""},
        RequestCase{"EncodedPathNotEncodedTwice", "http://", "/a%20b.txt", "/a%20b.txt", ""},
        RequestCase{"UpperCaseScheme", "HTTP://", "/yulu/12.txt", "/yulu/12.txt", ""},
        RequestCase{"UserInfoBecomesBasicAuth", "http://user:secret@", "/private.txt", "/private.txt",
                    "Authorization: Basic dXNlcjpzZWNyZXQ="}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpRead, IgnoresProxiesFromTheEnvironment) {
    LoopbackServer proxy;
    LoopbackServer server({{"/yulu/12.txt", httpAnswer(200, plainBody)}});
    test::ScopedEnv env;
    env.setProxies(proxy.url("").c_str());

    EXPECT_EQ(readBody(server.url("/yulu/12.txt")), plainBody);
    EXPECT_TRUE(proxy.requests().empty());
}

TEST(HttpRead, SpeaksTlsForHttps) {
    LoopbackServer plainServer;
    const std::string url = "https://127.0.0.1:" + std::to_string(plainServer.port()) + "/yulu/12.txt";

    EXPECT_EQ(readBody(url), "") << "a plain HTTP server cannot complete a TLS handshake";
    const auto requests = plainServer.requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_GE(requests[0].size(), 2u);
    EXPECT_EQ(requests[0].substr(0, 2), "\x16\x03") << "expected a TLS handshake record, not a GET";
}

// The certificate is self-signed, so a client that checks it must hang up.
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
    EXPECT_TRUE(std::string_view(line).starts_with("handshake failed")) << line;
}

// ---- What comes back ---------------------------------------------------

// Short, so that each stalling case ends soon; the stall limit well below
// the total, so that a stall must be caught as such.
const HttpLimits quickLimits{500ms, 300ms, 4s, 1000};

struct BodyCase {
    const char* name;
    Answer answer;
    std::string expected;
};

void PrintTo(const BodyCase& c, std::ostream* out) {
    *out << c.name;
}

class ResponseBody : public testing::TestWithParam<BodyCase> {};

TEST_P(ResponseBody, ComesBackAsFarAsItArrived) {
    const BodyCase& c = GetParam();
    LoopbackServer server({{"/file", c.answer}});

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(readBody(server.url("/file"), quickLimits), c.expected);
    EXPECT_LT(std::chrono::steady_clock::now() - start, quickLimits.totalTimeout / 2)
        << "a silent server must be given up after the stall limit, not the total";
}

const std::string atCap(1000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Answers, ResponseBody,
    testing::Values(
        BodyCase{"Whole", httpAnswer(200, plainBody), plainBody},
        BodyCase{"EmptyBody", httpAnswer(200, ""), ""},
        BodyCase{"ErrorPageIsData", httpAnswer(404, "<h1>404 页面不存在</h1>"), "<h1>404 页面不存在</h1>"},
        BodyCase{"ServerErrorPageIsData", httpAnswer(500, "oops"), "oops"},
        BodyCase{"ZeroBytesKept", httpAnswer(200, std::string("a\0b\0", 4)), std::string("a\0b\0", 4)},
        BodyCase{"CutOffThenClosed", {"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nfirst ten!"}, "first ten!"},
        BodyCase{"StallsMidBody", {"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nfirst ten!", true}, "first ten!"},
        BodyCase{"NoLengthReadToClose", {"HTTP/1.0 200 OK\r\n\r\nuntil close"}, "until close"},
        BodyCase{"ExactlyAtCap", httpAnswer(200, atCap), atCap},
        BodyCase{"OverCapCutThere", httpAnswer(200, atCap + "and more"), atCap},
        BodyCase{"NeverAnswers", {"", true}, ""},
        BodyCase{"HeadersOnlyThenSilence", {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n", true}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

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

TEST(HttpRead, RefusedConnectionGivesEmpty) {
    const test::RefusingPort refusing;
    EXPECT_EQ(readBody(refusing.url("/yulu/12.txt")), "");
}

// ---- Addresses that must not be read -----------------------------------

class NotAWebAddress : public testing::TestWithParam<std::string> {};

TEST_P(NotAWebAddress, GivesEmptyWithoutConnecting) {
    LoopbackServer server;
    std::string url = GetParam();
    const std::string port = std::to_string(server.port());
    if (const auto at = url.find("PORT"); at != std::string::npos) {
        url.replace(at, 4, port);
    }

    EXPECT_EQ(readBody(url), "");
    EXPECT_TRUE(server.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Urls, NotAWebAddress,
                         testing::Values("", "#", "127.0.0.1:PORT/yulu/12.txt", "ftp://127.0.0.1:PORT/yulu/12.txt",
                                         "gopher://127.0.0.1:PORT/", "telnet://127.0.0.1:PORT",
                                         "dict://127.0.0.1:PORT/d", "javascript:alert(1)", "http://",
                                         "http:/127.0.0.1:PORT/yulu/12.txt", "http:///127.0.0.1:PORT/yulu/12.txt",
                                         "http://127.0.0.1:PORT/a\x01z",
                                         "http://127.0.0.1:PORT/a\nb"));

TEST(HttpRead, DoesNotReadLocalFiles) {
    const auto path = std::filesystem::temp_directory_path() / "qc_http_read_local.txt";
    std::ofstream(path) << "local secret";
    EXPECT_EQ(readBody("file://" + path.string()), "");
    std::filesystem::remove(path);
}

// ---- Redirects ---------------------------------------------------------

// /hop/N redirects to /hop/N-1; /hop/0 is the page.
std::map<std::string, Answer> redirectChain(int length) {
    std::map<std::string, Answer> answers{{"/hop/0", httpAnswer(200, plainBody)}};
    for (int hop = 1; hop <= length; ++hop) {
        answers["/hop/" + std::to_string(hop)] = redirectTo("/hop/" + std::to_string(hop - 1));
    }
    return answers;
}

TEST(HttpRead, FollowsUpToFiveRedirects) {
    LoopbackServer server(redirectChain(5));

    EXPECT_EQ(readBody(server.url("/hop/5")), plainBody) << "only the final page's body, no redirect bodies";
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 6u);
    for (const auto& request : requests) {
        EXPECT_TRUE(request.starts_with("GET /hop/")) << request;
        EXPECT_NE(request.find(" HTTP/1.0\r\n"), std::string::npos) << request;
    }
}

TEST(HttpRead, StopsAtTheSixthRedirect) {
    LoopbackServer server(redirectChain(6));

    EXPECT_NE(readBody(server.url("/hop/6")), plainBody);
    EXPECT_EQ(server.requests().size(), 6u) << "the first request and five followed redirects";
}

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
                         [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "the stall limit is 5 s; dropping waits for none";
}

TEST(BackgroundRead, CutsTheBodyAtItsCap) {
    LoopbackServer server({{"/page", httpAnswer(200, std::string(3000, 'p'))}});
    BackgroundRead read(server.url("/page"), HttpLimits{.maxBodyBytes = 1000});
    ASSERT_TRUE(finishes(read));
    EXPECT_EQ(read.body().bytes, std::string(1000, 'p'));
}

}  // namespace
}  // namespace qc
