#include "runtime/win32/net/open_url.h"

#include <winsock2.h>
#include <windows.h>
#include <shellapi.h>

#include "runtime/web_address.h"
#include "runtime/win32/net/web_address.h"

namespace qc {

void openUrl(const Text& url) {
    if (const auto address = webAddressForBrowser(url)) {
        ShellExecuteW(nullptr, L"open", win32::widenAscii(*address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}

}  // namespace qc
