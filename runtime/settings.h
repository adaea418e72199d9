#pragma once
// The widget's two addresses: the quote server and the online probe.

#include <cstddef>
#include <functional>
#include <optional>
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
    // `rule` says what the value must be: "NAME RULE, not "VALUE"". `advice`
    // says the same to the widget's reader, in Chinese: what is wrong and
    // what to set.
    SettingsError(const std::string& name, const std::string& rule, std::string value, std::string advice);

    const std::string& advice() const { return advice_; }

    // The message with the value cut to its first and last characters around
    // an ellipsis when it is longer than `longestValue` characters, so that a
    // box showing it fits on the screen.
    std::string shortMessage(std::size_t longestValue) const;

private:
    std::string start_;  // "NAME RULE, not "
    std::string value_;
    std::string advice_;
};

// Looks a variable up by name, in UTF-8; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char*)>;

// The build's defaults, each overridden by the environment variable of the
// same name (QINGCHUANG_SERVER_URL, QINGCHUANG_PROBE_URL). Throws
// SettingsError for a value that is not an http(s) URL, holds a blank or
// names a port outside 1 to 65535 (the server may also be the file:/// URL
// of a folder that exists, runtime/folder_read.h), or a base URL that does
// not end in "/".
Settings loadSettings(const EnvironmentLookup& lookup);

// The same, from the process environment as the system gives it: on Windows
// its wide strings, on Linux its bytes, which are UTF-8.
Settings loadSettings();

}  // namespace qc
