#include "runtime/settings.h"

#include <optional>
#include <string_view>
#include <utility>

#include "runtime/folder_read.h"
#include "runtime/web_address.h"

namespace qc {
namespace {

// A blank would be percent-encoded by a read; in a setting it is a slip.
bool holdsBlank(std::string_view value) {
    return value.find_first_of(" \t\r\n") != std::string_view::npos;
}

// Port 0 is no port a server listens on.
bool namesPortZero(std::string_view url) {
    const std::size_t slashes = url.find("//");
    if (slashes == std::string_view::npos) return false;
    std::string_view authority = url.substr(slashes + 2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    authority = authority.substr(authority.find('@') + 1);
    const std::size_t colon = authority.find(':', authority.starts_with('[') ? authority.find(']') : 0);
    if (colon == std::string_view::npos) return false;
    const std::string_view port = authority.substr(colon + 1);
    return !port.empty() && port.find_first_not_of('0') == std::string_view::npos;
}

bool isWebAddress(const std::string& value) {
    return webAddressForRead(value) && !holdsBlank(value) && !namesPortZero(value);
}

void requireWebAddress(const char* name, const std::string& value) {
    if (!isWebAddress(value)) throw SettingsError(name, "must be an http or https URL", value);
}

// The quote server may also be a folder (runtime/folder_read.h).
void requireServerAddress(const std::string& value) {
    if (!isWebAddress(value) && !folderOfBaseUrl(value)) {
        throw SettingsError("QINGCHUANG_SERVER_URL", "must be an http, https or file:/// URL", value);
    }
}

// How many bytes the first `characters` characters of UTF-8 take.
std::size_t utf8Prefix(std::string_view text, std::size_t characters) {
    std::size_t at = 0;
    for (; at < text.size(); ++at) {
        const bool startsCharacter = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        if (startsCharacter && characters-- == 0) break;
    }
    return at;
}

std::size_t utf8Length(std::string_view text) {
    std::size_t characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters;
}

}  // namespace

SettingsError::SettingsError(const std::string& name, const std::string& rule, std::string value)
    : std::runtime_error(name + " " + rule + ", not \"" + value + "\""),
      start_(name + " " + rule + ", not "),
      value_(std::move(value)) {}

std::string SettingsError::shortMessage(std::size_t longestValue) const {
    const std::size_t length = utf8Length(value_);
    if (length <= longestValue) return what();
    // The end of a URL shows as much as its start: a missing "/" is there.
    const std::size_t kept = longestValue > 0 ? longestValue - 1 : 0;
    const std::size_t head = kept - kept / 3;
    const std::string_view value(value_);
    const std::string_view start = value.substr(0, utf8Prefix(value, head));
    const std::string_view end = value.substr(utf8Prefix(value, length - kept / 3));
    return start_ + "\"" + std::string(start) + "…" + std::string(end) + "\"";
}

Settings loadSettings(const EnvironmentLookup& lookup) {
    const Settings settings{
        // The built-in server may be the folder beside the program.
        lookup("QINGCHUANG_SERVER_URL").value_or(withProgramFolder(QINGCHUANG_SERVER_URL)),
        lookup("QINGCHUANG_PROBE_URL").value_or(QINGCHUANG_PROBE_URL),
    };
    requireServerAddress(settings.serverBaseUrl);
    // Every server file's address is this base with a path appended.
    if (!settings.serverBaseUrl.ends_with('/')) {
        throw SettingsError("QINGCHUANG_SERVER_URL", "must end in \"/\"", settings.serverBaseUrl);
    }
    requireWebAddress("QINGCHUANG_PROBE_URL", settings.probeUrl);
    return settings;
}

}  // namespace qc
