// 晴窗拾句 on Linux: one short quotation at a time, from the quote server.

#include <QApplication>
#include <unistd.h>

#include "app/assets/assets.h"
#include "app/bad_setting.h"
#include "app/form/form.h"
#include "runtime/gbk.h"
#include "runtime/qt/display_platform.h"
#include "runtime/qt/qt_runtime.h"

namespace {

// The widget takes nothing from its command line, Qt's own options included.
int noArguments = 1;

// A terminal shows stderr; started from a menu or at login, nobody reads it.
bool needsBox() { return !isatty(STDERR_FILENO); }

}  // namespace

int main(int, char* argv[]) {
    // Without X11 there is no window to place; Qt would abort on another platform's lack.
    if (!qc::chooseDisplayPlatform()) {
        qc::reportNoX11Display(needsBox());
        return qc::badSettingStatus;
    }
    const auto settings = qc::settingsOrReport(needsBox, [argv](const std::string& text, const std::string& caption) {
        QApplication application(noArguments, argv);
        qc::QtRuntime runtime({}, qc::assets::programIcon());
        runtime.messageBox(qc::toGbk(text), qc::toGbk(caption));
    });
    if (!settings) return qc::badSettingStatus;
    QApplication application(noArguments, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    qc::QtRuntime runtime(settings->probeUrl, qc::assets::programIcon(), settings->serverBaseUrl);
    qc::Widget widget{runtime, settings->serverBaseUrl};
    const qc::Form form = qc::makeForm(widget);
    return runtime.run(form);
}
