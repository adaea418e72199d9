// The HTTP read cases that hold alike for libcurl and for WinHTTP.

#include "http_read_cases.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qc::test {
namespace {

using namespace std::chrono_literals;

// Header lines of 64 bytes each, about `bytes` of them in all.
std::string fillerLines(std::size_t bytes) {
    std::string lines;
    while (lines.size() < bytes) lines += "X-Filler: " + std::string(52, 'x') + "\r\n";
    return lines;
}

// ---- What goes over the wire -------------------------------------------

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
        RequestCase{"SpaceInQueryPercentEncoded", "http://", "/a b?q=x y&r= ", "/a%20b?q=x%20y&r=%20", ""},
        RequestCase{"GbkBytesPercentEncoded", "http://", "/\xC7\xE7\xB4\xB0.txt", "/%c7%e7%b4%b0.txt", ""},
        RequestCase{"EncodedPathNotEncodedTwice", "http://", "/a%20b.txt", "/a%20b.txt", ""},
        RequestCase{"UnsafeCharactersSentAsWritten", "http://", "/a{b}|c^d\\`e\"f<g>h[i]\\j?k={l}|m^n\\o<p>`\"",
                    "/a{b}|c^d\\`e\"f<g>h[i]\\j?k={l}|m^n\\o<p>`\"", ""},
        RequestCase{"DotSegmentsLeaveThePath", "http://", "/a/../b/./c.txt?x=/../y", "/b/c.txt?x=/../y", ""},
        RequestCase{"EscapedDotsAreNames", "http://", "/.a/..b/.../%2e%2e/c/%2E/d", "/.a/..b/.../%2e%2e/c/%2E/d", ""},
        RequestCase{"UpperCaseScheme", "HTTP://", "/yulu/12.txt", "/yulu/12.txt", ""},
        RequestCase{"UserInfoBecomesBasicAuth", "http://user:secret@", "/private.txt", "/private.txt",
                    "Authorization: Basic dXNlcjpzZWNyZXQ="}),
    caseName);

TEST(HttpRead, SpeaksTlsForHttps) {
    LoopbackServer plainServer;
    const std::string url = "https://127.0.0.1:" + std::to_string(plainServer.port()) + "/yulu/12.txt";

    EXPECT_EQ(readBody(url, handshakeLimits), "") << "a plain HTTP server cannot complete a TLS handshake";
    const auto requests = plainServer.requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_GE(requests[0].size(), 2u);
    EXPECT_EQ(requests[0].substr(0, 2), "\x16\x03") << "expected a TLS handshake record, not a GET";
}

// ---- What comes back ---------------------------------------------------

TEST_P(ResponseBody, ComesBackAsFarAsItArrived) {
    const BodyCase& c = GetParam();
    LoopbackServer server({{"/file", c.answer}});

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(readBody(server.url("/file"), quickLimits), c.expected);
    if (quickAnswerBound) {
        EXPECT_LT(std::chrono::steady_clock::now() - start, *quickAnswerBound)
            << "a silent server must be given up after the stall limit, not the total";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ResponseBody,
    testing::Values(
        BodyCase{"Whole", httpAnswer(200, plainBody), plainBody},
        BodyCase{"EmptyBody", httpAnswer(200, ""), ""},
        BodyCase{"BlankLocationIsData", httpAnswer(302, "no way on", "Location:  \r\n"), "no way on"},
        BodyCase{"ErrorPageIsData", httpAnswer(404, "<h1>404 页面不存在</h1>"), "<h1>404 页面不存在</h1>"},
        BodyCase{"ServerErrorPageIsData", httpAnswer(500, "oops"), "oops"},
        BodyCase{"ZeroBytesKept", httpAnswer(200, std::string("a\0b\0", 4)), std::string("a\0b\0", 4)},
        BodyCase{"CutOffThenClosed", {"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nfirst ten!"}, "first ten!"},
        BodyCase{"StallsMidBody", {"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nfirst ten!", true}, "first ten!"},
        BodyCase{"NoLengthReadToClose", {"HTTP/1.0 200 OK\r\n\r\nuntil close"}, "until close"},
        BodyCase{"ExactlyAtCap", httpAnswer(200, atCap), atCap},
        BodyCase{"OverCapCutThere", httpAnswer(200, atCap + "and more"), atCap},
        BodyCase{"NeverAnswers", {"", true}, ""},
        BodyCase{"HeadersOnlyThenSilence", {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n", true}, ""},
        BodyCase{"HeadWithinCap", httpAnswer(200, plainBody, fillerLines(responseHeadCap - 1024)), plainBody},
        BodyCase{"HeadPastCapGivesNothing", httpAnswer(200, plainBody, fillerLines(responseHeadCap + 1024)), ""}),
    caseName);

// ---- What comes before the body ----------------------------------------

// Header lines as fast as the client takes them, far past any cap and for
// longer than any limit: the read is refused, its connection hung up well
// before the silence limit, and nothing of it is kept.
TEST(HttpRead, AHeadWithoutEndIsRefusedAndItsConnectionClosed) {
    LoopbackServer server({{"/page", httpAnswer(200, plainBody)},
                           {"/endless", {"HTTP/1.0 200 OK\r\n", false, fillerLines(4096), 0ms, 40'000}}});
    // The first read loads what every read needs; only the second one counts.
    ASSERT_EQ(readBody(server.url("/page")), plainBody);
    const std::size_t peakBefore = peakMemoryBytes();
    const auto start = std::chrono::steady_clock::now();

    EXPECT_EQ(readBody(server.url("/endless")), "");
    const auto hungUp = server.awaitHangUp(HttpLimits{}.stallTimeout);
    EXPECT_TRUE(hungUp && *hungUp - start < HttpLimits{}.stallTimeout / 2) << "the connection was not hung up in time";
    EXPECT_LT(peakMemoryBytes(), peakBefore + 8 * 1024 * 1024) << "what came before the body was kept";
}

// ---- The limits the program reads with -----------------------------------

TEST(HttpRead, AServerThatFallsSilentIsGivenUpAfterFiveSeconds) {
    LoopbackServer server({{"/file", {"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nfirst ten!", true}}});
    std::string body;
    const auto took = timed([&] { body = readBody(server.url("/file")); });
    EXPECT_EQ(body, "first ten!");
    EXPECT_GE(took, 4500ms) << "given up before the silence limit";
    EXPECT_LT(took, 7s) << "the read waited past the 5 s silence limit";
}

// The connect limit bounds each hop's connection, a redirect's too; the
// silence limit starts only once it is made.
TEST(HttpRead, AConnectionNeverAnsweredIsGivenUpAtTheConnectLimit) {
    const UnansweredPort unanswered;
    LoopbackServer server({{"/moved", redirectTo(unanswered.url("/file"))}});
    const HttpLimits limits{1500ms, 300ms, 6s, 1000};
    for (const std::string& url : {unanswered.url("/file"), server.url("/moved")}) {
        SCOPED_TRACE(url);
        std::string body = "not read";
        const auto took = timed([&] { body = readBody(url, limits); });
        EXPECT_EQ(body, "");
        EXPECT_GE(took, 1400ms) << "given up before the connect limit: the silence limit ran during the connect";
        EXPECT_LT(took, 4s) << "the connect limit, not the total one, ended it";
    }
}

TEST(HttpRead, RefusedConnectionGivesEmpty) {
    const RefusingPort refusing;
    EXPECT_EQ(readBody(refusing.url("/yulu/12.txt")), "");
}

// ---- Addresses that must not be read -----------------------------------

// Port 0 names no port; WinHTTP would take it for the scheme's own, 80.
TEST(HttpRead, PortZeroIsNoPortAndNotPort80) {
    std::unique_ptr<LoopbackServer> port80;
    try {
        port80 = std::make_unique<LoopbackServer>(std::map<std::string, Answer>{}, 80);
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "port 80 is taken or not ours to bind";
    }
    LoopbackServer server({{"/to-zero", redirectTo("http://127.0.0.1:0/x")}});

    EXPECT_EQ(readBody("http://127.0.0.1:0/x"), "");
    EXPECT_EQ(readBody(server.url("/to-zero")), "");
    EXPECT_TRUE(port80->requests().empty());
}

TEST_P(NotAWebAddress, GivesEmptyWithoutConnecting) {
    LoopbackServer server;
    std::string url = GetParam();
    if (const auto at = url.find("PORT"); at != std::string::npos) {
        url.replace(at, 4, std::to_string(server.port()));
    }

    EXPECT_EQ(readBody(url), "");
    EXPECT_TRUE(server.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Urls, NotAWebAddress,
                         testing::Values("", "#", "127.0.0.1:PORT/yulu/12.txt", "ftp://127.0.0.1:PORT/yulu/12.txt",
                                         "gopher://127.0.0.1:PORT/", "telnet://127.0.0.1:PORT", "javascript:alert(1)",
                                         "http://", "http:/127.0.0.1:PORT/yulu/12.txt",
                                         "http:///127.0.0.1:PORT/yulu/12.txt", "http://127.0.0.1:PORT/a\x01z",
                                         "http://127.0.0.1:PORT/a\nb", "http://a b@127.0.0.1:PORT/",
                                         "http://u@p@127.0.0.1:PORT/"));

// ---- Redirects ---------------------------------------------------------

TEST(HttpRead, FollowsUpToFiveRedirects) {
    LoopbackServer server(redirectChain(5));

    EXPECT_EQ(readBody(server.url("/hop/5")), plainBody) << "only the final page's body, no redirect bodies";
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 6u);
    for (const auto& request : requests) {
        EXPECT_TRUE(request.starts_with("GET /hop/")) << request;
        EXPECT_NE(request.find(" HTTP/1.0\r\n"), std::string::npos) << request;
        EXPECT_NE(request.find("\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"),
                  std::string::npos)
            << request;
    }
}

// Any 3xx answer with a Location is followed, whatever its code.
struct RedirectStatusCase {
    const char* name;
    int status;
    bool followed;
};

void PrintTo(const RedirectStatusCase& c, std::ostream* out) {
    *out << c.name;
}

class RedirectStatus : public testing::TestWithParam<RedirectStatusCase> {};

TEST_P(RedirectStatus, IsFollowedForEvery3xxWithALocation) {
    const RedirectStatusCase& c = GetParam();
    LoopbackServer server({{"/file", httpAnswer(c.status, "moved", "Location: /next\r\n")},
                           {"/next", httpAnswer(200, plainBody)}});

    EXPECT_EQ(readBody(server.url("/file")), c.followed ? plainBody : "moved");
    EXPECT_EQ(server.requests().size(), c.followed ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Codes, RedirectStatus,
                         testing::Values(RedirectStatusCase{"MultipleChoices", 300, true},
                                         RedirectStatusCase{"Found", 302, true},
                                         RedirectStatusCase{"NotModified", 304, true},
                                         RedirectStatusCase{"UseProxy", 305, true},
                                         RedirectStatusCase{"Permanent", 308, true},
                                         RedirectStatusCase{"Last", 399, true},
                                         RedirectStatusCase{"Ok", 200, false},
                                         RedirectStatusCase{"BadRequest", 400, false}),
                         caseName);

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
                    LocationCase{"DotSegments", "../up/./there", "/up/there"},
                    LocationCase{"EscapedDotsAreNames", "../%2e%2e/./there", "/%2e%2e/there"},
                    LocationCase{"QueryOnly", "?y=2", "/dir/page?y=2"},
                    LocationCase{"FragmentDropped", "/other#part", "/other"},
                    LocationCase{"SpaceEncoded", "/a b", "/a%20b"}),
    caseName);

TEST(HttpRead, StopsAtTheSixthRedirect) {
    LoopbackServer server(redirectChain(6));

    EXPECT_EQ(readBody(server.url("/hop/6")), "") << "the sixth redirect is not followed, and its body not read";
    EXPECT_EQ(server.requests().size(), 6u) << "the first request and five followed redirects";
}

}  // namespace
}  // namespace qc::test
