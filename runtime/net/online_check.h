#pragma once
// Whether the machine is online: a network interface first, then a probe.

#include <string>

namespace qc {

// True when some interface other than loopback is up, running and has an
// IPv4 or IPv6 address.
bool hasNetworkInterface();

// True when one GET of `probeUrl` brings back any HTTP response, whatever
// its status. Uses the environment's proxy settings, as a browser would.
bool probeAnswers(const std::string& probeUrl);

// hasNetworkInterface() and then probeAnswers(probeUrl); no probe is sent
// when there is no interface.
bool isOnline(const std::string& probeUrl);

}  // namespace qc
