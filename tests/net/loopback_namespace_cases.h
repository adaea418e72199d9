#pragma once
// The machine with its cable pulled, on both platforms: these run inside a
// network namespace that has only loopback and a name server that never
// answers, made by in_loopback_namespace.sh.

#include <gtest/gtest.h>

#include <cstdlib>

#include "http_read_backend.h"
#include "loopback_server.h"
#include "online_check_backend.h"

namespace qc::test {

// A host the namespace's name server is asked for, and never answers.
inline constexpr const char* unansweredHostUrl = "http://quotes.example/yulu/12.txt";

class LoopbackOnlyNamespace : public testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("QC_LOOPBACK_ONLY_NAMESPACE") == nullptr) {
            GTEST_SKIP() << "runs only inside the namespace in_loopback_namespace.sh makes";
        }
        // Guards the tests below, which must never reach a real network.
        ASSERT_FALSE(hasNetworkInterface()) << "an interface besides loopback is seen";
    }
};

}  // namespace qc::test
