#pragma once
// Running a proxy auto-configuration script with the engine Windows keeps
// for it, jsproxy.dll: the one WinHTTP itself runs, here given the script's
// text, so that the fetch keeps to the program's read limits.

#include <optional>
#include <string>

namespace qc::win32 {

// What FindProxyForURL(url, host) returns ("PROXY host:port; DIRECT", say);
// nothing when the script cannot be run or gives nothing. Blocks for as long
// as the script runs, which may be for ever.
std::optional<std::string> runProxyScript(const std::string& script, const std::string& url, const std::string& host);

}  // namespace qc::win32
