// The online check cases that only the Windows check runs: its own time-out,
// its abort, Wine's system proxy and the address table's verdict.

#include "online_check_cases.h"

#include <future>
#include <vector>

#include "http_read_backend.h"

namespace qc::test {
namespace {

using namespace std::chrono_literals;

INSTANTIATE_TEST_SUITE_P(
    WinHttp, ProbeAnswer,
    testing::Values(ProbeCase{"HeadThenSilence", {"HTTP/1.0 204 No Content\r\n\r\n", true}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnlineCheck, ASilentProbeIsOfflineAtItsTimeOut) {
    LoopbackServer probe({{"/generate_204", {"", true}}});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(probeAnswers(probe.url("/generate_204"), 300ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "the probe's own time-out ended it";
}

TEST_F(OnlineCheck, AbortEndsAWaitingProbe) {
    LoopbackServer probe({{"/generate_204", {"", true}}});
    win32::OnlineCheck check(probe.url("/generate_204"), 20s);
    auto result = std::async(std::launch::async, [&] { return check.probeAnswers(); });
    for (int poll = 0; poll < 100 && probe.requests().empty(); ++poll) Sleep(20);
    ASSERT_EQ(result.wait_for(300ms), std::future_status::timeout);

    check.abort();
    ASSERT_EQ(result.wait_for(3s), std::future_status::ready) << "the abort, not the time-out, ended it";
    EXPECT_FALSE(result.get());
}

// Unlike the quote reads, the probe goes the way the user's browser would:
// here through the proxy that the environment names (Wine's system setting).
TEST_F(OnlineCheck, ProbeUsesTheSystemsProxy) {
    const RefusingPort direct;
    const std::string probeUrl = direct.url("/generate_204");
    // Wine's WinHTTP asks a proxy for the path alone, Windows for the whole URL.
    const auto proxy = environmentProxy({{probeUrl, httpAnswer(204, "")}, {"/generate_204", httpAnswer(204, "")}});
    if (!proxy) GTEST_SKIP() << "run through with_proxy_environment.sh";

    EXPECT_TRUE(probeAnswers(probeUrl, 2s));
    EXPECT_EQ(proxy->requests().size(), 1u);
}

TEST(AddressTable, OnlyAConnectedAddressOutsideLoopbackCounts) {
    struct Row {
        const char* address;
        WORD type;
    };
    const struct {
        const char* name;
        std::vector<Row> rows;
        bool usable;
    } cases[] = {
        {"empty", {}, false},
        {"loopback alone", {{"127.0.0.1", MIB_IPADDR_PRIMARY}, {"127.5.0.9", 0}}, false},
        {"no address yet", {{"0.0.0.0", MIB_IPADDR_PRIMARY}}, false},
        {"cable pulled", {{"192.168.1.5", MIB_IPADDR_PRIMARY | MIB_IPADDR_DISCONNECTED}}, false},
        {"address going", {{"10.0.0.2", MIB_IPADDR_DELETED}}, false},
        {"connected after loopback", {{"127.0.0.1", MIB_IPADDR_PRIMARY}, {"10.0.0.2", MIB_IPADDR_DYNAMIC}}, true},
    };
    for (const auto& testCase : cases) {
        std::vector<unsigned char> buffer(sizeof(MIB_IPADDRTABLE) + testCase.rows.size() * sizeof(MIB_IPADDRROW));
        auto* table = reinterpret_cast<MIB_IPADDRTABLE*>(buffer.data());
        table->dwNumEntries = static_cast<DWORD>(testCase.rows.size());
        for (std::size_t i = 0; i < testCase.rows.size(); ++i) {
            table->table[i].dwAddr = inet_addr(testCase.rows[i].address);
            table->table[i].wType = testCase.rows[i].type;
        }
        EXPECT_EQ(win32::hasUsableIpv4Address(*table), testCase.usable) << testCase.name;
    }
}

}  // namespace
}  // namespace qc::test
