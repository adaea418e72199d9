/*
 * Converts UTF-8 to UTF-16 by measuring the result first, then filling a string of exactly that
 * size.
 */
#include "runtime/win32/wide_text.h"

#include <windows.h>

namespace qc::win32 {

std::wstring wideFromUtf8(std::string_view utf8) {
    // MultiByteToWideChar treats a zero length as an error.
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

}  // namespace qc::win32
