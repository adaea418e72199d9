// 晴窗拾句: one short quotation at a time, from the quote server.

#include <windows.h>

#include <cstdio>

#include "app/form/form.h"
#include "runtime/settings.h"
#include "runtime/win32/message_box.h"
#include "runtime/win32/wide_text.h"
#include "runtime/win32/win32_runtime.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    qc::Settings settings;
    try {
        settings = qc::loadSettings();
    } catch (const qc::SettingsError& error) {
        std::fprintf(stderr, "qingchuang: %s\n", error.what());
        // Started from the desktop there is no console to read it on.
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
            const std::wstring message = qc::win32::wideFromUtf8(std::string("qingchuang: ") + error.what());
            qc::win32::showMessageBox(message, qc::win32::wideFromUtf8("晴窗拾句"));
        }
        return 2;
    }
    qc::win32::Win32Runtime runtime(settings.probeUrl);
    qc::Widget widget{runtime, settings.serverBaseUrl};
    const qc::Form form = qc::makeForm(widget);
    return runtime.run(form);
}
