#pragma once
// The widget's two addresses: the quote server and the online probe.

#include <functional>
#include <stdexcept>
#include <string>

namespace qc {

struct Settings {
    std::string serverBaseUrl;
    std::string probeUrl;
};

// A setting that cannot work; the message names the variable and its value.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Looks a variable up by name; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The build's defaults, each overridden by the environment variable of the
// same name (QINGCHUANG_SERVER_URL, QINGCHUANG_PROBE_URL). Throws
// SettingsError for a value that is not an http(s) URL (the server may also be
// a folder's file:/// URL, runtime/folder_read.h), or a base URL that does not
// end in "/".
Settings loadSettings(const EnvironmentLookup& lookup);

// The same, from the process environment.
Settings loadSettings();

}  // namespace qc
