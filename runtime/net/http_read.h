#pragma once
// Reading one URL over HTTP, the way the widget fetches its server files.

#include <chrono>
#include <cstddef>
#include <memory>
#include <stop_token>

#include "runtime/runtime.h"

namespace qc {

// Bounds on one read of a small server file, so that a dead or dribbling
// server cannot hold the widget for long.
struct HttpLimits {
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(10)};
    // The read is abandoned when no byte arrives for this long.
    std::chrono::milliseconds stallTimeout{std::chrono::seconds(5)};
    std::chrono::milliseconds totalTimeout{std::chrono::seconds(15)};
    std::size_t maxBodyBytes = 64 * 1024;
};

// One GET of `url` (http or https); the body whatever the status code.
// Empty when the URL is not a web address or nothing arrived; a body that
// breaks off, exceeds the cap or is stopped comes back as far as it got.
// Blocks its thread; a stop requested from another one ends it at once.
ByteSet httpRead(const Text& url, const HttpLimits& limits = {}, std::stop_token stop = {});

// The same read without waiting for it: poll() does what can be done at once
// and tells whether the read goes on; dropping the object abandons it.
class BackgroundRead {
public:
    explicit BackgroundRead(const Text& url, const HttpLimits& limits = {});
    ~BackgroundRead();
    BackgroundRead(const BackgroundRead&) = delete;
    BackgroundRead& operator=(const BackgroundRead&) = delete;

    bool poll();
    const ByteSet& body() const;

private:
    struct Transfer;
    std::unique_ptr<Transfer> transfer_;
};

}  // namespace qc
