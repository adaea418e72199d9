// 晴窗拾句: one short quotation at a time, from the quote server.

#include <QApplication>
#include <cstdio>
#include <string_view>
#include <unistd.h>

#include "app/assets/assets.h"
#include "app/form/form.h"
#include "runtime/gbk.h"
#include "runtime/net/settings.h"
#include "runtime/qt/qt_runtime.h"

namespace {

// The widget takes nothing from its command line, Qt's own options included.
int noArguments = 1;

// Started from a menu or at login, nobody reads stderr: the reason shows in a box too,
// one like the program's others.
int reportBadSetting(std::string_view message, char* argv[]) {
    std::fprintf(stderr, "qingchuang: %.*s\n", static_cast<int>(message.size()), message.data());
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!isatty(STDERR_FILENO) && display) {
        qc::chooseDisplayPlatform();
        QApplication application(noArguments, argv);
        qc::QtRuntime runtime({}, qc::assets::programIcon());
        runtime.messageBox(qc::toGbk(message), qc::toGbk("晴窗拾句"));
    }
    return 2;
}

}  // namespace

int main(int, char* argv[]) {
    qc::Settings settings;
    try {
        settings = qc::loadSettings();
    } catch (const qc::SettingsError& error) {
        return reportBadSetting(error.what(), argv);
    }
    qc::chooseDisplayPlatform();
    QApplication application(noArguments, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    qc::QtRuntime runtime(settings.probeUrl, qc::assets::programIcon());
    qc::Widget widget{runtime, settings.serverBaseUrl};
    const qc::Form form = qc::makeForm(widget);
    return runtime.run(form);
}
