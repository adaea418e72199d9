#pragma once
// Whether the machine is online: a network adapter first, then a probe.

#include <chrono>
#include <string>

namespace qc::win32 {

// True when some adapter other than loopback is up and has an address.
bool hasNetworkInterface();

// True when one GET of `probeUrl` brings back any HTTP response, whatever its
// status, within `timeout`. Goes through the system's proxy settings, as a
// browser would.
bool probeAnswers(const std::string& probeUrl, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// hasNetworkInterface() and then probeAnswers(probeUrl); no probe is sent
// when there is no adapter.
bool isOnline(const std::string& probeUrl);

}  // namespace qc::win32
