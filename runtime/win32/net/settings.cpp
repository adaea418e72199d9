// The settings on Windows: the same variables, checks and messages as on
// Linux, with the address reading of this platform. The environment is read
// as UTF-16 and held as GBK, like every other text.

#include "runtime/net/settings.h"

#include <winsock2.h>
#include <windows.h>

#include "runtime/gbk.h"
#include "runtime/win32/net/web_address.h"

namespace qc {
namespace {

std::string setting(const EnvironmentLookup& lookup, const char* name, const char* buildDefault) {
    const char* value = lookup(name);
    const std::string chosen = value != nullptr ? value : buildDefault;
    if (!win32::normaliseWebAddress(chosen)) {
        throw SettingsError(std::string(name) + " must be an http or https URL, not \"" + chosen + "\"");
    }
    return chosen;
}

// The variable as GBK text; null when it is not set.
const char* environmentVariable(const char* name) {
    thread_local std::string value;
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0) return nullptr;
    std::wstring wide(size, L'\0');
    wide.resize(GetEnvironmentVariableW(wideName.c_str(), wide.data(), size));
    std::string utf8(wide.size() * 3, '\0');
    utf8.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                             utf8.data(), static_cast<int>(utf8.size()), nullptr,
                                                             nullptr)));
    value = toGbk(utf8);
    return value.c_str();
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
    return loadSettings(environmentVariable);
}

}  // namespace qc
