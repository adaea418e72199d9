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

private:
    std::uint64_t revision_ = 0;
};

// A single-line box: the off-window value holders.
class LineEditUnit final : public QLineEdit, public EditBoxUnit {
public:
    LineEditUnit(QWidget* parent, const EditBoxSettings& settings);
    Text content() const override { return mirror_.recall(revision(), text()); }
    void setContent(const Text& text) override;
    // Its caret lies off-window and is never seen.
    void hideCaret() override {}
    QWidget* widget() override { return this; }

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

private:
    UnitName name_;
    EventSink sink_;
    TextMirror mirror_;
};

}  // namespace qc
