#pragma once
// Reading one URL over WinHTTP, the way the widget fetches its server files.

#include <memory>

#include "runtime/network_limits.h"
#include "runtime/runtime.h"

namespace qc::win32 {

// One GET of `url` (http or https); the body whatever the status code. Empty
// when the URL is not a web address or nothing arrived; a body that breaks
// off, exceeds the cap or is aborted comes back as far as it got.
//
// read() blocks, so it belongs on a worker thread; call it once. abort() may
// be called from any other thread, before, during or after read(), any number
// of times; read() then returns at once with what had arrived.
class HttpRead {
public:
    HttpRead(const Text& url, const HttpLimits& limits);
    ~HttpRead();
    HttpRead(const HttpRead&) = delete;
    HttpRead& operator=(const HttpRead&) = delete;

    ByteSet read();
    void abort();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Loads ahead WinHTTP, IP Helper and what they would otherwise load in the
// middle of the first read; for a thread that has time while the window is
// being made.
void prepareHttpReads();

// The same read, waited for on the calling thread.
ByteSet httpRead(const Text& url, const HttpLimits& limits = {});

}  // namespace qc::win32
