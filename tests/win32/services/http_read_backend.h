#pragma once
// The read the shared HTTP read cases run against on Windows: WinHTTP's.

#include <chrono>
#include <optional>

#include "runtime/win32/net/winhttp_read.h"

namespace qc::test {

using qc::win32::httpRead;
using qc::win32::HttpLimits;

// Short limits bound how long a failed handshake may take.
inline const HttpLimits handshakeLimits{std::chrono::seconds(1), std::chrono::seconds(1), std::chrono::seconds(2),
                                        1000};

// Short, so that each stalling case ends in half a second.
inline const HttpLimits quickLimits{std::chrono::milliseconds(500), std::chrono::milliseconds(500),
                                    std::chrono::seconds(2), 1000};
// Wine's timing is checked by the time-out cases of their own, with wider bounds.
inline const std::optional<std::chrono::milliseconds> quickAnswerBound;

// Past the redirect limit the read gives nothing.
inline constexpr bool tooManyRedirectsGiveEmpty = true;

}  // namespace qc::test
