// The cases of the machine with its cable pulled that hold alike on Linux
// and on Windows.

#include "loopback_namespace_cases.h"

#include <chrono>
#include <future>

namespace qc::test {
namespace {

using namespace std::chrono_literals;

TEST_F(LoopbackOnlyNamespace, IsOfflineWithoutSendingTheProbe) {
    LoopbackServer probe({{"/generate_204", httpAnswer(204, "")}});

    EXPECT_FALSE(isOnline(probe.url("/generate_204")));
    EXPECT_TRUE(probe.requests().empty());
}

TEST_F(LoopbackOnlyNamespace, QuoteServerReadIsEmpty) {
    EXPECT_EQ(httpRead("http://192.0.2.1/yulu/12.txt", {1s, 1s, 2s, 1000}).bytes, "");
}

// What the program does when it ends during a wait: the stop must not wait
// for a name lookup that the process is about to lose anyway.
template <typename Waiting>
void expectStoppedAtOnce(Waiting& waiting) {
    ASSERT_EQ(waiting.result().wait_for(300ms), std::future_status::timeout) << "the name lookup was answered";
    const auto stoppedAt = std::chrono::steady_clock::now();
    waiting.stop();
    ASSERT_EQ(waiting.result().wait_for(15s), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - stoppedAt, 250ms) << "the stop waited for the name lookup";
}

TEST_F(LoopbackOnlyNamespace, AReadWaitingOnANameLookupStopsAtOnce) {
    StoppableRead read(unansweredHostUrl);
    expectStoppedAtOnce(read);
    EXPECT_EQ(read.result().get(), "");
}

TEST_F(LoopbackOnlyNamespace, AProbeWaitingOnANameLookupStopsAtOnce) {
    StoppableProbe probe(unansweredHostUrl);
    expectStoppedAtOnce(probe);
    EXPECT_FALSE(probe.result().get());
}

}  // namespace
}  // namespace qc::test
