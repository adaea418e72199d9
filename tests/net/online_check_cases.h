#pragma once
// The online check cases both platforms run, with their fixtures, so that
// each platform can add answers of its own to the shared table.

#include <gtest/gtest.h>

#include <ostream>

#include "loopback_server.h"
#include "online_check_backend.h"

namespace qc::test {

struct ProbeCase {
    const char* name;
    Answer answer;
    bool online;
};

inline void PrintTo(const ProbeCase& c, std::ostream* out) {
    *out << c.name;
}

class ProbeAnswer : public OnlineCheck, public testing::WithParamInterface<ProbeCase> {};

}  // namespace qc::test
