// Links go to the shell's "open" action, and only web addresses do: never a
// file, a program or a script, whatever a server file says.

#include "runtime/net/open_url.h"

#include <winsock2.h>
#include <windows.h>
#include <shellapi.h>

#include "runtime/win32/net/web_address.h"

namespace qc {

bool isWebAddress(const Text& url) {
    return win32::browserAddress(url).has_value();
}

void openUrl(const Text& url) {
    if (const auto address = win32::browserAddress(url)) {
        ShellExecuteW(nullptr, L"open", win32::widenAscii(*address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}

}  // namespace qc
