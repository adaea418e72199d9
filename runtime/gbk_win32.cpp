// GBK on Windows: code page 936, always by number, never the user's ANSI page.
// The system's converter drops invalid bytes silently, so they are found here
// and given the same outcome as everywhere else: U+FFFD when decoding, '?'
// when encoding.

#include <windows.h>

#include <string>
#include <string_view>

#include "runtime/gbk.h"
#include "runtime/utf16.h"

namespace qc {
namespace {

constexpr UINT gbkCodePage = 936;
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// The UTF-16 of `bytes` in `codePage`, or nothing when any of it is invalid.
bool decode(UINT codePage, std::string_view bytes, std::wstring& wide) {
    wide.clear();
    if (bytes.empty()) return true;
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0) return false;
    wide.resize(static_cast<std::size_t>(length));
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length) == length;
}

// The bytes of `wide` in `codePage`; false when some character has no
// encoding there (it then stands as '?').
bool encode(UINT codePage, std::wstring_view wide, std::string& bytes) {
    bytes.clear();
    if (wide.empty()) return true;
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, utf8 ? nullptr : "?",
                                           utf8 ? nullptr : &usedDefault);
    if (length <= 0) return false;
    bytes.resize(static_cast<std::size_t>(length));
    WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, utf8 ? nullptr : "?",
                        utf8 ? nullptr : &usedDefault);
    return !usedDefault;
}

// Bytes that the system accepts but the other platforms do not: 0x80 alone
// (the euro sign in 936) and 0xFF are no GBK characters.
bool isGbkCharacter(std::string_view bytes) {
    return bytes.size() == 2 || (static_cast<unsigned char>(bytes[0]) < 0x80);
}

// Length of the one UTF-8 character at the start of `text`, or 0 when it does
// not start with a well-formed one (overlong forms and surrogates included).
std::size_t utf8CharacterLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    if (first < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0) low = 0xA0;
        if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0) low = 0x90;
        if (first == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

Text toGbk(std::string_view utf8) {
    std::wstring wide;
    std::string whole;
    if (decode(CP_UTF8, utf8, wide) && encode(gbkCodePage, wide, whole)) {
        return whole;
    }
    // Character by character, so that each one that is malformed or has no
    // GBK form becomes exactly one '?' (an invalid UTF-8 byte is one each).
    Text gbk;
    std::string bytes;
    while (!utf8.empty()) {
        const std::size_t length = utf8CharacterLength(utf8);
        if (length > 0 && decode(CP_UTF8, utf8.substr(0, length), wide) && encode(gbkCodePage, wide, bytes)) {
            gbk += bytes;
        } else {
            gbk += '?';
        }
        utf8.remove_prefix(length > 0 ? length : 1);
    }
    return gbk;
}

std::string fromGbk(std::string_view gbk) {
    std::wstring wide;
    std::string whole;
    if (gbk.find_first_of("\x80\xFF") == std::string_view::npos && decode(gbkCodePage, gbk, wide) &&
        encode(CP_UTF8, wide, whole)) {
        return whole;
    }
    // Byte by byte: a lead byte with a valid trail byte is one character;
    // anything else is one invalid byte, and decoding goes on after it.
    std::string utf8;
    std::string character;
    while (!gbk.empty()) {
        const unsigned char first = static_cast<unsigned char>(gbk[0]);
        const std::size_t length = first >= 0x81 && first <= 0xFE && gbk.size() >= 2 ? 2 : 1;
        const std::string_view candidate = gbk.substr(0, length);
        if (isGbkCharacter(candidate) && decode(gbkCodePage, candidate, wide) && encode(CP_UTF8, wide, character)) {
            utf8 += character;
            gbk.remove_prefix(length);
        } else {
            utf8 += replacementCharacter;
            gbk.remove_prefix(1);
        }
    }
    return utf8;
}

std::wstring wideFromUtf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string utf8FromWide(std::wstring_view wide) {
    std::string utf8;
    encode(CP_UTF8, wide, utf8);
    return utf8;
}

}  // namespace qc
