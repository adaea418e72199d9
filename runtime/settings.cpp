#include "runtime/settings.h"

#include <cstdlib>

#include "runtime/web_address.h"

namespace qc {
namespace {

std::string setting(const EnvironmentLookup& lookup, const char* name, const char* buildDefault) {
    const char* value = lookup(name);
    const std::string chosen = value != nullptr ? value : buildDefault;
    if (!webAddressForRead(chosen)) {
        throw SettingsError(std::string(name) + " must be an http or https URL, not \"" + chosen + "\"");
    }
    return chosen;
}

}  // namespace

Settings loadSettings(const EnvironmentLookup& lookup) {
    Settings settings{
        setting(lookup, "QINGCHUANG_SERVER_URL", QINGCHUANG_SERVER_URL),
        setting(lookup, "QINGCHUANG_PROBE_URL", QINGCHUANG_PROBE_URL),
    };
    // Every server file's address is this base with a path appended.
    if (!settings.serverBaseUrl.ends_with('/')) {
        throw SettingsError("QINGCHUANG_SERVER_URL must end in \"/\", not \"" + settings.serverBaseUrl + "\"");
    }
    return settings;
}

Settings loadSettings() {
    return loadSettings([](const char* name) { return std::getenv(name); });
}

}  // namespace qc
