#include "runtime/folder_read.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace qc {
namespace {

constexpr std::string_view fileScheme = "file:///";

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int hexValue(char c) {
    if (c <= '9') return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// Whether `text` starts with `lowerCase`, the case of ASCII letters aside.
bool startsWithAnyCase(std::string_view text, std::string_view lowerCase) {
    return text.size() >= lowerCase.size() &&
           std::equal(lowerCase.begin(), lowerCase.end(), text.begin(),
                      [](char expected, char c) { return expected == (c >= 'A' && c <= 'Z' ? c | 0x20 : c); });
}

// Nothing when a "%" starts no escape.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            decoded += text[at];
            continue;
        }
        if (at + 2 >= text.size() || !isHexDigit(text[at + 1]) || !isHexDigit(text[at + 2])) return std::nullopt;
        decoded += static_cast<char>(hexValue(text[at + 1]) * 16 + hexValue(text[at + 2]));
        at += 2;
    }
    return decoded;
}

// Well-formed UTF-8 with no control character: a name every platform spells
// the same way, and one Windows can take as UTF-16 without loss.
bool isPlainUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F) return false;
            ++at;
            continue;
        }
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (length == 0 || lead > 0xF4 || at + length > text.size()) return false;
        char32_t code = lead & (0x7F >> length);
        for (std::size_t next = 1; next < length; ++next) {
            const auto trail = static_cast<unsigned char>(text[at + next]);
            if ((trail & 0xC0) != 0x80) return false;
            code = (code << 6) | (trail & 0x3F);
        }
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        at += length;
    }
    return true;
}

// A segment that names one entry of its folder on every platform: not the
// folder itself or its parent, no drive or stream (":"), no other separator,
// and no trailing dot or blank, which Windows would drop.
bool isPlainSegment(std::string_view segment) {
    return !segment.empty() && segment != "." && segment != ".." &&
           segment.find_first_of("\\:") == std::string_view::npos && segment.back() != '.' && segment.back() != ' ';
}

// The path below the folder that `relative` names, split into its segments.
std::optional<std::vector<std::string>> plainSegments(std::string_view relative) {
    relative = relative.substr(0, relative.find_first_of("?#"));
    const auto decoded = percentDecoded(relative);
    if (!decoded || !isPlainUtf8(*decoded)) return std::nullopt;
    std::vector<std::string> segments;
    std::string_view rest = *decoded;
    while (true) {
        const std::size_t end = std::min(rest.find('/'), rest.size());
        if (!isPlainSegment(rest.substr(0, end))) return std::nullopt;
        segments.emplace_back(rest.substr(0, end));
        if (end == rest.size()) return segments;
        rest.remove_prefix(end + 1);
    }
}

std::string percentEncodedPath(std::string_view utf8) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    constexpr std::string_view asItIs = "-._~/:";
    std::string encoded;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            asItIs.find(c) != std::string_view::npos) {
            encoded += c;
        } else {
            encoded += {'%', hex[byte >> 4], hex[byte & 0xF]};
        }
    }
    return encoded;
}

}  // namespace

bool isFolderAddress(std::string_view url) { return startsWithAnyCase(url, "file:"); }

std::optional<std::string> folderOfBaseUrl(std::string_view baseUrl) {
    if (!startsWithAnyCase(baseUrl, fileScheme) || baseUrl.find_first_of("?#") != std::string_view::npos) {
        return std::nullopt;
    }
    auto decoded = percentDecoded(baseUrl.substr(fileScheme.size() - 1));
    // A share ("//server/…") is no folder of this machine.
    if (!decoded || !isPlainUtf8(*decoded) || decoded->find('\\') != std::string::npos || decoded->starts_with("//")) {
        return std::nullopt;
    }
#ifdef _WIN32
    // "/C:/…": a drive, never a share or a path relative to a drive's own.
    const std::string& path = *decoded;
    if (path.size() < 4 || !std::isalpha(static_cast<unsigned char>(path[1])) || path[2] != ':' || path[3] != '/') {
        return std::nullopt;
    }
    decoded->erase(0, 1);
#endif
    while (decoded->size() > 1 && decoded->ends_with('/') && !decoded->ends_with(":/")) decoded->pop_back();
    return decoded;
}

ByteSet readFromFolder(std::string_view baseUrl, std::string_view url, std::size_t maxBodyBytes) {
    const auto folder = folderOfBaseUrl(baseUrl);
    if (!folder || !url.starts_with(baseUrl)) return {};
    const auto segments = plainSegments(url.substr(baseUrl.size()));
    if (!segments) return {};
    std::string file = *folder;
    for (const std::string& segment : *segments) {
        if (!file.ends_with('/')) file += '/';
        file += segment;
    }
    return readFileInside(*folder, file, maxBodyBytes);
}

std::string withProgramFolder(std::string_view url) {
    const std::string markedStart = std::string(fileScheme) + std::string(programFolderMarker);
    if (!url.starts_with(markedStart)) return std::string(url);
    std::string path = percentEncodedPath(programFolder());
    if (!path.starts_with('/')) path.insert(0, "/");
    return "file://" + path + std::string(url.substr(markedStart.size()));
}

}  // namespace qc
