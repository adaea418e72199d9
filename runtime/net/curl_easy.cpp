#include "runtime/net/curl_easy.h"

namespace qc::net {
namespace {

// curl_global_init is not thread-safe; a function-local static is.
bool curlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// The longest libcurl sleeps between two looks at its transfer, and so how
// late a silent server is noticed; a stop wakes it at once.
constexpr int pollLimitMs = 1000;

}  // namespace

CurlEasy makeCurlEasy() {
    if (!curlReady()) {
        return nullptr;
    }
    return CurlEasy(curl_easy_init());
}

CurlHeaders makeHeaders(const char* header) {
    return CurlHeaders(curl_slist_append(nullptr, header));
}

CURLcode performUnlessStopped(CURL* handle, std::stop_token stop) {
    const CurlMulti multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), handle) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    {
        // Declared after the multi handle, so it is gone before the handle is.
        const std::stop_callback wake(stop, [&multi] { curl_multi_wakeup(multi.get()); });
        int running = 1;
        while (!stop.stop_requested()) {
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            if (running == 0) {
                int queued = 0;
                const CURLMsg* message = curl_multi_info_read(multi.get(), &queued);
                result = message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_FAILED_INIT;
                break;
            }
            if (curl_multi_poll(multi.get(), nullptr, 0, pollLimitMs, nullptr) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
        }
    }
    curl_multi_remove_handle(multi.get(), handle);
    return result;
}

}  // namespace qc::net
