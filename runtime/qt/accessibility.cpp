#include "runtime/qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>
#include <algorithm>

#include "runtime/qt/edit_boxes.h"
#include "runtime/qt/qt_text.h"

namespace qc {
namespace {

// How a unit is presented, kept on its widget for the interface factory.
enum class Presentation { Ordinary, NotPresented, Link, WholeText };
constexpr const char* presentationProperty = "qcPresentation";

Presentation presentationOf(const QObject* object) {
    const QVariant value = object->property(presentationProperty);
    return value.isValid() ? static_cast<Presentation>(value.toInt()) : Presentation::Ordinary;
}

// Off-window units: told invisible and off screen, never focusable, should one
// be reached through the focus.
class NotPresentedUnit final : public QAccessibleWidget {
public:
    explicit NotPresentedUnit(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client) {}
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = true;
        state.offscreen = true;
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    QStringList actionNames() const override { return {}; }
};

// The surface the units lie on, with its off-window units left out.
class UnitSurface final : public QAccessibleWidget {
public:
    explicit UnitSurface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client) {}
    int childCount() const override { return static_cast<int>(presented().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = presented();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index))
                                                     : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        return static_cast<int>(presented().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> presented() const {
        QList<QWidget*> children;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && !child->isWindow() && presentationOf(child) != Presentation::NotPresented) {
                children.append(child);
            }
        }
        return children;
    }
};

bool hostsUnpresentedUnits(const QObject* object) {
    const QObjectList& children = object->children();
    return std::any_of(children.begin(), children.end(), [](const QObject* child) {
        return presentationOf(child) == Presentation::NotPresented;
    });
}

// A label that opens a link on a press: its action is that press.
class LinkLabel final : public QAccessibleWidget {
public:
    explicit LinkLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<const QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& name) override {
        if (name != pressAction()) return QAccessibleWidget::doAction(name);
        // The press and release a click of the mouse would bring, so the
        // label's handlers and link rules are the mouse's.
        QPointer<QWidget> label = widget();
        const QPointF at = QRectF(label->rect()).center();
        const QPointF global = label->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &press);
        if (!label) return;
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &release);
    }
};

// A box that lays out only the part of a long text that can show: the text
// read out is the whole content.
class WholeTextBox final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    WholeTextBox(QPlainTextEdit* edit, EditBoxUnit* box)
        : QAccessibleWidget(edit, QAccessible::EditableText), edit_(edit), box_(box) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = edit_->isReadOnly();
        state.editable = !edit_->isReadOnly();
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(int startOffset, int endOffset) const override {
        const QString& text = whole();
        const qsizetype start = std::clamp<qsizetype>(startOffset, 0, text.size());
        const qsizetype end = endOffset < 0 ? text.size() : std::clamp<qsizetype>(endOffset, start, text.size());
        return text.mid(start, end - start);
    }
    QString text(QAccessible::Text kind) const override { return QAccessibleWidget::text(kind); }
    int characterCount() const override { return static_cast<int>(whole().size()); }
    // The part shown is the start of the whole text, so its offsets are the same.
    int cursorPosition() const override { return edit_->textCursor().position(); }
    void setCursorPosition(int position) override {
        QTextCursor cursor = edit_->textCursor();
        cursor.setPosition(shownOffset(position));
        edit_->setTextCursor(cursor);
    }
    int selectionCount() const override { return edit_->textCursor().hasSelection() ? 1 : 0; }
    void selection(int index, int* startOffset, int* endOffset) const override {
        const QTextCursor cursor = edit_->textCursor();
        *startOffset = index == 0 && cursor.hasSelection() ? cursor.selectionStart() : 0;
        *endOffset = index == 0 && cursor.hasSelection() ? cursor.selectionEnd() : 0;
    }
    void setSelection(int, int startOffset, int endOffset) override {
        QTextCursor cursor = edit_->textCursor();
        cursor.setPosition(shownOffset(startOffset));
        cursor.setPosition(shownOffset(endOffset), QTextCursor::KeepAnchor);
        edit_->setTextCursor(cursor);
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override {
        QTextCursor cursor = edit_->textCursor();
        cursor.clearSelection();
        edit_->setTextCursor(cursor);
    }
    QRect characterRect(int offset) const override {
        if (offset < 0 || offset >= shownLength()) return {};
        QTextCursor cursor(edit_->document());
        cursor.setPosition(offset);
        const QRect rect = edit_->cursorRect(cursor);
        const QPoint topLeft = edit_->viewport()->mapToGlobal(rect.topLeft());
        return {topLeft, QSize(std::max(1, edit_->fontMetrics().horizontalAdvance(whole().at(offset))), rect.height())};
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = edit_->viewport()->mapFromGlobal(point);
        if (!edit_->viewport()->rect().contains(local)) return -1;
        return edit_->cursorForPosition(local).position();
    }
    void scrollToSubstring(int, int) override {}  // the box never scrolls
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        (void)offset;
        return {};
    }

private:
    const QString& whole() const {
        // Decoded once per content, not at each question.
        if (revision_ != box_->revision() || !decoded_) {
            text_ = toQString(box_->content());
            revision_ = box_->revision();
            decoded_ = true;
        }
        return text_;
    }
    int shownLength() const { return std::max(0, edit_->document()->characterCount() - 1); }
    int shownOffset(int offset) const { return std::clamp(offset, 0, shownLength()); }

    QPlainTextEdit* edit_;
    EditBoxUnit* box_;
    mutable QString text_;
    mutable std::uint64_t revision_ = 0;
    mutable bool decoded_ = false;
};

// What a screen reader speaks of its own accord when it shows: each new
// content of a box that announces its changes.
class Announcement final : public QObject {
public:
    using QObject::QObject;
    QString message;
};

class AnnouncementNotification final : public QAccessibleObject {
public:
    explicit AnnouncementNotification(Announcement* announcement) : QAccessibleObject(announcement) {}
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(object()->parent()); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? static_cast<Announcement*>(object())->message : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

QAccessibleInterface* unitInterface(const QString&, QObject* object) {
    if (auto* announcement = dynamic_cast<Announcement*>(object)) return new AnnouncementNotification(announcement);
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    switch (presentationOf(widget)) {
        case Presentation::NotPresented: return new NotPresentedUnit(widget);
        case Presentation::Link:
            if (auto* label = qobject_cast<QLabel*>(widget)) return new LinkLabel(label);
            return nullptr;
        case Presentation::WholeText: {
            auto* edit = qobject_cast<QPlainTextEdit*>(widget);
            auto* box = dynamic_cast<EditBoxUnit*>(widget);
            return edit && box ? new WholeTextBox(edit, box) : nullptr;
        }
        case Presentation::Ordinary: break;
    }
    return hostsUnpresentedUnits(widget) ? new UnitSurface(widget) : nullptr;
}

void installFactoryOnce() {
    static const bool installed = [] {
        QAccessible::installFactory(unitInterface);
        return true;
    }();
    (void)installed;
}

// An interface made before the form said how to present its widget is made anew.
void forgetInterfaceOf(QObject* object) {
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

void announceChanges(QPlainTextEdit& edit, EditBoxUnit& box) {
    auto* announcement = new Announcement(&edit);
    auto* pending = new QTimer(announcement);
    pending->setSingleShot(true);
    pending->setInterval(0);
    // Once the handler that wrote the content has returned, the whole of it.
    QObject::connect(&edit, &QPlainTextEdit::textChanged, pending, qOverload<>(&QTimer::start));
    QObject::connect(pending, &QTimer::timeout, announcement, [announcement, &box] {
        announcement->message = toQString(box.content());
        if (announcement->message.isEmpty()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QAccessibleAnnouncementEvent event(announcement->parent(), announcement->message);
#else
        // Orca speaks a notification as it shows.
        QAccessibleEvent event(announcement, QAccessible::ObjectShow);
#endif
        QAccessible::updateAccessibility(&event);
    });
}

}  // namespace

void describeToAssistiveTechnology(QWidget& widget, const UnitDefinition& definition) {
    installFactoryOnce();
    if (!definition.accessible.name.empty()) widget.setAccessibleName(toQString(definition.accessible.name));
    auto* plainText = qobject_cast<QPlainTextEdit*>(&widget);
    auto* box = dynamic_cast<EditBoxUnit*>(&widget);
    if (definition.accessible.announcesChanges && plainText && box) announceChanges(*plainText, *box);
    Presentation presentation = Presentation::Ordinary;
    if (definition.offWindow) {
        presentation = Presentation::NotPresented;
    } else if (definition.accessible.link) {
        presentation = Presentation::Link;
    } else if (plainText && box) {
        presentation = Presentation::WholeText;
    }
    if (presentation == Presentation::Ordinary) return;
    widget.setProperty(presentationProperty, static_cast<int>(presentation));
    forgetInterfaceOf(&widget);
    if (presentation == Presentation::NotPresented && widget.parentWidget() &&
        !dynamic_cast<UnitSurface*>(QAccessible::queryAccessibleInterface(widget.parentWidget()))) {
        forgetInterfaceOf(widget.parentWidget());
    }
}

}  // namespace qc
