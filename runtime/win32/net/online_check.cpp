#include "runtime/win32/net/online_check.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <vector>

#include "runtime/win32/net/network_dlls.h"
#include "runtime/win32/net/user_proxy.h"
#include "runtime/win32/net/web_address.h"
#include "runtime/win32/net/winhttp_exchange.h"

namespace qc::win32 {
namespace {

// GAA_FLAG_SKIP_DNS_INFO, which mingw-w64's headers lack.
constexpr ULONG skipDnsInfo = 0x0800;

bool isUsableAdapter(const IP_ADAPTER_ADDRESSES& adapter) {
    return adapter.OperStatus == IfOperStatusUp && adapter.IfType != IF_TYPE_SOFTWARE_LOOPBACK &&
           adapter.FirstUnicastAddress != nullptr;
}

// What `fill` writes, in a buffer of `size` bytes grown while it asks for more:
// the list can grow between two calls, and a few tries settle it. Empty when
// it fails. Under Wine every call asks a network service, so the first size is
// meant to be enough.
template <typename Fill>
std::vector<unsigned char> filled(ULONG size, Fill fill) {
    std::vector<unsigned char> buffer;
    for (int attempt = 0; attempt < 4; ++attempt) {
        buffer.resize(size);
        const ULONG result = fill(buffer.data(), &size);
        if (result == NO_ERROR) return buffer;
        if (result != ERROR_BUFFER_OVERFLOW && result != ERROR_INSUFFICIENT_BUFFER) break;
    }
    return {};
}

bool listsUsableIpv4Address(const IpHelperFunctions& ipHelper) {
    const auto buffer = filled(4 * 1024, [&](unsigned char* table, ULONG* size) {
        return ipHelper.getIpAddrTable(reinterpret_cast<MIB_IPADDRTABLE*>(table), size, FALSE);
    });
    return !buffer.empty() && hasUsableIpv4Address(*reinterpret_cast<const MIB_IPADDRTABLE*>(buffer.data()));
}

bool hasUsableAdapter(const IpHelperFunctions& ipHelper) {
    // Only the state, the type and the unicast addresses are looked at; under
    // Wine each part left out saves a round trip to its network service.
    constexpr ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER |
                            GAA_FLAG_SKIP_FRIENDLY_NAME | skipDnsInfo;
    const auto buffer = filled(16 * 1024, [&](unsigned char* list, ULONG* size) {
        return ipHelper.getAdaptersAddresses(AF_UNSPEC, flags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(list),
                                             size);
    });
    if (buffer.empty()) return false;
    for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
         adapter = adapter->Next) {
        if (isUsableAdapter(*adapter)) return true;
    }
    return false;
}

}  // namespace

bool hasUsableIpv4Address(const MIB_IPADDRTABLE& table) {
    for (DWORD i = 0; i < table.dwNumEntries; ++i) {
        const MIB_IPADDRROW& row = table.table[i];
        const DWORD address = ntohl(row.dwAddr);
        const bool loopback = (address >> 24) == 127;
        if (address != 0 && !loopback && (row.wType & (MIB_IPADDR_DISCONNECTED | MIB_IPADDR_DELETED)) == 0) {
            return true;
        }
    }
    return false;
}

bool hasNetworkInterface() {
    // The IPv4 address table answers in a fifth of the adapters list's time
    // under Wine; the list still decides when it finds nothing, as on a
    // machine with IPv6 alone.
    const IpHelperFunctions* functions = ipHelper();
    return functions != nullptr && (listsUsableIpv4Address(*functions) || hasUsableAdapter(*functions));
}

namespace {

ProxyChoice userProxyForProbe(const WebAddress& probe) {
    return userProxyFor(widenAscii((probe.secure ? "https://" : "http://") + probe.host + ":" +
                                   std::to_string(probe.port) + probe.target));
}

}  // namespace

struct OnlineCheck::State {
    std::optional<WebAddress> probe;
    std::chrono::milliseconds timeout;
    StopSignal aborted;
};

OnlineCheck::OnlineCheck(const std::string& probeUrl, std::chrono::milliseconds timeout)
    : state_(std::make_unique<State>()) {
    state_->probe = parseWebAddress(probeUrl);
    state_->timeout = timeout;
}

OnlineCheck::~OnlineCheck() = default;

void OnlineCheck::abort() {
    state_->aborted.raise();
}

bool OnlineCheck::check(const std::optional<ProxyChoice>& proxy) {
    return hasNetworkInterface() && probeAnswers(proxy);
}

bool OnlineCheck::probeAnswers(const std::optional<ProxyChoice>& given) {
    if (!state_->probe || state_->aborted.raised()) return false;
    // The lookup has bounds of its own; a script that ran out of time leaves
    // the probe all of its time, through the proxy chosen without it.
    const ProxyChoice proxy = given ? *given : userProxyForProbe(*state_->probe);
    if (state_->aborted.raised()) return false;
    const auto deadline = Clock::now() + state_->timeout;
    static const std::wstring userAgent = widenAscii(probeUserAgent);
    Exchange exchange({userAgent.c_str(), proxy.access, state_->timeout, state_->timeout, deadline,
                       state_->aborted.handle(), proxy.name.empty() ? WINHTTP_NO_PROXY_NAME : proxy.name.c_str(),
                       proxy.bypass.empty() ? WINHTTP_NO_PROXY_BYPASS : proxy.bypass.c_str()});
    const auto response = exchange.get(*state_->probe, nullptr, L"Cache-Control: no-cache\r\n");
    // A status line is the answer; the body does not matter.
    return response && response->status() > 0;
}

std::optional<ProxyChoice> probeProxy(const std::string& probeUrl) {
    const auto probe = parseWebAddress(probeUrl);
    if (!probe) return std::nullopt;
    return userProxyForProbe(*probe);
}

bool isOnline(const std::string& probeUrl) {
    return OnlineCheck(probeUrl).check();
}

}  // namespace qc::win32
