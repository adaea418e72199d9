// A screen reader's view of the running program, through MSAA from another
// process, for the desktop tests. Writes what it finds to a UTF-8 file:
//   msaa_client OUT tree          the window's children: role, states, name, value
//   msaa_client OUT press NAME    works the child named NAME by its default action
//   msaa_client OUT hear NAME     the same, then writes what the next live
//                                 region change of the window announces
//   msaa_client OUT box CAPTION   the names in the message box of that caption
// Exits 1 when what it looks for is not there within ten seconds.

#include <oleacc.h>
#include <shellapi.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/win32/msaa_reading.h"

namespace {

constexpr DWORD patienceMs = 10000;

std::string utf8(const std::wstring& text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// Line breaks and tabs as \n and \t, so one element is one line.
std::wstring oneLine(const std::wstring& text) {
    std::wstring line;
    for (const wchar_t c : text) {
        if (c == L'\n')
            line += L"\\n";
        else if (c == L'\r')
            line += L"\\r";
        else if (c == L'\t')
            line += L"\\t";
        else
            line += c;
    }
    return line;
}

using qc::msaa::Child;
using qc::msaa::childId;
using qc::msaa::childrenOf;
using qc::msaa::factsOf;
using qc::msaa::release;

std::wstring nameOf(IAccessible* object, LONG id) { return factsOf(object, id).name; }

std::wstring describe(IAccessible* object, LONG id) {
    const qc::msaa::Facts facts = factsOf(object, id);
    return std::to_wstring(facts.role) + L"\t" + std::to_wstring(facts.states) + L"\t" + oneLine(facts.name) + L"\t" +
           oneLine(facts.value);
}

template <typename Find>
HWND waitForWindow(Find find) {
    const ULONGLONG end = GetTickCount64() + patienceMs;
    for (;;) {
        if (HWND window = find()) return window;
        if (GetTickCount64() > end) return nullptr;
        Sleep(50);
    }
}

IAccessible* clientObject(HWND window) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object)))) {
        return nullptr;
    }
    return object;
}

HWND programWindow() {
    return waitForWindow([] { return FindWindowW(L"QingchuangWindow", nullptr); });
}

DWORD programProcess = 0;
std::vector<qc::msaa::EventSource> liveChanges;

void CALLBACK onLiveRegion(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == programProcess) liveChanges.push_back({window, object, child});
}

bool waitForLiveChange() {
    const ULONGLONG end = GetTickCount64() + patienceMs;
    while (liveChanges.empty() && GetTickCount64() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    return !liveChanges.empty();
}

int tree(std::wstring& out) {
    IAccessible* window = clientObject(programWindow());
    if (!window) return 1;
    out += L"window\t" + describe(window, CHILDID_SELF) + L"\n";
    std::vector<Child> children = childrenOf(window);
    for (const Child& child : children) out += L"child\t" + describe(child.object, child.id) + L"\n";
    release(children);
    window->Release();
    return 0;
}

int press(const std::wstring& name, bool hear, std::wstring& out) {
    const HWND program = programWindow();
    IAccessible* window = clientObject(program);
    if (!window) return 1;
    GetWindowThreadProcessId(program, &programProcess);
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                                         onLiveRegion, programProcess, 0, WINEVENT_OUTOFCONTEXT);
    std::vector<Child> children = childrenOf(window);
    HRESULT done = E_FAIL;
    for (const Child& child : children) {
        if (nameOf(child.object, child.id) == name) done = child.object->accDoDefaultAction(childId(child.id));
    }
    release(children);
    window->Release();
    out += L"pressed\t" + std::to_wstring(done) + L"\n";
    if (FAILED(done) || !hear) {
        if (hook) UnhookWinEvent(hook);
        return FAILED(done) ? 1 : 0;
    }
    if (!waitForLiveChange()) {
        if (hook) UnhookWinEvent(hook);
        return 1;
    }
    UnhookWinEvent(hook);
    const std::wstring announced = qc::msaa::nameOfSource(liveChanges.front());
    if (announced.empty()) return 1;
    out += L"announced\t" + oneLine(announced) + L"\n";
    return 0;
}

// As a reader reads a dialog: the client object of each of its controls.
int box(const std::wstring& caption, std::wstring& out) {
    const HWND dialog = waitForWindow([&caption] { return FindWindowW(L"#32770", caption.c_str()); });
    if (!dialog) return 1;
    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        if (IAccessible* object = clientObject(control)) {
            out += L"name\t" + oneLine(nameOf(object, CHILDID_SELF)) + L"\n";
            object->Release();
        }
    }
    return 0;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count < 3) return 2;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring command = arguments[2];
    std::wstring out;
    int status = 2;
    if (command == L"tree")
        status = tree(out);
    else if ((command == L"press" || command == L"hear") && count > 3)
        status = press(arguments[3], command == L"hear", out);
    else if (command == L"box" && count > 3)
        status = box(arguments[3], out);
    if (FILE* file = _wfopen(arguments[1], L"wb")) {
        const std::string bytes = utf8(out);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    CoUninitialize();
    LocalFree(arguments);
    return status;
}
