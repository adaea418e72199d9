#include "runtime/qt/display_platform.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QLibraryInfo>
#include <QVariantMap>
#include <cstdio>

#include "runtime/qt/message_box.h"

namespace qc {
namespace {

const char* const noDisplayCaption = "晴窗拾句";
const char* const noDisplayText =
    "晴窗拾句要在 X11 上摆放窗口、贴边隐藏，但找不到 X 显示（DISPLAY 未设置）。"
    "请在 X11 会话中启动，或在 Wayland 会话中打开 Xwayland。\n\n"
    "qingchuang places its window and hides it at the screen's edges on X11, and finds no X display "
    "(DISPLAY is not set). Start it in an X11 session, or with Xwayland on in a Wayland session.";

// Only Qt's own name for it: the widget takes nothing from its command line.
int noArguments = 1;
char programName[] = "qingchuang";
char* arguments[] = {programName, nullptr};

// Whether Qt has its Wayland platform here: asked for without it, Qt aborts.
bool qtHasWayland() {
    QStringList folders = qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& folder : folders) {
        if (!QDir(folder + QStringLiteral("/platforms")).entryList({QStringLiteral("libqwayland-*")}).isEmpty()) {
            return true;
        }
    }
    return false;
}

void showOnWayland() {
    qputenv("QT_QPA_PLATFORM", "wayland");
    QApplication application(noArguments, arguments);
    showMessageBox(QString::fromUtf8(noDisplayCaption), QString::fromUtf8(noDisplayText));
}

// Through the session's notification service, which every desktop has, X or not.
void notify() {
    QCoreApplication application(noArguments, arguments);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QStringLiteral("qingchuang") << 0u << QStringLiteral("qingchuang") << QString::fromUtf8(noDisplayCaption)
         << QString::fromUtf8(noDisplayText) << QStringList() << QVariantMap() << 0;
    QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}

}  // namespace

bool chooseDisplayPlatform() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    if (!asked.isEmpty() && !asked.startsWith("xcb")) {
        std::fprintf(stderr, "qingchuang: QT_QPA_PLATFORM=%s is not used: the widget places its window on X11 (xcb)\n",
                     asked.constData());
        std::fflush(stderr);
    }
    if (!asked.startsWith("xcb")) qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

void reportNoX11Display(bool toUser) {
    std::fprintf(stderr, "qingchuang: %s\n", noDisplayText);
    std::fflush(stderr);
    if (!toUser) return;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qtHasWayland()) {
        showOnWayland();
    } else {
        notify();
    }
}

}  // namespace qc
