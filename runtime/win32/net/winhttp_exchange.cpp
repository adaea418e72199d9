#include "runtime/win32/net/winhttp_exchange.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <initializer_list>

namespace qc::win32 {

// What WinHTTP reports on one request. Once the request handle is closed the
// context belongs to WinHTTP's last report on it, which frees it: a pending
// step can outlive the close under Wine, and nobody waits for it.
struct Response::Context {
    Context()
        : stepDone(CreateEventW(nullptr, FALSE, FALSE, nullptr)), connected(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Context() {
        CloseHandle(stepDone);
        CloseHandle(connected);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    HANDLE stepDone;
    HANDLE connected;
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

// Which of `events` fired first within `bound`, before the deadline and the
// stop; -1 when none did.
int awaitEvent(std::initializer_list<HANDLE> events, const ExchangeOptions& options,
               std::chrono::milliseconds bound) {
    const auto untilDeadline = std::chrono::duration_cast<std::chrono::milliseconds>(options.deadline - Clock::now());
    HANDLE watched[4] = {};
    std::copy(events.begin(), events.end(), watched);
    DWORD count = static_cast<DWORD>(events.size());
    if (options.stop != nullptr) watched[count++] = options.stop;
    const DWORD fired = WaitForMultipleObjects(count, watched, FALSE, milliseconds(std::min(bound, untilDeadline)));
    return fired < WAIT_OBJECT_0 + events.size() ? static_cast<int>(fired - WAIT_OBJECT_0) : -1;
}

// True when the step finished with `expected` within `bound`.
bool awaitStep(Response::Context& context, const ExchangeOptions& options, DWORD expected,
               std::chrono::milliseconds bound) {
    return awaitEvent({context.stepDone}, options, bound) == 0 && context.completed == expected;
}

// Sending takes the connection and, under Wine, the head of the answer too:
// the connect limit holds until the server has taken the connection, then
// the stall limit.
bool awaitSent(Response::Context& context, const ExchangeOptions& options) {
    switch (awaitEvent({context.stepDone, context.connected}, options, options.connectTimeout)) {
        case 0:
            return context.completed == WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE;
        case 1:
            return awaitStep(context, options, WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE, options.stallTimeout);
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
                                 WINHTTP_CALLBACK_FLAG_CONNECT_TO_SERVER,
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

    if (!http_.sendRequest(request_, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                           static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA, 0, 0, contextValue) ||
        !awaitSent(*context_, options_)) {
        return false;
    }
    return http_.receiveResponse(request_, nullptr) &&
           awaitStep(*context_, options_, WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE, options_.stallTimeout);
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

// Waits for bytes first, then takes only those: a read of more than has
// arrived would hold back the bytes that did until the stall limit drops them.
void Response::readBody(std::string& body, std::size_t cap) {
    while (body.size() < cap) {
        if (!http_.queryDataAvailable(request_, nullptr) ||
            !awaitStep(*context_, options_, WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE, options_.stallTimeout) ||
            context_->bytes == 0) {
            return;
        }
        const auto wanted =
            static_cast<DWORD>(std::min<std::size_t>({context_->buffer.size(), cap - body.size(), context_->bytes}));
        if (!http_.readData(request_, context_->buffer.data(), wanted, nullptr) ||
            !awaitStep(*context_, options_, WINHTTP_CALLBACK_STATUS_READ_COMPLETE, options_.stallTimeout)) {
            return;
        }
        const DWORD received = std::min<DWORD>(context_->bytes, wanted);
        if (received == 0) return;
        body.append(context_->buffer.data(), received);
    }
}

}  // namespace qc::win32
