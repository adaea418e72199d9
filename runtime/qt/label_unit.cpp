#include "runtime/qt/label_unit.h"

#include "runtime/qt/fonts.h"
#include "runtime/qt/qt_text.h"
#include "runtime/qt/qt_values.h"
#include "runtime/text.h"

namespace qc {

LabelUnit::LabelUnit(QWidget* parent, UnitName name, const TransparentLabelSettings& settings,
                     EventSink sink)
    : QLabel(parent), name_(name), sink_(std::move(sink)) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFont(toQFont(settings.font));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, toQColor(settings.textColour));
    setPalette(palette);
    setMouseTracking(true);
    setText(toQString(singleLineCaption(settings.caption)));
}

void LabelUnit::report(QMouseEvent& event) {
    event.accept();
    if (const auto unitEvent = unitEventOf(event)) sink_(name_, *unitEvent, {});
}

}  // namespace qc
