#include "runtime/qt/x11_pointer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

#include "runtime/qt/x11_connection.h"
#include "runtime/qt/x11_input_region.h"

namespace qc {
namespace {

// The start of XInput 2's device events, which Qt asks the server for
// instead of the core ones, as xcb lays them out (xcb/xinput.h is not among
// Qt's build dependencies). Crossings and buttons have their window here.
struct XiDeviceEvent {
    std::uint8_t responseType;
    std::uint8_t extension;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t eventType;
    std::uint16_t deviceId;
    std::uint32_t time;
    std::uint32_t detail;
    std::uint32_t root;
    std::uint32_t event;
};
constexpr std::uint16_t xiButtonPress = 4;
constexpr std::uint16_t xiButtonRelease = 5;
constexpr std::uint16_t xiEnter = 7;

// The window that an enter or a button event went to, or 0 for any other event.
std::uint32_t windowHandedThePointer(const void* message) {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
        case XCB_ENTER_NOTIFY: return static_cast<const xcb_enter_notify_event_t*>(message)->event;
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: return static_cast<const xcb_button_press_event_t*>(message)->event;
        case XCB_GE_GENERIC: {
            XiDeviceEvent xi;
            std::memcpy(&xi, message, sizeof xi);
            const bool handsBack =
                xi.eventType == xiEnter || xi.eventType == xiButtonPress || xi.eventType == xiButtonRelease;
            return handsBack ? xi.event : 0;
        }
        default: return 0;
    }
}

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPointer<Reply> owned(Reply* reply) {
    return {reply, &std::free};
}

// The window among the root's children that holds `window`: the window
// manager's frame around it, or the window itself.
xcb_window_t topLevelOf(xcb_connection_t* connection, xcb_window_t window) {
    for (;;) {
        const auto tree = owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree || tree->parent == tree->root || tree->parent == XCB_NONE) return window;
        window = tree->parent;
    }
}

// Xwayland names its outputs XWAYLAND0, XWAYLAND1 and so on.
bool onXwayland() {
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [](const QScreen* screen) { return screen->name().startsWith(QStringLiteral("XWAYLAND")); });
}

}  // namespace

X11Pointer::X11Pointer() {
    QCoreApplication::instance()->installNativeEventFilter(this);
    reentryTimer_.setSingleShot(true);
    QObject::connect(&reentryTimer_, &QTimer::timeout, &reentryTimer_, [this] {
        if (reentry_ == Reentry::PassingThrough) {
            const auto finish = std::move(finish_);
            endPassingThrough();
            reentry_ = Reentry::Entering;
            reentryTimer_.start(enterMs);
            if (finish) finish();
            return;
        }
        reentry_ = Reentry::None;
    });
}

void X11Pointer::watch(quintptr window) {
    window_ = window;
    onXwayland_ = window != 0 && onXwayland();
}

void X11Pointer::passThrough(std::function<void()> finish) {
    auto* connection = x11Connection();
    if (!connection) return finish();
    clearInputRegion(connection, static_cast<xcb_window_t>(window_));
    finish_ = std::move(finish);
    reentry_ = Reentry::PassingThrough;
    reentryTimer_.start(passMs);
}

void X11Pointer::endPassingThrough() {
    if (reentry_ != Reentry::PassingThrough) return;
    reentry_ = Reentry::None;
    reentryTimer_.stop();
    finish_ = nullptr;
    if (auto* connection = x11Connection()) restoreInputRegion(connection, static_cast<xcb_window_t>(window_));
}

X11Pointer::~X11Pointer() {
    if (auto* application = QCoreApplication::instance()) application->removeNativeEventFilter(this);
}

bool X11Pointer::overWindow() const {
    xcb_connection_t* connection = x11Connection();
    if (window_ == 0 || !connection || reentry_ != Reentry::None) return true;
    const auto window = static_cast<xcb_window_t>(window_);
    const auto tree = owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree) return true;
    const auto pointer = owned(xcb_query_pointer_reply(connection, xcb_query_pointer(connection, tree->root), nullptr));
    if (!pointer) return true;
    return pointer->child != XCB_NONE && pointer->child == topLevelOf(connection, window);
}

bool X11Pointer::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (window_ != 0 && eventType == "xcb_generic_event_t" && windowHandedThePointer(message) == window_) {
        ++handedBack_;
        // The compositor's enter, or the server's own once the window takes the pointer back.
        if (reentry_ == Reentry::Entering) {
            reentry_ = Reentry::None;
            reentryTimer_.stop();
        }
    }
    return false;
}

}  // namespace qc
