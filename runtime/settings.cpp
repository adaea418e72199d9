#include "runtime/settings.h"

#include <cstdlib>

#include "runtime/folder_read.h"
#include "runtime/web_address.h"

namespace qc {
namespace {

std::string setting(const EnvironmentLookup& lookup, const char* name, const std::string& buildDefault,
                    bool mayBeFolder = false) {
    const char* value = lookup(name);
    const std::string chosen = value != nullptr ? value : buildDefault;
    if (!webAddressForRead(chosen) && !(mayBeFolder && folderOfBaseUrl(chosen))) {
        const char* kinds = mayBeFolder ? "an http, https or file:/// URL" : "an http or https URL";
        throw SettingsError(std::string(name) + " must be " + kinds + ", not \"" + chosen + "\"");
    }
    return chosen;
}

}  // namespace

Settings loadSettings(const EnvironmentLookup& lookup) {
    Settings settings{
        // The quote server may be a folder; the built-in one may lie beside the program.
        setting(lookup, "QINGCHUANG_SERVER_URL", withProgramFolder(QINGCHUANG_SERVER_URL), true),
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
