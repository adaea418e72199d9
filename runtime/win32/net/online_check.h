#pragma once
// Whether the machine is online: a network adapter first, then a probe.

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "runtime/network_limits.h"
#include "runtime/win32/net/user_proxy.h"

namespace qc::win32 {

// True when some adapter other than loopback is up and has an address.
bool hasNetworkInterface();

// True when the table holds an IPv4 address outside loopback on a connected
// adapter.
bool hasUsableIpv4Address(const MIB_IPADDRTABLE& table);

// The check as one object, so that a worker thread can run it while another
// thread may abort() it (any number of times, before or during check()).
class OnlineCheck {
public:
    explicit OnlineCheck(const std::string& probeUrl, std::chrono::milliseconds timeout = probeTimeout);
    ~OnlineCheck();
    OnlineCheck(const OnlineCheck&) = delete;
    OnlineCheck& operator=(const OnlineCheck&) = delete;

    // hasNetworkInterface(), then one GET of the probe through the proxy of the
    // current user's Internet settings (user_proxy.h), or through `proxy` when
    // it was looked up beforehand: true when any HTTP response comes back
    // within the time-out, counted once the proxy is known, whatever its
    // status. False once aborted.
    bool check(const std::optional<ProxyChoice>& proxy = std::nullopt);
    // Only the probe, without asking for adapters first.
    bool probeAnswers(const std::optional<ProxyChoice>& proxy = std::nullopt);
    void abort();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The proxy the user's settings choose for the probe; nothing for an address
// that is no web address.
std::optional<ProxyChoice> probeProxy(const std::string& probeUrl);

// OnlineCheck(probeUrl).check(), on the calling thread.
bool isOnline(const std::string& probeUrl);

}  // namespace qc::win32
