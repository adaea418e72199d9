#pragma once
// The read the shared HTTP read cases run against on Windows: WinHTTP's.

#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstddef>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "runtime/win32/net/winhttp_read.h"

namespace qc::test {

using qc::win32::httpRead;

// Short limits bound how long a failed handshake may take.
inline const HttpLimits handshakeLimits{std::chrono::seconds(1), std::chrono::seconds(1), std::chrono::seconds(2),
                                        1000};

// Short, so that each stalling case ends in half a second.
inline const HttpLimits quickLimits{std::chrono::milliseconds(500), std::chrono::milliseconds(500),
                                    std::chrono::seconds(2), 1000};
// Wine's timing is checked by the time-out cases of their own, with wider bounds.
inline const std::optional<std::chrono::milliseconds> quickAnswerBound;

// The most memory the process has held so far.
inline std::size_t peakMemoryBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

// A read with the program's limits on a thread of its own, which stop() ends.
class StoppableRead {
public:
    explicit StoppableRead(const std::string& url)
        : read_(std::make_shared<win32::HttpRead>(url, HttpLimits{})),
          result_(std::async(std::launch::async, [read = read_] { return read->read().bytes; })) {}
    ~StoppableRead() { stop(); }
    StoppableRead(const StoppableRead&) = delete;
    StoppableRead& operator=(const StoppableRead&) = delete;

    void stop() { read_->abort(); }
    std::future<std::string>& result() { return result_; }

private:
    std::shared_ptr<win32::HttpRead> read_;
    std::future<std::string> result_;
};

}  // namespace qc::test
