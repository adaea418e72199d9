// The online check cases that only the Windows check runs: its own time-out,
// its abort, the user's proxy settings and the address table's verdict.

#include "online_check_cases.h"

#include <future>
#include <optional>
#include <vector>

#include "http_read_backend.h"
#include "http_read_cases.h"
#include "runtime/win32/net/web_address.h"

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

// The current user's Internet settings as the control panel stores them,
// for one case: the flags, the proxy named by hand, and the address of an
// automatic configuration script.
class UserProxySettings {
public:
    UserProxySettings(DWORD flags, const std::string& proxy, const std::string& script) {
        std::string blob;
        const auto put = [&blob](DWORD value) { blob.append(reinterpret_cast<const char*>(&value), sizeof value); };
        const auto putText = [&](const std::string& text) {
            put(static_cast<DWORD>(text.size()));
            blob += text;
        };
        put(0x46);  // the settings' version
        put(0);     // how often they were changed
        put(flags);
        putText(proxy);
        putText("");  // the hosts that bypass it
        putText(script);
        RegCreateKeyExW(HKEY_CURRENT_USER, connectionsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key_, nullptr);
        RegSetValueExW(key_, settingsValue, 0, REG_BINARY, reinterpret_cast<const BYTE*>(blob.data()),
                       static_cast<DWORD>(blob.size()));
    }
    ~UserProxySettings() {
        RegDeleteValueW(key_, settingsValue);
        RegCloseKey(key_);
    }
    UserProxySettings(const UserProxySettings&) = delete;
    UserProxySettings& operator=(const UserProxySettings&) = delete;

    static constexpr DWORD direct = 0x1, named = 0x2, script = 0x4;

private:
    static constexpr const wchar_t* connectionsKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
    static constexpr const wchar_t* settingsValue = L"DefaultConnectionSettings";
    HKEY key_ = nullptr;
};

// Unlike the quote reads, the probe goes the way the user's browser would:
// through the proxy of the user's settings, named by hand or chosen by a
// script, the script first. Its own Wine prefix keeps the settings from the
// other tests.
TEST(UserProxy, TheProbeTakesTheProxyOfTheUsersSettings) {
    // Any answer counts, the proxy's own "missing" page too.
    LoopbackServer proxy;
    const std::string viaProxy = "127.0.0.1:" + std::to_string(proxy.port());
    LoopbackServer scripts({{"/proxy.pac", httpAnswer(200, "function FindProxyForURL(url, host) { return \"PROXY " +
                                                               viaProxy + "\"; }")},
                            {"/direct.pac", httpAnswer(200, "function FindProxyForURL(url, host) "
                                                            "{ return \"DIRECT\"; }")}});
    const RefusingPort nothing;
    const struct {
        const char* name;
        DWORD flags;
        std::string named;
        std::string script;
        std::size_t proxied;
    } cases[] = {
        {"a proxy named by hand", UserProxySettings::direct | UserProxySettings::named, viaProxy, "", 1},
        {"a configuration script", UserProxySettings::direct | UserProxySettings::script, "",
         scripts.url("/proxy.pac"), 1},
        {"a script that says direct, before the proxy named", UserProxySettings::named | UserProxySettings::script,
         "127.0.0.1:" + std::to_string(nothing.port()), scripts.url("/direct.pac"), 0},
        {"the named proxy when the script cannot be had", UserProxySettings::named | UserProxySettings::script,
         viaProxy, nothing.url("/proxy.pac"), 1},
    };
    LoopbackServer server({{"/generate_204", httpAnswer(204, "")}});
    for (const auto& c : cases) {
        const std::size_t before = proxy.requests().size();
        const UserProxySettings settings(c.flags, c.named, c.script);
        // Asked directly the probe finds nobody; only the proxy, or the server when it goes direct, answers.
        EXPECT_TRUE(probeAnswers(c.proxied ? nothing.url("/generate_204") : server.url("/generate_204"), 3s))
            << c.name;
        EXPECT_EQ(proxy.requests().size() - before, c.proxied) << c.name;
    }
}

// The proxy looked up before the check, as the program does while it makes
// its window, is the one the check takes, even once the settings have changed;
// a check given none looks at the settings again.
TEST(UserProxy, ACheckTakesTheProxyLookedUpBeforeIt) {
    LoopbackServer proxy;
    const RefusingPort nothing;
    const std::string probe = nothing.url("/generate_204");
    std::optional<win32::ProxyChoice> lookedUp;
    {
        const UserProxySettings settings(UserProxySettings::direct | UserProxySettings::named,
                                         "127.0.0.1:" + std::to_string(proxy.port()), "");
        lookedUp = win32::probeProxy(probe);
    }
    EXPECT_TRUE(win32::OnlineCheck(probe, 3s).probeAnswers(lookedUp)) << "not through the proxy looked up";
    EXPECT_EQ(proxy.requests().size(), 1u);
    EXPECT_FALSE(win32::OnlineCheck(probe, 3s).probeAnswers()) << "the proxy of settings that are gone";
    EXPECT_EQ(proxy.requests().size(), 1u);
}

// A script that answered is kept for the run: a slow one costs the start-up
// once, not every click.
TEST(UserProxy, AScriptThatAnsweredIsKeptForTheRun) {
    LoopbackServer proxy;
    const std::string viaProxy = "127.0.0.1:" + std::to_string(proxy.port());
    LoopbackServer scripts({{"/proxy.pac", httpAnswer(200, "function FindProxyForURL(url, host) { return \"PROXY " +
                                                               viaProxy + "\"; }")}});
    const RefusingPort nothing;
    const UserProxySettings settings(UserProxySettings::direct | UserProxySettings::script, "",
                                     scripts.url("/proxy.pac"));
    for (int check = 0; check < 3; ++check) {
        EXPECT_TRUE(probeAnswers(nothing.url("/generate_204"), 3s)) << "check " << check;
    }
    EXPECT_EQ(proxy.requests().size(), 3u) << "every check goes through the script's proxy";
    EXPECT_EQ(scripts.requests().size(), 1u) << "the script was fetched again";
}

// The script is fetched with the read limits and run for the check's time at
// most. One that cannot answer in time counts as none: the proxy named by
// hand is taken, and the check still has all its time for the probe.
//
// Last of the cases that run scripts: the looping one holds the script engine
// of this process for good.
TEST(UserProxy, AScriptThatCannotAnswerInTimeFallsBackToTheProxyNamed) {
    LoopbackServer proxy;
    const std::string viaProxy = "127.0.0.1:" + std::to_string(proxy.port());
    // The huge one would go direct, past the proxy, if it were taken.
    const std::string direct = "function FindProxyForURL(url, host) { return \"DIRECT\"; }\n";
    const RefusingPort nothing;
    const auto slack = 1500ms;
    const struct {
        const char* name;
        Answer script;
        std::chrono::milliseconds bound;  // for the lookup
    } cases[] = {
        {"a server that never answers", {"", true}, HttpLimits{}.stallTimeout + slack},
        {"a 10 MB script", httpAnswer(200, "// " + std::string(10 * 1024 * 1024, 'x') + "\n" + direct), slack},
        {"a script that loops", httpAnswer(200, "function FindProxyForURL(url, host) { for (;;) {} }\n"),
         probeTimeout + slack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer scripts({{"/proxy.pac", c.script}});
        const UserProxySettings settings(UserProxySettings::named | UserProxySettings::script, viaProxy,
                                         scripts.url("/proxy.pac"));
        const std::size_t before = proxy.requests().size();
        const std::string probe = nothing.url("/generate_204");
        std::optional<win32::ProxyChoice> lookedUp;
        const auto took = timed([&] { lookedUp = win32::probeProxy(probe); });
        EXPECT_LT(took, c.bound) << "the start-up's lookup outlasted its limits";
        ASSERT_TRUE(lookedUp);
        EXPECT_EQ(lookedUp->name, win32::widenAscii(viaProxy));
        // A check that looks again answers through the proxy named, within the probe's time.
        bool online = false;
        const auto checked = timed([&] { online = probeAnswers(probe, 3s); });
        EXPECT_TRUE(online);
        EXPECT_LT(checked, c.bound + 3s);
        EXPECT_EQ(proxy.requests().size() - before, 1u);
    }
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
