// The machine with its cable pulled: these run inside a network namespace
// that has only loopback, made by in_loopback_namespace.sh.

#include <gtest/gtest.h>

#include <cstdlib>

#include "loopback_server.h"
#include "runtime/net/http_read.h"
#include "runtime/net/online_check.h"

namespace qc {
namespace {

class LoopbackOnlyNamespace : public testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("QC_LOOPBACK_ONLY_NAMESPACE") == nullptr) {
            GTEST_SKIP() << "runs only inside the namespace in_loopback_namespace.sh makes";
        }
        // Guards the tests below, which must never reach a real network.
        ASSERT_FALSE(hasNetworkInterface()) << "hasNetworkInterface() sees an interface besides loopback";
    }
};

TEST_F(LoopbackOnlyNamespace, IsOfflineWithoutSendingTheProbe) {
    test::LoopbackServer probe({{"/generate_204", test::httpAnswer(204, "")}});

    EXPECT_FALSE(isOnline(probe.url("/generate_204")));
    EXPECT_TRUE(probe.requests().empty());
}

TEST_F(LoopbackOnlyNamespace, QuoteServerReadIsEmpty) {
    EXPECT_EQ(httpRead("http://192.0.2.1/yulu/12.txt").bytes, "");
}

}  // namespace
}  // namespace qc
