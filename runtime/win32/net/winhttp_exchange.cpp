#include "runtime/win32/net/winhttp_exchange.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <initializer_list>
#include <optional>

#include <psapi.h>

#include "runtime/network_limits.h"
#include "runtime/win32/net/connection_cutoff.h"

namespace qc::win32 {

// What WinHTTP reports on one request. Once the request handle is closed the
// context belongs to WinHTTP's last report on it, which frees it: a pending
// step can outlive the close under Wine, and nobody waits for it.
struct Response::Context {
    Context()
        : stepDone(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
          connected(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          sent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Context() {
        CloseHandle(stepDone);
        CloseHandle(connected);
        CloseHandle(sent);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    HANDLE stepDone;
    HANDLE connected;
    HANDLE sent;  // the request is out: what comes now is the answer
    std::atomic<DWORD> completed{0};
    std::atomic<DWORD> bytes{0};
    // WinHTTP fills it after ReadData has returned, so it lives as long as
    // the request does.
    std::array<char, 16 * 1024> buffer{};
};

namespace {

void CALLBACK onStatus(HINTERNET, DWORD_PTR contextValue, DWORD status, LPVOID info, DWORD length) {
    auto* context = reinterpret_cast<Response::Context*>(contextValue);
    if (context == nullptr) return;
    switch (status) {
        case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
            delete context;
            return;
        case WINHTTP_CALLBACK_STATUS_CONNECTED_TO_SERVER:
            SetEvent(context->connected);
            return;
        case WINHTTP_CALLBACK_STATUS_REQUEST_SENT:
            SetEvent(context->sent);
            return;
        case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
            context->bytes = *static_cast<const DWORD*>(info);
            break;
        case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
            context->bytes = length;
            break;
        case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
            break;
        default:
            return;
    }
    context->completed = status;
    SetEvent(context->stepDone);
}

DWORD milliseconds(std::chrono::milliseconds duration) {
    return static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(duration.count(), 0, 0x7FFFFFFF));
}

// How far memory may grow while WinHTTP reads a head: Wine keeps a head
// within the cap in well under 1 MiB (each line twice, in UTF-16, in blocks
// that double), and what the program does meanwhile takes less than the
// rest, the background page, read on a thread of its own, holding at most
// 1 MiB, twice while it grows.
constexpr SIZE_T headMemoryBound = 4 * 1024 * 1024;
constexpr std::chrono::milliseconds headWatchPeriod{5};

SIZE_T workingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}

// WinHttpSetOption's cap on the head is Wine's to ignore, and it does: it
// reads the head in one step that tells nothing until the blank line, and
// keeps every line meanwhile. How far the process's memory grows from the
// moment the request went out is the one measure of it there is.
class HeadWatch {
public:
    explicit HeadWatch(HANDLE sent) : sent_(sent) {}

    bool overflowed() {
        if (!base_) {
            if (WaitForSingleObject(sent_, 0) == WAIT_OBJECT_0) base_ = workingSet();
            return false;
        }
        return workingSet() > *base_ + headMemoryBound;
    }

private:
    HANDLE sent_;
    std::optional<SIZE_T> base_;
};

// Which of `events` fired first within `bound`, before the deadline, the
// stop and, while a head is watched, its growing past the bound; -1 when
// none did.
int awaitEvent(std::initializer_list<HANDLE> events, const ExchangeOptions& options, std::chrono::milliseconds bound,
               HeadWatch* head = nullptr) {
    const auto end = std::min(Clock::now() + bound, options.deadline);
    HANDLE watched[4] = {};
    std::copy(events.begin(), events.end(), watched);
    DWORD count = static_cast<DWORD>(events.size());
    if (options.stop != nullptr) watched[count++] = options.stop;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        const auto wait = head ? std::min(left, headWatchPeriod) : left;
        const DWORD fired = WaitForMultipleObjects(count, watched, FALSE, milliseconds(wait));
        if (fired != WAIT_TIMEOUT) {
            return fired < WAIT_OBJECT_0 + events.size() ? static_cast<int>(fired - WAIT_OBJECT_0) : -1;
        }
        if (wait >= left || head->overflowed()) return -1;
    }
}

// True when the step finished with `expected` within `bound`.
bool awaitStep(Response::Context& context, const ExchangeOptions& options, DWORD expected,
               std::chrono::milliseconds bound, HeadWatch* head = nullptr) {
    return awaitEvent({context.stepDone}, options, bound, head) == 0 && context.completed == expected;
}

// Sending takes the connection and, under Wine, the head of the answer too:
// the connect limit holds until the server has taken the connection, then
// the stall limit.
bool awaitSent(Response::Context& context, const ExchangeOptions& options, HeadWatch* head) {
    switch (awaitEvent({context.stepDone, context.connected}, options, options.connectTimeout, head)) {
        case 0:
            return context.completed == WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE;
        case 1:
            return awaitStep(context, options, WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE, options.stallTimeout,
                             head);
        default:
            return false;
    }
}

std::string narrowHeader(std::wstring_view wide) {
    std::string bytes;
    for (const wchar_t c : wide) bytes += c < 0x100 ? static_cast<char>(c) : '?';
    return bytes;
}

}  // namespace

Exchange::Exchange(const ExchangeOptions& options) : options_(options), http_(winHttp()) {
    if (http_ == nullptr) return;
    session_ = http_->open(options_.userAgent, options_.proxyAccess, options_.proxyName, options_.proxyBypass,
                           WINHTTP_FLAG_ASYNC);
    if (session_ == nullptr) return;
    const int connect = static_cast<int>(milliseconds(options_.connectTimeout));
    const int stall = static_cast<int>(milliseconds(options_.stallTimeout));
    http_->setTimeouts(session_, connect, connect, stall, stall);
    http_->setStatusCallback(session_, onStatus,
                             WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES |
                                 WINHTTP_CALLBACK_FLAG_CONNECT_TO_SERVER | WINHTTP_CALLBACK_FLAG_SEND_REQUEST,
                             0);
}

Exchange::~Exchange() {
    if (session_ != nullptr) http_->closeHandle(session_);
}

std::unique_ptr<Response> Exchange::get(const WebAddress& address, const wchar_t* version,
                                        const std::wstring& headers) {
    if (session_ == nullptr) return nullptr;
    std::string_view host = address.host;
    if (host.starts_with('[')) host = host.substr(1, host.size() - 2);
    const HINTERNET connection =
        http_->connect(session_, widenAscii(host).c_str(), static_cast<INTERNET_PORT>(address.port), 0);
    if (connection == nullptr) return nullptr;
    std::unique_ptr<Response> response(new Response(options_, *http_, connection));
    if (!response->open(address, version, headers)) return nullptr;
    return response;
}

Response::Response(const ExchangeOptions& options, const WinHttpFunctions& http, HINTERNET connection)
    : options_(options), http_(http), connection_(connection), context_(std::make_unique<Context>()) {}

Response::~Response() {
    if (request_ != nullptr) {
        (void)context_.release();
        http_.closeHandle(request_);
    }
    http_.closeHandle(connection_);
}

bool Response::open(const WebAddress& address, const wchar_t* version, const std::wstring& headers) {
    // The target is already encoded as it must go out; WinHTTP would encode
    // "{", "|", "^" and the like again, which libcurl sends as they stand.
    const DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                        (address.secure ? WINHTTP_FLAG_SECURE : 0);
    const HINTERNET request = http_.openRequest(connection_, L"GET", widenAscii(address.target).c_str(), version,
                                                WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags);
    if (request == nullptr) return false;
    auto contextValue = reinterpret_cast<DWORD_PTR>(context_.get());
    if (!http_.setOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &contextValue, sizeof contextValue)) {
        http_.closeHandle(request);  // nothing of ours is known to it yet
        return false;
    }
    request_ = request;
    // Each hop is ours to follow or refuse, and nothing is kept between reads.
    DWORD disabled = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_AUTHENTICATION |
                     WINHTTP_DISABLE_KEEP_ALIVE;
    http_.setOption(request_, WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled);
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    http_.setOption(request_, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
    // Windows keeps to these; Wine takes them and ignores them (HeadWatch).
    DWORD headCap = responseHeadCap;
    http_.setOption(request_, WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &headCap, sizeof headCap);
    http_.setOption(request_, WINHTTP_OPTION_MAX_RESPONSE_DRAIN_SIZE, &headCap, sizeof headCap);

    HeadWatch head(context_->sent);
    const bool answered =
        http_.sendRequest(request_, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                           static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA, 0, 0, contextValue) &&
        awaitSent(*context_, options_, &head) && http_.receiveResponse(request_, nullptr) &&
        awaitStep(*context_, options_, WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE, options_.stallTimeout, &head);
    // Within the memory bound, yet maybe past the cap that Windows keeps to.
    const bool taken = answered && headSize() <= responseHeadCap;
    if (!taken) hangUp(request_);
    return taken;
}

std::size_t Response::headSize() const {
    DWORD size = 0;
    http_.queryHeaders(request_, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                        WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
    return size / sizeof(wchar_t);
}

DWORD Response::status() const {
    DWORD status = 0;
    DWORD size = sizeof status;
    http_.queryHeaders(request_, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                       &status, &size, WINHTTP_NO_HEADER_INDEX);
    return status;
}

std::optional<std::string> Response::location() const {
    DWORD size = 0;
    http_.queryHeaders(request_, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                       WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (!http_.queryHeaders(request_, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                            WINHTTP_NO_HEADER_INDEX)) {
        return std::nullopt;
    }
    value.resize(size / sizeof(wchar_t));
    return narrowHeader(value);
}

void Response::readBody(std::string& body, std::size_t cap) {
    if (!readUntilEnd(body, cap)) hangUp(request_);
}

// Waits for bytes first, then takes only those: a read of more than has
// arrived would hold back the bytes that did until the stall limit drops them.
bool Response::readUntilEnd(std::string& body, std::size_t cap) {
    while (body.size() < cap) {
        if (!http_.queryDataAvailable(request_, nullptr) ||
            !awaitStep(*context_, options_, WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE, options_.stallTimeout)) {
            return false;
        }
        if (context_->bytes == 0) return true;
        const auto wanted =
            static_cast<DWORD>(std::min<std::size_t>({context_->buffer.size(), cap - body.size(), context_->bytes}));
        if (!http_.readData(request_, context_->buffer.data(), wanted, nullptr) ||
            !awaitStep(*context_, options_, WINHTTP_CALLBACK_STATUS_READ_COMPLETE, options_.stallTimeout)) {
            return false;
        }
        const DWORD received = std::min<DWORD>(context_->bytes, wanted);
        if (received == 0) return true;
        body.append(context_->buffer.data(), received);
    }
    return false;
}

}  // namespace qc::win32
