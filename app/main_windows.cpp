// 晴窗拾句 on Windows: one short quotation at a time, from the quote server.

#include <windows.h>

#include <cstdio>

#include "app/bad_setting.h"
#include "app/form/form.h"
#include "runtime/win32/message_box.h"
#include "runtime/win32/wide_text.h"
#include "runtime/win32/win32_runtime.h"

namespace {

// Where the program's stderr reaches a person: a terminal it was given (as
// Wine gives a terminal's), or the console of the command line that started it.
bool stderrIsRead() {
    const DWORD given = GetFileType(GetStdHandle(STD_ERROR_HANDLE));
    if (given == FILE_TYPE_CHAR) return true;
    // A file or a pipe keeps the message, but nobody is reading it now.
    if (given != FILE_TYPE_UNKNOWN) return false;
    // A program built for the desktop gets its parent's console only when it asks.
    return AttachConsole(ATTACH_PARENT_PROCESS) && std::freopen("CONOUT$", "w", stderr) != nullptr;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const auto settings = qc::settingsOrReport([] { return !stderrIsRead(); },
                                               [](const std::string& text, const std::string& caption) {
                                                   qc::win32::showMessageBox(qc::wideFromUtf8(text),
                                                                             qc::wideFromUtf8(caption));
                                               });
    if (!settings) return qc::badSettingStatus;
    qc::win32::Win32Runtime runtime(settings->probeUrl, settings->serverBaseUrl);
    qc::Widget widget{runtime, settings->serverBaseUrl};
    const qc::Form form = qc::makeForm(widget);
    return runtime.run(form);
}
