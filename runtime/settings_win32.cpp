#include <windows.h>

#include <string>

#include "runtime/settings.h"
#include "runtime/utf16.h"

namespace qc {
namespace {

// The C library's getenv gives the ANSI code page's version of a variable,
// with "?" for what that page lacks; the system keeps it in UTF-16.
std::optional<std::string> environmentVariable(const char* name) {
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::string();
    }
    std::wstring wide(size, L'\0');
    wide.resize(GetEnvironmentVariableW(wideName.c_str(), wide.data(), size));
    return utf8FromWide(wide);
}

}  // namespace

Settings loadSettings() {
    return loadSettings(environmentVariable);
}

}  // namespace qc
