#pragma once
// Whether the machine is online: a network interface first, then a probe.

#include <stop_token>
#include <string>

namespace qc {

// True when some interface other than loopback is up, running and has an
// IPv4 or IPv6 address.
bool hasNetworkInterface();

// True when one GET of `probeUrl` brings back any HTTP response, whatever
// its status, within probeTimeout. Uses the environment's proxy settings, as
// a browser would. A stop requested from another thread ends it at once,
// with false.
bool probeAnswers(const std::string& probeUrl, std::stop_token stop = {});

// hasNetworkInterface() and then probeAnswers(probeUrl); no probe is sent
// when there is no interface.
bool isOnline(const std::string& probeUrl, std::stop_token stop = {});

}  // namespace qc
