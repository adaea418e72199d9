#include "runtime/qt/message_box.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <functional>
#include <memory>
#include <utility>

#include "runtime/qt/x11_frame.h"

namespace qc {
namespace {

// Room a window manager's title bar takes beside the caption: an icon and
// two or three buttons.
constexpr int titleBarButtonsWidth = 140;

// Qt centres a box on its size before it is laid out and framed, so the
// framed box stands off the centre. Each time the window manager's frame
// around it is known anew, the frame is centred on the work area, as Windows
// centres its boxes; a move by the user changes no frame and stays.
class WorkAreaCentring final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit WorkAreaCentring(QWidget& box) : QObject(&box), box_(box) {
        centre();
        box.windowHandle()->installEventFilter(this);
        // On X the frame may be told with no event of Qt's at all.
        QCoreApplication::instance()->installNativeEventFilter(this);
        // A panel that comes or goes changes the work area.
        connect(box.screen(), &QScreen::availableGeometryChanged, this, [this] { centre(); });
        // A window manager may tell its frame with no event of the box's to
        // follow: the box looks again for a moment after it shows.
        connect(&settling_, &QTimer::timeout, this, [this] {
            centre();
            if (++looks_ == settlingLooks) settling_.stop();
        });
        settling_.start(settlingIntervalMs);
    }
    ~WorkAreaCentring() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    WorkAreaCentring(const WorkAreaCentring&) = delete;
    WorkAreaCentring& operator=(const WorkAreaCentring&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType == "xcb_generic_event_t" && tellsFrameExtents(message, box_.windowHandle()->winId())) {
            QTimer::singleShot(0, this, [this] { centre(); });
        }
        return false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize) centre();
        return false;
    }

private:
    void centre() {
        QWindow* window = box_.windowHandle();
        QMargins frame = x11FrameExtents(window->winId()).value_or(window->frameMargins());
        // A frame not yet sized (kwin's, at first) reads as smaller than the box.
        if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0) frame = {};
        const QSize framed = box_.size().grownBy(frame);
        const QRect area = box_.screen()->availableGeometry();
        if (framed == centredFor_.first && area == centredFor_.second) return;
        centredFor_ = {framed, area};
        // The box itself is placed, inside the frame as we know it: Qt would
        // place the frame by the one it holds.
        window->setPosition(area.x() + (area.width() - framed.width()) / 2 + frame.left(),
                            area.y() + (area.height() - framed.height()) / 2 + frame.top());
    }

    static constexpr int settlingIntervalMs = 50;
    static constexpr int settlingLooks = 20;

    QWidget& box_;
    // The frame's size and the work area the box was last centred for: a
    // move by the user changes neither.
    std::pair<QSize, QRect> centredFor_;
    QTimer settling_;
    int looks_ = 0;
};

}  // namespace

QTranslator* installQtTranslations(const QLocale& locale) {
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return nullptr;
    }
    QCoreApplication::installTranslator(translator.get());
    return translator.release();
}

void showMessageBox(const QString& caption, const QString& text, std::function<void()>* close) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    // No maximise button: the box has nothing to show larger.
    box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
    // A short text would make the box narrower than its caption.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int width = box.fontMetrics().horizontalAdvance(caption) + titleBarButtonsWidth;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    // A screen reader comes to the box by its button, and may say no more than
    // the button's name: that name carries the box's words.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setAccessibleName(text + u' ' + ok->text());
    box.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    if (close) *close = [&box] { box.done(QMessageBox::Ok); };
    box.show();
    new WorkAreaCentring(box);
    loop.exec();
    if (close) *close = nullptr;
}

}  // namespace qc
