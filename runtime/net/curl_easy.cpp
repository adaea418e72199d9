#include "runtime/net/curl_easy.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <atomic>
#include <optional>
#include <mutex>

namespace qc::net {
namespace {

// curl_global_init is not thread-safe; a function-local static is.
bool curlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// One name lookup serves every read of the program, as long as libcurl keeps
// an answer: a far server's start-up would otherwise pay for one per file.
// The reads run on the GUI thread (the background page) and on the wait's
// worker at once, so each part of the share has a lock of its own.
class SharedLookups {
public:
    SharedLookups() : share_(curl_share_init()) {
        if (!share_) return;
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }

    CURLSH* share() const { return share_; }

private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<SharedLookups*>(self)->locks_.at(static_cast<std::size_t>(data)).lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<SharedLookups*>(self)->locks_.at(static_cast<std::size_t>(data)).unlock();
    }

    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks_;
    CURLSH* share_;
};

// Never freed: a read given up at exit may still hold the share.
CURLSH* sharedLookups() {
    static const SharedLookups* const lookups = new SharedLookups;
    return lookups->share();
}

// Some networks drop a SYN that carries data, and the kernel then sends the
// SYN again without it a second later, each time: after one such connection
// the program connects as it did before Fast Open, for the rest of its run.
// (A server that merely ignores the data costs nothing: it is sent at once.)
std::atomic<bool> fastOpenGetsThrough = true;

std::optional<tcp_info> tcpInfoOf(curl_socket_t socket) {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (socket == CURL_SOCKET_BAD || getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return {};
    return info;
}

bool synWithDataWasLost(curl_socket_t socket) {
    const auto info = tcpInfoOf(socket);
    return info && info->tcpi_fastopen_client_fail == TFO_SYN_RETRANSMITTED;
}

int closeNotingFastOpen(void*, curl_socket_t socket) {
    if (synWithDataWasLost(socket)) fastOpenGetsThrough = false;
    return close(socket);
}

// The longest libcurl sleeps between two looks at its transfer, and so how
// late a silent server is noticed; a stop wakes it at once.
constexpr int pollLimitMs = 1000;

}  // namespace

bool handshakeGoesOn(curl_socket_t socket) {
    // TCP_SYN_SENT, which linux/tcp.h, the header of the Fast Open fields, does not name.
    constexpr std::uint8_t synSent = 2;
    const auto info = tcpInfoOf(socket);
    return info && info->tcpi_state == synSent;
}

CurlEasy makeCurlEasy() {
    if (!curlReady()) {
        return nullptr;
    }
    CurlEasy handle(curl_easy_init());
    if (!handle) return nullptr;
    if (CURLSH* share = sharedLookups()) curl_easy_setopt(handle.get(), CURLOPT_SHARE, share);
    // The request rides in the SYN where the server has given us its cookie,
    // which saves a round trip per read; elsewhere the kernel connects as ever.
    curl_easy_setopt(handle.get(), CURLOPT_TCP_FASTOPEN, fastOpenGetsThrough ? 1L : 0L);
    curl_easy_setopt(handle.get(), CURLOPT_CLOSESOCKETFUNCTION, closeNotingFastOpen);
    return handle;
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
