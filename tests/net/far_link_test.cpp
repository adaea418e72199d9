// What makes the reads fast on a far link: one name lookup for them all, and
// the request in the SYN where the server speaks TCP Fast Open. These run in
// a namespace of their own (in_loopback_namespace.sh --own-name-server), where
// the test is the name server and may change the namespace's TCP settings.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "loopback_server.h"
#include "runtime/net/http_read.h"
#include "runtime/net/online_check.h"

namespace qc::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* serverName = "quotes.test";
constexpr std::uint16_t typeA = 1;

// A name server on 127.0.0.1:53 that answers every A query for serverName
// with 127.0.0.1, every other one with no address, and counts the A queries.
class CountingNameServer {
public:
    CountingNameServer() : socket_(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(53);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("cannot take 127.0.0.1:53");
        }
        thread_ = std::thread([this] { serve(); });
    }
    ~CountingNameServer() {
        stop_ = true;
        thread_.join();
        close(socket_);
    }
    CountingNameServer(const CountingNameServer&) = delete;
    CountingNameServer& operator=(const CountingNameServer&) = delete;

    int addressLookups(const std::string& name) const {
        const std::lock_guard lock(mutex_);
        const auto found = lookups_.find(name);
        return found == lookups_.end() ? 0 : found->second;
    }

private:
    void serve() {
        while (!stop_) {
            pollfd readable{socket_, POLLIN, 0};
            if (poll(&readable, 1, 50) != 1) continue;
            unsigned char query[512];
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t size =
                recvfrom(socket_, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (size < 12) continue;
            const std::string answer =
                answerTo(std::string(reinterpret_cast<char*>(query), static_cast<std::size_t>(size)));
            if (!answer.empty()) {
                sendto(socket_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
            }
        }
    }

    // One question per query, as the system's resolver asks.
    std::string answerTo(const std::string& query) {
        std::string name;
        std::size_t at = 12;
        while (at < query.size() && query[at] != 0) {
            const auto length = static_cast<unsigned char>(query[at]);
            if (!name.empty()) name += '.';
            name += query.substr(at + 1, length);
            at += 1u + length;
        }
        const std::size_t questionEnd = at + 5;
        if (questionEnd > query.size()) return {};
        const auto type = static_cast<std::uint16_t>(static_cast<unsigned char>(query[at + 1]) << 8 |
                                                     static_cast<unsigned char>(query[at + 2]));
        const bool known = name == serverName && type == typeA;
        if (type == typeA) {
            const std::lock_guard lock(mutex_);
            ++lookups_[name];
        }
        std::string answer = query.substr(0, questionEnd);
        answer[2] = static_cast<char>(0x81);  // a response, recursion desired
        answer[3] = static_cast<char>(0x80);  // recursion available, no error
        answer[6] = 0;
        answer[7] = known ? 1 : 0;
        answer[8] = answer[9] = answer[10] = answer[11] = 0;
        if (known) {
            // The name by pointer, A, IN, a minute to live, four bytes of address.
            answer += std::string("\xc0\x0c\x00\x01\x00\x01\x00\x00\x00\x3c\x00\x04\x7f\x00\x00\x01", 16);
        }
        return answer;
    }

    int socket_;
    std::atomic<bool> stop_ = false;
    mutable std::mutex mutex_;
    std::map<std::string, int> lookups_;
    std::thread thread_;
};

// One counter of the namespace's TCP statistics, such as TCPFastOpenPassive.
long tcpExtCounter(const std::string& name) {
    std::ifstream netstat("/proc/net/netstat");
    std::string names;
    std::string values;
    while (std::getline(netstat, names) && std::getline(netstat, values)) {
        if (!names.starts_with("TcpExt:")) continue;
        std::istringstream nameWords(names);
        std::istringstream valueWords(values);
        std::string word;
        std::string value;
        while (nameWords >> word && valueWords >> value) {
            if (word == name) return std::stol(value);
        }
    }
    return -1;
}

class FarLinkNamespace : public testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("QC_OWN_NAME_SERVER_NAMESPACE") == nullptr) {
            GTEST_SKIP() << "runs only inside the namespace in_loopback_namespace.sh --own-name-server makes";
        }
        ASSERT_FALSE(hasNetworkInterface()) << "an interface besides loopback is seen";
    }

    std::string byName(const LoopbackServer& server, const std::string& path) const {
        return std::string("http://") + serverName + ":" + std::to_string(server.port()) + path;
    }

    CountingNameServer names;
};

std::string readInBackground(const std::string& url) {
    BackgroundRead read(url);
    for (int polls = 0; read.poll() && polls < 500; ++polls) std::this_thread::sleep_for(10ms);
    return read.body().bytes;
}

// The start-up's reads come from the wait's worker threads, one after the
// other, and the background page from the GUI thread; a click's read later.
TEST_F(FarLinkNamespace, EveryReadOfTheServerAfterTheFirstFindsItsNameLookedUp) {
    LoopbackServer server({{"/yulu/bh/x.txt", httpAnswer(200, "1,2")}, {"/", httpAnswer(204, "")}});

    for (int read = 0; read < 3; ++read) {
        EXPECT_EQ(
            std::async(std::launch::async, [&] { return httpRead(byName(server, "/yulu/bh/x.txt")).bytes; }).get(),
            "1,2");
    }
    EXPECT_EQ(readInBackground(byName(server, "/yulu/bh/x.txt")), "1,2");
    EXPECT_TRUE(std::async(std::launch::async, [&] { return probeAnswers(byName(server, "/")); }).get());

    EXPECT_EQ(server.requests().size(), 5u);
    EXPECT_EQ(names.addressLookups(serverName), 1) << "each read asked the name server again";
}

// Reads on two threads at once, each setting the shared cache's entry: the
// locks are what keeps the cache whole (run under the sanitizers).
TEST_F(FarLinkNamespace, ReadsOnTwoThreadsAtOnceShareTheLookup) {
    LoopbackServer server({{"/yulu/c/1.txt", httpAnswer(200, "quote")}});
    httpRead(byName(server, "/yulu/c/1.txt"));

    std::vector<std::future<std::string>> reads;
    for (int thread = 0; thread < 4; ++thread) {
        reads.push_back(std::async(std::launch::async, [&] {
            std::string bodies;
            for (int read = 0; read < 5; ++read) bodies += httpRead(byName(server, "/yulu/c/1.txt")).bytes;
            return bodies;
        }));
    }
    for (auto& read : reads) EXPECT_EQ(read.get(), "quotequotequotequotequote");
    EXPECT_EQ(names.addressLookups(serverName), 1);
}

// The namespace's server side of Fast Open is switched on for every listener
// (0x400), so the loopback server needs no change. The first read fetches the
// cookie; from then on every read, the probe and the background page carry
// their request in the SYN, byte for byte the request sent without it.
TEST_F(FarLinkNamespace, ReadsSendTheirRequestInTheSynOnceTheServerGaveACookie) {
    std::ofstream("/proc/sys/net/ipv4/tcp_fastopen") << (0x400 | 0x3);
    LoopbackServer server({{"/yulu/c/1.txt", httpAnswer(200, "quote")}, {"/", httpAnswer(204, "")}});
    const std::string url = byName(server, "/yulu/c/1.txt");

    ASSERT_EQ(httpRead(url).bytes, "quote");
    const long before = tcpExtCounter("TCPFastOpenPassive");
    ASSERT_GE(before, 0) << "no TCPFastOpenPassive counter in /proc/net/netstat";
    EXPECT_EQ(httpRead(url).bytes, "quote");
    EXPECT_EQ(readInBackground(url), "quote");
    EXPECT_TRUE(probeAnswers(byName(server, "/")));

    EXPECT_EQ(tcpExtCounter("TCPFastOpenPassive") - before, 3) << "a request went after the handshake";
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[1], requests[0]);
    EXPECT_EQ(requests[2], requests[0]);
}

// A listener whose queue is full drops every SYN it is sent, with data or not,
// as a server gone dark does; with no SYN cookies nothing answers for it.
// Its connections are never served.
class FullListener {
public:
    FullListener() : socket_(::socket(AF_INET, SOCK_STREAM, 0)), filler_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(socket_, 0) != 0 ||
            getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            connect(filler_, reinterpret_cast<sockaddr*>(&address), length) != 0) {
            throw std::runtime_error("cannot fill a loopback listener");
        }
        port_ = ntohs(address.sin_port);
    }
    ~FullListener() {
        if (taken_ >= 0) close(taken_);
        close(filler_);
        close(socket_);
    }

    // Makes room for one connection more, as a network that lost the first
    // SYN lets the next one through.
    void makeRoom() { taken_ = accept(socket_, nullptr, nullptr); }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    int port() const { return port_; }

private:
    int socket_;
    int filler_;
    int port_ = 0;
    int taken_ = -1;
};

// A server that never answers a SYN, once the program holds its cookie. These
// end Fast Open for the process, so they run in one of their own.
class FarLinkDarkServer : public FarLinkNamespace {
protected:
    void SetUp() override {
        FarLinkNamespace::SetUp();
        if (IsSkipped()) return;
        ASSERT_EQ(httpRead(cookieGiver.url("/")).bytes, "x");
    }

    // Before the servers, which take it when they start to listen; only in
    // the namespace, never the machine's own.
    struct NamespaceSettings {
        NamespaceSettings() {
            if (std::getenv("QC_OWN_NAME_SERVER_NAMESPACE") == nullptr) return;
            std::ofstream("/proc/sys/net/ipv4/tcp_fastopen") << (0x400 | 0x3);
            std::ofstream("/proc/sys/net/ipv4/tcp_syncookies") << 0;
        }
    } settings;
    LoopbackServer cookieGiver{{{"/", httpAnswer(200, "x")}}};
    FullListener dark;
};

// With a cookie the kernel reports the connection made at once and sends the
// SYN with the request: the handshake still has the connect limit, which is
// longer than the one for silence, and the read ends there, no sooner.
TEST_F(FarLinkDarkServer, IsWaitedForTheConnectLimitWithACookieToo) {
    ASSERT_EQ(httpRead(cookieGiver.url("/")).bytes, "x");
    ASSERT_GE(tcpExtCounter("TCPFastOpenActive"), 1) << "no cookie to send a SYN with data by";
    const HttpLimits limits{3000ms, 300ms, 8s, 1000};

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(httpRead("http://127.0.0.1:" + std::to_string(dark.port()) + "/", limits).bytes, "");
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_GE(took, limits.connectTimeout - 50ms) << "the wait for the handshake was cut at the silence limit";
    EXPECT_LT(took, limits.connectTimeout + 1200ms);
}

// Where SYNs with data are lost, each costs the kernel's second before it
// sends the SYN again without: one such loss, and the reads go as before.
TEST_F(FarLinkDarkServer, AfterASynWithDataWasLostTheReadsAskNoMoreForFastOpen) {
    auto read = std::async(std::launch::async, [this] {
        return httpRead("http://127.0.0.1:" + std::to_string(dark.port()) + "/", {3s, 300ms, 4s, 1000});
    });
    std::this_thread::sleep_for(300ms);
    dark.makeRoom();
    read.get();
    const long before = tcpExtCounter("TCPFastOpenPassive");

    EXPECT_EQ(httpRead(cookieGiver.url("/")).bytes, "x");
    EXPECT_TRUE(probeAnswers(cookieGiver.url("/")));

    EXPECT_EQ(tcpExtCounter("TCPFastOpenPassive"), before) << "a read still put its request in the SYN";
    EXPECT_EQ(cookieGiver.requests().size(), 3u);
}

}  // namespace
}  // namespace qc::test
