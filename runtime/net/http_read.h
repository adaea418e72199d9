#pragma once
// Reading one URL over HTTP, the way the widget fetches its server files.

#include <memory>
#include <stop_token>

#include "runtime/network_limits.h"
#include "runtime/runtime.h"

namespace qc {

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
