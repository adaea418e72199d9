#pragma once
// The HTTP read cases both platforms run, with their fixtures, so that each
// platform can add cases of its own to the shared tables.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <ostream>
#include <string>

#include "http_read_backend.h"
#include "loopback_server.h"

namespace qc::test {

inline constexpr const char* plainBody = "晴窗拾句 plain body";

inline std::string readBody(const std::string& url, const HttpLimits& limits = {}) {
    return httpRead(url, limits).bytes;
}

// /hop/N redirects to /hop/N-1; /hop/0 is the page.
inline std::map<std::string, Answer> redirectChain(int length) {
    std::map<std::string, Answer> answers{{"/hop/0", httpAnswer(200, plainBody)}};
    for (int hop = 1; hop <= length; ++hop) {
        answers["/hop/" + std::to_string(hop)] = redirectTo("/hop/" + std::to_string(hop - 1));
    }
    return answers;
}

// How long `work` took.
template <typename Work>
std::chrono::milliseconds timed(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

// Names each case of a table by its `name`.
inline constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };

struct RequestCase {
    const char* name;
    const char* prefix;  // scheme and user info, before host:port
    std::string path;    // as the caller writes it, after host:port
    std::string target;  // as it must appear in the request line
    std::string extraHeader;
};

inline void PrintTo(const RequestCase& c, std::ostream* out) {
    *out << c.name;
}

class RequestOnTheWire : public testing::TestWithParam<RequestCase> {};

struct BodyCase {
    const char* name;
    Answer answer;
    std::string expected;
};

inline void PrintTo(const BodyCase& c, std::ostream* out) {
    *out << c.name;
}

class ResponseBody : public testing::TestWithParam<BodyCase> {};

inline const std::string atCap(1000, 'x');

// PORT stands for the port of a server that must see no connection.
class NotAWebAddress : public testing::TestWithParam<std::string> {};

}  // namespace qc::test
