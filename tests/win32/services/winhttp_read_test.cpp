#include "runtime/win32/net/winhttp_read.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <map>

#include "loopback_server.h"

namespace qc::win32 {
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

template <typename Work>
std::chrono::milliseconds timed(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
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
    if (!c.extraHeader.empty()) expected.push_back(c.extraHeader);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(head.headers, expected) << "no cache, proxy, encoding or connection headers";
}

INSTANTIATE_TEST_SUITE_P(
    Urls, RequestOnTheWire,
    testing::Values(
        RequestCase{"PlainPath", "http://", "/yulu/12.txt", "/yulu/12.txt", ""},
        RequestCase{"NoPathAsksForRoot", "http://", "", "/", ""},
        RequestCase{"QueryWithoutPath", "http://", "?a=1", "/?a=1", ""},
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
    const auto proxy = test::environmentProxy();
    if (!proxy) GTEST_SKIP() << "run through with_proxy_environment.sh";
    LoopbackServer server({{"/yulu/12.txt", httpAnswer(200, plainBody)}});

    EXPECT_EQ(readBody(server.url("/yulu/12.txt")), plainBody);
    EXPECT_TRUE(proxy->requests().empty());
}

TEST(HttpRead, SpeaksTlsForHttps) {
    LoopbackServer plainServer;
    const std::string url = "https://127.0.0.1:" + std::to_string(plainServer.port()) + "/yulu/12.txt";

    EXPECT_EQ(readBody(url, {1s, 1s, 2s, 1000}), "") << "a plain HTTP server cannot complete a TLS handshake";
    const auto requests = plainServer.requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_GE(requests[0].size(), 2u);
    EXPECT_EQ(requests[0].substr(0, 2), "\x16\x03") << "expected a TLS handshake record, not a GET";
}

// The script around this test serves a self-signed certificate and checks
// that the handshake failed.
TEST(HttpRead, RefusesAnUntrustedCertificate) {
    const char* url = std::getenv("QC_UNTRUSTED_TLS_URL");
    if (url == nullptr) GTEST_SKIP() << "run through with_tls_server.sh";
    EXPECT_EQ(readBody(url, {2s, 2s, 5s, 1000}), "");
}

// ---- What comes back ---------------------------------------------------

// Short, so that each stalling case ends in half a second.
const HttpLimits quickLimits{500ms, 500ms, 2s, 1000};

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

    EXPECT_EQ(readBody(server.url("/file"), quickLimits), c.expected);
}

const std::string atCap(1000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Answers, ResponseBody,
    testing::Values(
        BodyCase{"Whole", httpAnswer(200, plainBody), plainBody},
        BodyCase{"EmptyBody", httpAnswer(200, ""), ""},
        BodyCase{"ErrorPageIsData", httpAnswer(404, "<h1>404 页面不存在</h1>"), "<h1>404 页面不存在</h1>"},
        BodyCase{"ServerErrorPageIsData", httpAnswer(500, "oops"), "oops"},
        BodyCase{"RedirectWithoutLocationIsData", httpAnswer(302, "no way on"), "no way on"},
        BodyCase{"ZeroBytesKept", httpAnswer(200, std::string("a\0b\0", 4)), std::string("a\0b\0", 4)},
        BodyCase{"CutOffThenClosed", {"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nfirst ten!"}, "first ten!"},
        BodyCase{"StallsMidBody", {"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nfirst ten!", true}, "first ten!"},
        BodyCase{"NoLengthReadToClose", {"HTTP/1.0 200 OK\r\n\r\nuntil close"}, "until close"},
        BodyCase{"ExactlyAtCap", httpAnswer(200, atCap), atCap},
        BodyCase{"OverCapCutThere", httpAnswer(200, atCap + "and more"), atCap},
        BodyCase{"OverCapWhileStillSending", {httpAnswer(200, atCap + "and more").bytes, true}, atCap},
        BodyCase{"NeverAnswers", {"", true}, ""},
        BodyCase{"HeadersOnlyThenSilence", {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n", true}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpRead, RefusedConnectionGivesEmpty) {
    const test::RefusingPort refusing;
    EXPECT_EQ(readBody(refusing.url("/yulu/12.txt")), "");
}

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

// A listener whose queue is full takes no more connections: the next
// attempt waits for an answer that never comes.
class UnansweredPort {
public:
    UnansweredPort() {
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        listen(listener_, 0);
        port_ = ntohs(address.sin_port);
        for (SOCKET& filler : fillers_) {
            filler = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            u_long nonBlocking = 1;
            ioctlsocket(filler, FIONBIO, &nonBlocking);
            connect(filler, reinterpret_cast<sockaddr*>(&address), length);
        }
        Sleep(200);
    }
    ~UnansweredPort() {
        for (SOCKET filler : fillers_) closesocket(filler);
        closesocket(listener_);
    }
    std::string url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }

private:
    SOCKET listener_;
    SOCKET fillers_[4];
    int port_ = 0;
};

TEST(HttpRead, AnUnansweredConnectionEndsAfterTheConnectLimit) {
    const UnansweredPort port;
    std::string body = "not read";
    const auto took = timed([&] { body = readBody(port.url("/file"), {300ms, 5s, 15s, 1000}); });
    EXPECT_EQ(body, "");
    EXPECT_LT(took, 4s) << "the connect limit, not the stall or total one, ended it";
}

// ---- Reading on a worker, aborted from another thread -----------------

TEST(HttpReadAbort, EndsAWaitingReadAtOnceWithWhatArrived) {
    LoopbackServer server({{"/file", {"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nfirst ten!", true}}});
    HttpRead read(server.url("/file"), {5s, 10s, 20s, 1000});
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
    HttpRead read(server.url("/file"), {});
    read.abort();
    EXPECT_EQ(read.read().bytes, "");
    EXPECT_TRUE(server.requests().empty());
}

// ---- Addresses that must not be read -----------------------------------

class NotAWebAddress : public testing::TestWithParam<std::string> {};

TEST_P(NotAWebAddress, GivesEmptyWithoutConnecting) {
    LoopbackServer server;
    std::string url = GetParam();
    if (const auto at = url.find("PORT"); at != std::string::npos) url.replace(at, 4, std::to_string(server.port()));

    EXPECT_EQ(readBody(url), "");
    EXPECT_TRUE(server.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Urls, NotAWebAddress,
                         testing::Values("", "#", "127.0.0.1:PORT/yulu/12.txt", "ftp://127.0.0.1:PORT/yulu/12.txt",
                                         "gopher://127.0.0.1:PORT/", "telnet://127.0.0.1:PORT",
                                         "file://127.0.0.1:PORT/c:/windows/win.ini", "javascript:alert(1)",
                                         "http://", "http:/127.0.0.1:PORT/yulu/12.txt",
                                         "http:///127.0.0.1:PORT/yulu/12.txt", "http://127.0.0.1:PORT/a\x01z",
                                         "http://127.0.0.1:PORT/a\nb", "http://127.0.0.1:99999/",
                                         "http://127.0.0.1:PORTx/", "http://127.0.0.1 :PORT/"));

TEST(HttpRead, DoesNotReadLocalFiles) {
    EXPECT_EQ(readBody("file:///c:/windows/win.ini"), "");
    EXPECT_EQ(readBody("c:\\windows\\win.ini"), "");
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
        EXPECT_NE(request.find("\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"),
                  std::string::npos) << request;
    }
}

TEST(HttpRead, StopsAtTheSixthRedirect) {
    LoopbackServer server(redirectChain(6));

    EXPECT_EQ(readBody(server.url("/hop/6")), "");
    EXPECT_EQ(server.requests().size(), 6u) << "the first request and five followed redirects";
}

struct LocationCase {
    const char* name;
    std::string location;  // PORT stands for the server's port
    std::string target;    // what the second request asks for
};

void PrintTo(const LocationCase& c, std::ostream* out) {
    *out << c.name;
}

class RedirectLocation : public testing::TestWithParam<LocationCase> {};

TEST_P(RedirectLocation, IsReadAgainstTheAddressThatSentIt) {
    const LocationCase& c = GetParam();
    LoopbackServer other({{c.target, httpAnswer(200, plainBody)}});
    std::string location = c.location;
    const auto at = location.find("PORT");
    const bool toOther = at != std::string::npos;
    if (toOther) location.replace(at, 4, std::to_string(other.port()));
    LoopbackServer first({{"/dir/page?x=1", redirectTo(location)}, {c.target, httpAnswer(200, plainBody)}});

    EXPECT_EQ(readBody(first.url("/dir/page?x=1")), plainBody);
    const auto requests = (toOther ? other : first).requests();
    ASSERT_EQ(requests.size(), toOther ? 1u : 2u);
    EXPECT_EQ(parseRequestHead(requests.back()).requestLine, "GET " + c.target + " HTTP/1.0");
}

INSTANTIATE_TEST_SUITE_P(
    Locations, RedirectLocation,
    testing::Values(LocationCase{"AbsoluteOtherPort", "http://127.0.0.1:PORT/other", "/other"},
                    LocationCase{"SchemeRelative", "//127.0.0.1:PORT/other", "/other"},
                    LocationCase{"UpperCaseScheme", "HTTP://127.0.0.1:PORT/other", "/other"},
                    LocationCase{"RootRelative", "/other", "/other"},
                    LocationCase{"PathRelative", "next", "/dir/next"},
                    LocationCase{"QueryOnly", "?y=2", "/dir/page?y=2"},
                    LocationCase{"FragmentDropped", "/other#part", "/other"},
                    LocationCase{"SpaceEncoded", "/a b", "/a%20b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpRead, FollowsARedirectToHttps) {
    LoopbackServer tlsTrap;
    LoopbackServer server({{"/to-https", redirectTo("https://127.0.0.1:" + std::to_string(tlsTrap.port()) + "/x")}});

    EXPECT_EQ(readBody(server.url("/to-https"), {1s, 1s, 3s, 1000}), "");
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
}  // namespace qc::win32
