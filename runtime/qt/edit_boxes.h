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

// A box that lies off the window. Nobody can see it, so its text stays here,
// byte for byte, and never goes into a widget: laying out a 16 MiB number list
// as the focus came froze the window for seconds and took over a gigabyte. It
// takes the focus in its turn, and no keystrokes.
class OffWindowBoxUnit final : public QWidget, public EditBoxUnit {
public:
    OffWindowBoxUnit(QWidget* parent, const EditBoxSettings& settings);
    Text content() const override { return content_; }
    void setContent(const Text& text) override;
    void hideCaret() override {}  // it has none
    QWidget* widget() override { return this; }

private:
    Text content_;
};

// A single-line box on the window.
class LineEditUnit final : public QLineEdit, public EditBoxUnit {
public:
    LineEditUnit(QWidget* parent, const EditBoxSettings& settings);
    Text content() const override { return mirror_.recall(revision(), text()); }
    void setContent(const Text& text) override;
    // Does nothing: handlers hide only the quotation box's caret.
    void hideCaret() override {}
    QWidget* widget() override { return this; }

protected:
    void focusInEvent(QFocusEvent* event) override {
        showSelection(*this, true);
        QLineEdit::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        showSelection(*this, false);
    }

private:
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
