#include "runtime/win32/net/open_url.h"

#include <winsock2.h>
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "runtime/web_address.h"
#include "runtime/win32/net/web_address.h"

namespace qc {
namespace {

bool runsOnWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Wine's shell copies the text it is to open into buffers of 1024
// characters: first, trying it as a program's name, onto the stack, which a
// link of some 970 characters overruns; then into the browser's command line,
// which it cuts short. The program that command starts, winebrowser, takes a
// link of any length. The address holds no blank and no quote, so it stays
// one argument.
void openWithWineBrowser(const std::wstring& address) {
    std::wstring program(MAX_PATH, L'\0');
    program.resize(GetSystemDirectoryW(program.data(), MAX_PATH));
    if (program.empty() || program.size() >= MAX_PATH) return;
    program += L"\\winebrowser.exe";
    std::wstring commandLine = L"\"" + program + L"\" \"" + address + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &started)) {
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
}

}  // namespace

void openUrl(const Text& url) {
    const auto address = webAddressForBrowser(url);
    if (!address) return;
    const std::wstring wide = win32::widenAscii(*address);
    if (runsOnWine()) {
        openWithWineBrowser(wide);
    } else {
        ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}

}  // namespace qc
