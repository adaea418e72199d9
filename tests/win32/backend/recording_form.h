#pragma once
// The real form on the Win32 runtime, for the backend tests.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "app/form/form.h"
#include "runtime/win32/edit_box.h"
#include "runtime/win32/win32_runtime.h"

namespace qc::win32::testbed {

inline constexpr const char* testServer = "http://127.0.0.1:9/";
inline constexpr UINT trayMessage = WM_APP + 1;

using Log = std::vector<std::pair<std::string, Event>>;

// Runs this thread's messages for about `ms` milliseconds.
inline void pumpFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
}

// The real form, built and never shown, with every handler replaced by a recorder.
struct RecordingForm {
    Win32Runtime runtime{testServer};
    Widget widget{runtime, testServer};
    Form form = makeForm(widget);
    Log log;

    RecordingForm() {
        for (Binding& binding : form.bindings) {
            binding.handler = [this, source = binding.source, event = binding.event](const EventArgs& args) {
                log.emplace_back(source.key, event);
                if (event == Event::Tray) trayCodes.push_back(args.trayCode);
            };
        }
        runtime.build(form);
    }
    ~RecordingForm() {
        // A destruction leaves the loop's quit message behind; the next test has a loop of its own.
        MSG message;
        while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    HWND unit(UnitName name) { return runtime.unitHandle(name); }
    EditBox& editBox(UnitName name) { return dynamic_cast<EditBox&>(*UnitWindow::of(unit(name))); }
    bool saw(const std::string& key, Event event) const {
        return std::find(log.begin(), log.end(), std::pair(key, event)) != log.end();
    }
    void click(UnitName button) {
        SendMessageW(unit(button), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        SendMessageW(unit(button), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    }
    void postClick(UnitName button) {
        PostMessageW(unit(button), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        PostMessageW(unit(button), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    }
    std::vector<int> trayCodes;
};

}  // namespace qc::win32::testbed
