#include "runtime/settings.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "runtime/folder_read.h"
#include "runtime/web_address.h"

namespace qc {
namespace {

constexpr const char* serverName = "QINGCHUANG_SERVER_URL";
constexpr const char* probeName = "QINGCHUANG_PROBE_URL";

// What the reader is told the address is for, by variable.
std::string addressFor(const char* name) {
    return name == std::string_view(serverName) ? "语录服务器的地址" : "联网检查的地址";
}

// A blank would be percent-encoded by a read; in a setting it is a slip.
bool holdsBlank(std::string_view value) {
    return value.find_first_of(" \t\r\n") != std::string_view::npos;
}

// A URL whose port is written but is none a server listens on: 0, a sign,
// anything but a number from 1 to 65535.
bool namesImpossiblePort(std::string_view url) {
    const std::size_t slashes = url.find("//");
    if (slashes == std::string_view::npos) return false;
    std::string_view authority = url.substr(slashes + 2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    authority = authority.substr(authority.find('@') + 1);
    const std::size_t colon = authority.find(':', authority.starts_with('[') ? authority.find(']') : 0);
    if (colon == std::string_view::npos) return false;
    const std::string_view port = authority.substr(colon + 1);
    // An empty port is the scheme's own.
    if (port.empty()) return false;
    if (port.find_first_not_of("0123456789") != std::string_view::npos) return true;
    const std::string_view digits = port.substr(std::min(port.find_first_not_of('0'), port.size()));
    return digits.empty() || digits.size() > 5 || std::stoul(std::string(digits)) > 65535;
}

void requirePossiblePort(const char* name, const std::string& value) {
    if (namesImpossiblePort(value)) {
        throw SettingsError(name, "must name a port from 1 to 65535", value,
                            addressFor(name) + "里的端口号不对。请把 " + name + " 的端口设为 1 到 65535 之间的数。");
    }
}

// Only in what looks like a URL: a value that is none at all is told so.
void requireNoBlank(const char* name, const std::string& value) {
    if (value.find("://") != std::string::npos && holdsBlank(value)) {
        throw SettingsError(name, "must hold no blank", value,
                            addressFor(name) + "里有空格。请把 " + name + " 设为不含空格的地址。");
    }
}

// `kinds` names what the value may be, as the rule says it and as the reader is told it.
void requireWebAddress(const char* name, const std::string& value, const char* kinds = "http or https",
                       const char* kindsForReader = "http:// 或 https://") {
    requirePossiblePort(name, value);
    requireNoBlank(name, value);
    if (!webAddressForRead(value)) {
        throw SettingsError(name, std::string("must be an ") + kinds + " URL", value,
                            addressFor(name) + "用不了。请把 " + name + " 设为 " + kindsForReader + " 开头的地址。");
    }
}

// The quote server may also be a folder (runtime/folder_read.h).
void requireServerAddress(const std::string& value) {
    if (!folderOfBaseUrl(value)) requireWebAddress(serverName, value, "http, https or file:///", "http://、https:// 或 file:///");
}

// A folder that is not there would show an empty widget with no word why.
void requireFolderThere(const std::string& value) {
    const auto folder = folderOfBaseUrl(value);
    if (folder && !isFolder(*folder)) {
        throw SettingsError(serverName, "must name a folder that exists", value,
                            "找不到语录文件夹。请把 QINGCHUANG_SERVER_URL 设为一个存在的文件夹：file:/// "
                            "加上它的绝对路径，以“/”结尾。");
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

SettingsError::SettingsError(const std::string& name, const std::string& rule, std::string value,
                             std::string advice)
    : std::runtime_error(name + " " + rule + ", not \"" + value + "\""),
      start_(name + " " + rule + ", not "),
      value_(std::move(value)),
      advice_(std::move(advice)) {}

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
        lookup(serverName).value_or(withProgramFolder(QINGCHUANG_SERVER_URL)),
        lookup(probeName).value_or(QINGCHUANG_PROBE_URL),
    };
    requireServerAddress(settings.serverBaseUrl);
    // Every server file's address is this base with a path appended.
    if (!settings.serverBaseUrl.ends_with('/')) {
        throw SettingsError(serverName, "must end in \"/\"", settings.serverBaseUrl,
                            "语录服务器的地址要以“/”结尾。请在 QINGCHUANG_SERVER_URL 的末尾加上“/”。");
    }
    requireFolderThere(settings.serverBaseUrl);
    requireWebAddress(probeName, settings.probeUrl);
    return settings;
}

}  // namespace qc
