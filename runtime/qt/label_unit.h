#pragma once
#include <QLabel>

#include "runtime/form_types.h"
#include "runtime/qt/unit_events.h"

namespace qc {

// A caption drawn straight on the window's background, always as plain text.
// It keeps the presses it gets, so a press on it never moves the window.
class LabelUnit final : public QLabel {
public:
    LabelUnit(QWidget* parent, UnitName name, const TransparentLabelSettings& settings, EventSink sink);

protected:
    void mousePressEvent(QMouseEvent* event) override { report(*event); }
    void mouseReleaseEvent(QMouseEvent* event) override { report(*event); }
    void mouseMoveEvent(QMouseEvent* event) override { report(*event); }
    // Not QWidget's default, which would treat the second press as a press.
    void mouseDoubleClickEvent(QMouseEvent* event) override { report(*event); }

private:
    void report(QMouseEvent& event);

    UnitName name_;
    EventSink sink_;
};

}  // namespace qc
