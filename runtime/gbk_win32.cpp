// GBK on Windows: code page 936, always by number, never the user's ANSI page.
// The system's converter drops invalid bytes silently, so they are found here
// and given the same outcome as everywhere else: U+FFFD when decoding, '?'
// when encoding.

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "runtime/gbk.h"
#include "runtime/utf8_character.h"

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

// Code page 936 puts its user-defined pairs (AAA1-AFFE, F8A1-FEFE, A140-A7A0)
// and a few others in the Private Use Area, and encodes U+F8F5 as 0xFF;
// glibc's CP936 knows none of them, and no font draws them. They count as
// no GBK character here, so both programs read and write the same bytes.
bool hasPrivateUse(std::wstring_view wide) {
    return std::any_of(wide.begin(), wide.end(), [](wchar_t c) { return c >= 0xE000 && c <= 0xF8FF; });
}

}  // namespace

Text toGbk(std::string_view utf8) {
    std::wstring wide;
    std::string whole;
    if (decode(CP_UTF8, utf8, wide) && !hasPrivateUse(wide) && encode(gbkCodePage, wide, whole)) {
        return whole;
    }
    // Character by character, so that each one that is malformed or has no
    // GBK form becomes exactly one '?' (an invalid UTF-8 byte is one each).
    Text gbk;
    std::string bytes;
    while (!utf8.empty()) {
        const std::size_t length = utf8CharacterLength(utf8);
        if (length > 0 && decode(CP_UTF8, utf8.substr(0, length), wide) && !hasPrivateUse(wide) &&
            encode(gbkCodePage, wide, bytes)) {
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
    if (decode(gbkCodePage, gbk, wide) && !hasPrivateUse(wide) && encode(CP_UTF8, wide, whole)) {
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
        if (decode(gbkCodePage, candidate, wide) && !hasPrivateUse(wide) && encode(CP_UTF8, wide, character)) {
            utf8 += character;
            gbk.remove_prefix(length);
        } else {
            utf8 += replacementCharacter;
            gbk.remove_prefix(1);
        }
    }
    return utf8;
}

}  // namespace qc
