#pragma once
// The read the shared HTTP read cases run against on Linux: libcurl's.

#include <sys/resource.h>

#include <chrono>
#include <cstddef>
#include <future>
#include <optional>
#include <stop_token>
#include <string>

#include "runtime/net/http_read.h"

namespace qc::test {

using qc::httpRead;

// A failed handshake with a plain server ends at once under the usual limits.
inline const HttpLimits handshakeLimits{};

// Short, so that each stalling case ends soon; the stall limit well below
// the total, so that a stall must be caught as such.
inline const HttpLimits quickLimits{std::chrono::milliseconds(500), std::chrono::milliseconds(300),
                                    std::chrono::seconds(4), 1000};
// A silent server must be given up after the stall limit, not the total.
inline const std::optional<std::chrono::milliseconds> quickAnswerBound = quickLimits.totalTimeout / 2;

// The most memory the process has held so far.
inline std::size_t peakMemoryBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

// A read with the program's limits on a thread of its own, which stop() ends.
class StoppableRead {
public:
    explicit StoppableRead(std::string url)
        : result_(std::async(std::launch::async, [url = std::move(url), stop = stop_.get_token()] {
              return httpRead(url, {}, stop).bytes;
          })) {}
    ~StoppableRead() { stop(); }
    StoppableRead(const StoppableRead&) = delete;
    StoppableRead& operator=(const StoppableRead&) = delete;

    void stop() { stop_.request_stop(); }
    std::future<std::string>& result() { return result_; }

private:
    std::stop_source stop_;
    std::future<std::string> result_;
};

}  // namespace qc::test
