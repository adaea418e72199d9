#pragma once
// Reading one URL over HTTP, the way the widget fetches its server files.

#include <chrono>
#include <cstddef>
#include <memory>

#include "runtime/runtime.h"

namespace qc {

// Bounds on one read, so that a dead or dribbling server cannot freeze the
// GUI thread for long.
struct HttpLimits {
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(10)};
    // The read is abandoned when it stays below 1 byte/s for this long.
    std::chrono::seconds stallTimeout{15};
    std::chrono::milliseconds totalTimeout{std::chrono::seconds(30)};
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
};

// One GET of `url` (http or https); the body whatever the status code.
// Empty when the URL is not a web address or nothing arrived; a body that
// breaks off or exceeds the cap comes back as far as it got.
ByteSet httpRead(const Text& url, const HttpLimits& limits = {});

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
