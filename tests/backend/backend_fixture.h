#pragma once
// A window built from the real form on the offscreen platform, never shown
// unless a test shows it, with no created event raised.

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/assets/assets.h"
#include "app/form/form.h"
#include "app/form/units.h"
#include "runtime/gbk.h"
#include "runtime/qt/qt_runtime.h"

namespace qc::testing {

inline constexpr const char* testServer = "http://127.0.0.1:9/";

// Counts the events of one type that the objects it watches get.
struct EventCounter : QObject {
    explicit EventCounter(QEvent::Type type) : type(type) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type) ++count;
        return false;
    }
    QEvent::Type type;
    int count = 0;
};

struct BuiltForm {
    QtRuntime runtime{testServer, assets::programIcon()};
    Widget widget{runtime, testServer};
    Form form = makeForm(widget);

    BuiltForm() { runtime.build(form); }
    explicit BuiltForm(const std::function<void(Form&)>& change) {
        change(form);
        runtime.build(form);
    }
    QWidget& unit(UnitName name) {
        auto* found = runtime.window()->findChild<QWidget*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        if (!found) throw std::logic_error("the window has no unit " + std::string(name));
        return *found;
    }
    QSystemTrayIcon& trayIcon() { return *runtime.findChild<QSystemTrayIcon*>(); }
    QMenu& trayMenu() { return *trayIcon().contextMenu(); }
};

// Runs the event loop for about `ms` milliseconds.
inline void spin(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace qc::testing
