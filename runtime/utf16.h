#pragma once
// Between UTF-8 and the UTF-16 strings of the Windows API (Windows only):
// never through the user's ANSI code page. What is not well formed becomes
// U+FFFD.

#include <string>
#include <string_view>

namespace qc {

std::wstring wideFromUtf8(std::string_view utf8);
std::string utf8FromWide(std::wstring_view wide);

}  // namespace qc
