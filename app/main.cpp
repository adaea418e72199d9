// 晴窗拾句: one short quotation at a time, from the quote server.

#include <QApplication>
#include <cstdio>

#include "app/assets/assets.h"
#include "app/form/form.h"
#include "runtime/settings.h"
#include "runtime/qt/qt_runtime.h"

int main(int, char* argv[]) {
    qc::Settings settings;
    try {
        settings = qc::loadSettings();
    } catch (const qc::SettingsError& error) {
        std::fprintf(stderr, "qingchuang: %s\n", error.what());
        return 2;
    }
    qc::chooseDisplayPlatform();
    // The widget takes nothing from its command line, Qt's own options included.
    int argumentCount = 1;
    QApplication application(argumentCount, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    qc::QtRuntime runtime(settings.probeUrl, qc::assets::programIcon());
    qc::Widget widget{runtime, settings.serverBaseUrl};
    const qc::Form form = qc::makeForm(widget);
    return runtime.run(form);
}
