#include "runtime/qt/qt_runtime.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEventLoop>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <stdexcept>

#include "runtime/gbk.h"
#include "runtime/text.h"
#include "runtime/net/http_read.h"
#include "runtime/net/online_check.h"
#include "runtime/qt/accessibility.h"
#include "runtime/qt/edit_boxes.h"
#include "runtime/qt/form_window.h"
#include "runtime/qt/html_viewer.h"
#include "runtime/qt/label_unit.h"
#include "runtime/qt/message_box.h"
#include "runtime/qt/monitor_areas.h"
#include "runtime/qt/open_url.h"
#include "runtime/qt/picture_button.h"
#include "runtime/qt/qt_text.h"
#include "runtime/qt/qt_values.h"

namespace qc {
namespace {

// The longest the tray menu waits for the window to come to the front.
constexpr int menuDelayMs = 150;

int trayCodeOf(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Trigger: return tray_code::iconClicked;
        case QSystemTrayIcon::DoubleClick: return tray_code::iconDoubleClicked;
        case QSystemTrayIcon::Context: return tray_code::contextMenuRequested;
        default: return 0;
    }
}

NetworkClient curlClient(std::string probeUrl) {
    return {.read = [](const Text& url, const HttpLimits& limits, std::stop_token stop) {
                return qc::httpRead(url, limits, std::move(stop));
            },
            .isOnline = [probeUrl = std::move(probeUrl)](std::stop_token stop) {
                return qc::isOnline(probeUrl, std::move(stop));
            }};
}

}  // namespace

QtRuntime::QtRuntime(std::string probeUrl, std::string_view programIconIco, std::string serverBaseUrl)
    : RuntimeCore(std::move(serverBaseUrl), curlClient(std::move(probeUrl))), tray_(this) {
    installQtTranslations(QLocale());
    QApplication::setWindowIcon(QIcon(toQPixmap(programIconIco)));
    QObject::connect(&tray_, &QSystemTrayIcon::activated, this, [this](auto reason) {
        if (const int code = trayCodeOf(reason); code != 0) {
            dispatch({EventSource::Kind::Window, {}}, Event::Tray, {.trayCode = code});
        }
    });
    QCoreApplication::instance()->installEventFilter(this);
    menuDelay_.setSingleShot(true);
    menuDelay_.setInterval(menuDelayMs);
    QObject::connect(&menuDelay_, &QTimer::timeout, this, [this] { showPendingMenu(); });
}

bool QtRuntime::eventFilter(QObject* watched, QEvent* event) {
    // On an X11 tray Qt answers the press of the right button, popping the
    // context menu up itself, and takes a quick second press for a double
    // click it drops. Every release opens the menu instead, once.
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
         type == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && watched->inherits("QSystemTrayIconSys")) {
        if (type == QEvent::MouseButtonRelease) {
            dispatch({EventSource::Kind::Window, {}}, Event::Tray, {.trayCode = tray_code::contextMenuRequested});
        }
        return true;
    }
    if (type == QEvent::WindowActivate && menuAt_ && watched == window_.get()) showPendingMenu();
    return QObject::eventFilter(watched, event);
}

QtRuntime::~QtRuntime() = default;

int QtRuntime::runMessageLoop() {
    // Its own loop, so ending it leaves any modal loop to finish as usual.
    QEventLoop loop;
    mainLoop_ = &loop;
    const int code = loop.exec();
    mainLoop_ = nullptr;
    return code;
}

void QtRuntime::makeWindow(const Form& form) {
    window_ = std::make_unique<FormWindow>(form.window, [this] { destroyWindow(); });
    // In the middle of the primary monitor's work area, wherever it stands among the others.
    const Rect start = centredOn(primaryWorkArea(), form.window.width, form.window.height);
    window_->setLogicalGeometry(toQRect(start));
    window_->winId();  // a native window now, placed where the program put it
}

void QtRuntime::finishWindow(const Form& form) {
    if (form.window.escCloses) {
        auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), window_.get());
        QObject::connect(esc, &QShortcut::activated, this, [this] { destroyWindow(); });
    }
    menu_.setTitle(toQString(form.menu.caption));
    // Only a menu given to the icon is exported to StatusNotifier hosts.
    tray_.setContextMenu(&menu_);
    // A hidden menu is only popped up from the tray; a visible one is the window's menu bar.
    if (form.menu.visible) (new QMenuBar(window_->surface()))->addMenu(&menu_);
    for (const Text& caption : form.menu.items) {
        QAction* item = menu_.addAction(toQString(caption));
        QObject::connect(item, &QAction::triggered, this, [this, caption] {
            dispatch({EventSource::Kind::MenuItem, caption}, Event::Selected);
        });
    }
}

void QtRuntime::raiseFromUnit(UnitName unit, Event event, const EventArgs& args) {
    dispatch({EventSource::Kind::Unit, std::string(unit)}, event, args);
}

EventSink QtRuntime::unitSink() {
    return [this](UnitName unit, Event event, const EventArgs& args) { raiseFromUnit(unit, event, args); };
}

void QtRuntime::makeUnit(const UnitDefinition& definition, const EditBoxSettings& box) {
    EditBoxUnit* unit = nullptr;
    QWidget* pointerArea = nullptr;
    if (definition.offWindow) {
        unit = new OffWindowBoxUnit(window_->surface(), box);
    } else if (box.multiLine) {
        auto* text = new TextBoxUnit(window_->surface(), definition.name, box, unitSink());
        pointerArea = text->viewport();  // it sets a pointer of its own over the text
        unit = text;
    } else {
        unit = new LineEditUnit(window_->surface(), box);
    }
    editBoxes_.emplace(definition.name, unit);
    placeUnit(definition, unit->widget(), pointerArea);
}

void QtRuntime::makeUnit(const UnitDefinition& definition, const TransparentLabelSettings& label) {
    auto* unit = new LabelUnit(window_->surface(), definition.name, label, unitSink());
    labels_.emplace(definition.name, unit);
    placeUnit(definition, unit);
}

void QtRuntime::makeUnit(const UnitDefinition& definition, const PictureButtonSettings& button) {
    auto* unit = new PictureButton(window_->surface(), button);
    QObject::connect(unit, &QAbstractButton::clicked, this,
                     [this, name = std::string(definition.name)] { raiseFromUnit(name, Event::Clicked); });
    placeUnit(definition, unit);
}

void QtRuntime::makeUnit(const UnitDefinition& definition, const TimerSettings& timer) {
    auto& unit = timers_.emplace_back(std::make_unique<QTimer>());
    QObject::connect(unit.get(), &QTimer::timeout, this,
                     [this, name = std::string(definition.name)] { raiseFromUnit(name, Event::Tick); });
    // A started timer of interval 0 would fire without pause.
    if (timer.intervalMs > 0) unit->start(timer.intervalMs);
}

void QtRuntime::makeUnit(const UnitDefinition& definition, const HtmlViewerSettings& viewer) {
    auto* unit = new HtmlViewerUnit(window_->surface());
    unit->setAddress(viewer.address);
    viewers_.emplace(definition.name, unit);
    placeUnit(definition, unit);
}

void QtRuntime::placeUnit(const UnitDefinition& definition, QWidget* widget, QWidget* pointerArea) {
    widget->setObjectName(QString::fromUtf8(definition.name.data(), static_cast<qsizetype>(definition.name.size())));
    widget->setGeometry(definition.rect.left, definition.rect.top, definition.rect.width, definition.rect.height);
    widget->setFocusPolicy(definition.tabStop ? Qt::StrongFocus : Qt::NoFocus);
    if (definition.pointer == Pointer::Hand) (pointerArea ? pointerArea : widget)->setCursor(Qt::PointingHandCursor);
    widget->lower();  // each later unit lies below the ones before it
    widgets_.emplace(definition.name, widget);
    describeToAssistiveTechnology(*widget, definition);
}

void QtRuntime::showWindow() { window_->show(); }

QWidget* QtRuntime::window() const { return window_.get(); }

template <typename Unit>
Unit* QtRuntime::find(const std::map<std::string, Unit*, std::less<>>& units, UnitName name) const {
    const auto it = units.find(name);
    if (it == units.end()) throw std::logic_error("no unit of that kind: " + std::string(name));
    return it->second;
}

// The handlers measure from the edges of the part of the screen the window
// reaches (see ScreenReach); the display from the screen's.
Rect QtRuntime::windowRect() {
    if (!usable()) return {};
    const QRect logical = window_->logicalGeometry().translated(-window_->reach().topLeft());
    return {logical.x(), logical.y(), logical.width(), logical.height()};
}

void QtRuntime::setWindowVisible(bool visible) {
    if (!usable()) return;
    if (visible) {
        // Showing a shown window changes nothing, not even which is in front.
        if (window_->isVisible() && !window_->isMinimized()) return;
        if (window_->isMinimized()) {
            window_->showNormal();
        } else {
            window_->show();
        }
        window_->activateWindow();
        window_->raise();
    } else if (QSystemTrayIcon::isSystemTrayAvailable()) {
        window_->hide();
    } else {
        // With no tray to bring it back from, hiding would lose the window.
        window_->showMinimized();
    }
}

void QtRuntime::moveWindow(const WindowMove& move) {
    if (!usable()) return;
    const Rect now = windowRect();
    const QRect asked(move.left.value_or(now.left), move.top.value_or(now.top),
                      std::clamp(move.width.value_or(now.width), 0, QWIDGETSIZE_MAX),
                      std::clamp(move.height.value_or(now.height), 0, QWIDGETSIZE_MAX));
    window_->setLogicalGeometry(asked.translated(window_->reach().topLeft()));
}

void QtRuntime::queueDestruction() {
    QMetaObject::invokeMethod(this, [this] { destroyNow(); }, Qt::QueuedConnection);
}

void QtRuntime::tearDownWindow() {
    for (const auto* close : openBoxes_) {
        if (*close) (*close)();
    }
    tray_.hide();
    menu_.close();
    for (auto& timer : timers_) timer->stop();
    for (auto& [name, viewer] : viewers_) viewer->setAddress({});
    window_->hide();
    if (mainLoop_) mainLoop_->exit(0);
}

Text QtRuntime::content(UnitName editBox) { return usable() ? find(editBoxes_, editBox)->content() : Text{}; }

void QtRuntime::setContent(UnitName editBox, const Text& text) {
    if (usable()) find(editBoxes_, editBox)->setContent(text);
}

std::uint64_t QtRuntime::contentRevision(UnitName editBox) {
    return usable() ? find(editBoxes_, editBox)->revision() : 0;
}

void QtRuntime::setLabelCaption(UnitName label, const Text& caption) {
    if (usable()) find(labels_, label)->setText(toQString(singleLineCaption(caption)));
}

void QtRuntime::setLabelWidth(UnitName label, int width) {
    if (!usable()) return;
    LabelUnit* unit = find(labels_, label);
    unit->resize(std::clamp(width, 0, QWIDGETSIZE_MAX), unit->height());
}

void QtRuntime::setFontUnderline(UnitName unit, bool underline) {
    if (!usable()) return;
    QWidget* widget = find(widgets_, unit);
    QFont font = widget->font();
    font.setUnderline(underline);
    widget->setFont(font);
}

void QtRuntime::setHtmlAddress(UnitName viewer, const Text& address) {
    if (usable()) find(viewers_, viewer)->setAddress(address);
}

void QtRuntime::giveFocus(UnitName unit) {
    if (usable()) find(widgets_, unit)->setFocus(Qt::OtherFocusReason);
}

void QtRuntime::hideCaret(UnitName editBox) {
    if (usable()) find(editBoxes_, editBox)->hideCaret();
}

Point QtRuntime::cursorPosition() {
    if (!usable()) return {};
    const QPoint at = window_->pointer() - window_->reach().topLeft();
    return {at.x(), at.y()};
}

int QtRuntime::screenWidth() { return usable() ? window_->reach().width() : 0; }

void QtRuntime::messageBox(const Text& text, const Text& caption) {
    std::function<void()> close;
    openBoxes_.push_back(&close);
    showMessageBox(toQString(caption), toQString(text), &close);
    std::erase(openBoxes_, &close);
}

void QtRuntime::setTrayIcon(const ByteSet& icoFile, const Text& tooltip) {
    if (!usable()) return;
    tray_.setIcon(QIcon(toQPixmap(icoFile.bytes)));
    tray_.setToolTip(toQString(tooltip));
    tray_.show();
}

void QtRuntime::popUpTrayMenu() {
    if (!usable()) return;
    menuAt_ = QCursor::pos();
    if (window_->isVisible() && !window_->isMinimized()) {
        window_->raise();
        window_->activateWindow();
        // A menu shown before the focus has moved would be closed by the move:
        // it comes once the window is active, or after a moment. Qt may still
        // take the window for active a while after the focus has gone.
        menuDelay_.start();
        return;
    }
    showPendingMenu();
}

void QtRuntime::showPendingMenu() {
    menuDelay_.stop();
    if (!usable() || !menuAt_) return;
    const QPoint at = *menuAt_;
    menuAt_.reset();
    if (!menu_.isVisible()) menu_.popup(at);
}

void QtRuntime::setClipboardText(const Text& text) { QGuiApplication::clipboard()->setText(toQString(text)); }

void QtRuntime::pumpPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool QtRuntime::waitPainted(std::function<void(std::stop_token)> job) { return network_.run(job); }

void QtRuntime::cutWaitShort() { network_.abort(); }

void QtRuntime::showErrorBox(const Text& text, const Text& caption) {
    showMessageBox(toQString(caption), toQString(text));
}

void QtRuntime::openUrl(const Text& url) { qc::openUrl(url); }

}  // namespace qc
