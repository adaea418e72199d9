#pragma once
#include <QLineEdit>
#include <QPlainTextEdit>

#include "runtime/form_types.h"
#include "runtime/qt/qt_text.h"
#include "runtime/qt/unit_events.h"

namespace qc {

class EditBoxUnit {
public:
    virtual ~EditBoxUnit() = default;
    virtual Text content() const = 0;
    virtual void setContent(const Text& text) = 0;
    virtual void hideCaret() = 0;
    virtual QWidget* widget() = 0;
    std::uint64_t revision() const { return revision_; }

protected:
    void contentChanged() { ++revision_; }
    void applyColours(QWidget& box, const EditBoxSettings& settings);
    void showSelection(QWidget& box, bool shown);

private:
    std::uint64_t revision_ = 0;
    QPalette focused_;
    QPalette unfocused_;
};

// A single-line box. One that lies off-window takes no keystrokes, and hands
// its text to the widget only while it has the focus: nobody can see it, and
// laying out a long number list would cost far more than the list itself.
class LineEditUnit final : public QLineEdit, public EditBoxUnit {
public:
    LineEditUnit(QWidget* parent, const EditBoxSettings& settings, bool offWindow);
    Text content() const override { return inWidget_ ? mirror_.recall(revision(), text()) : held_; }
    void setContent(const Text& text) override;
    // Does nothing: handlers hide only the quotation box's caret.
    void hideCaret() override {}
    QWidget* widget() override { return this; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void putInWidget(const Text& text);
    void holdOutsideWidget(Text text);

    bool offWindow_;
    bool inWidget_ = false;
    Text held_;
    TextMirror mirror_;
};

// The multi-line, read-only quotation box. Its mouse events arrive at the
// viewport, so they are watched there and passed on.
class TextBoxUnit final : public QPlainTextEdit, public EditBoxUnit {
public:
    TextBoxUnit(QWidget* parent, UnitName name, const EditBoxSettings& settings, EventSink sink);
    Text content() const override { return mirror_.recall(revision(), toPlainText()); }
    void setContent(const Text& text) override;
    void hideCaret() override { setCursorWidth(0); }
    QWidget* widget() override { return this; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override {
        showSelection(*this, true);
        QPlainTextEdit::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusOutEvent(event);
        showSelection(*this, false);
    }

private:
    QString visiblePart(QString text) const;

    UnitName name_;
    EventSink sink_;
    TextMirror mirror_;
    bool cut_ = false;  // the widget shows only the part of the text that can show
};

}  // namespace qc
