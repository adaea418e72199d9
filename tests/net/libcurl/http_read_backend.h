#pragma once
// The read the shared HTTP read cases run against on Linux: libcurl's.

#include <chrono>
#include <optional>

#include "runtime/net/http_read.h"

namespace qc::test {

using qc::httpRead;
using qc::HttpLimits;

// A failed handshake with a plain server ends at once under the usual limits.
inline const HttpLimits handshakeLimits{};

// Short, so that each stalling case ends soon; the stall limit well below
// the total, so that a stall must be caught as such.
inline const HttpLimits quickLimits{std::chrono::milliseconds(500), std::chrono::milliseconds(300),
                                    std::chrono::seconds(4), 1000};
// A silent server must be given up after the stall limit, not the total.
inline const std::optional<std::chrono::milliseconds> quickAnswerBound = quickLimits.totalTimeout / 2;

// Past the redirect limit, only that the final page is not read is asked of libcurl.
inline constexpr bool tooManyRedirectsGiveEmpty = false;

}  // namespace qc::test
