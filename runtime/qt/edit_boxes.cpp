#include "runtime/qt/edit_boxes.h"

#include "runtime/qt/fonts.h"
#include "runtime/qt/qt_values.h"

namespace qc {

void EditBoxUnit::applyColours(QWidget& box, const EditBoxSettings& settings) {
    focused_ = box.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        focused_.setColor(group, QPalette::Text, toQColor(settings.textColour));
        focused_.setColor(group, QPalette::Base, toQColor(settings.backgroundColour));
    }
    // Without the focus the selection stays but is drawn like the rest.
    unfocused_ = focused_;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        unfocused_.setColor(group, QPalette::Highlight, toQColor(settings.backgroundColour));
        unfocused_.setColor(group, QPalette::HighlightedText, toQColor(settings.textColour));
    }
    box.setPalette(unfocused_);
}

void EditBoxUnit::showSelection(QWidget& box, bool shown) { box.setPalette(shown ? focused_ : unfocused_); }

LineEditUnit::LineEditUnit(QWidget* parent, const EditBoxSettings& settings, bool offWindow)
    : QLineEdit(parent), offWindow_(offWindow) {
    // The default limit of 32767 would silently cut a long number list.
    setMaxLength(std::numeric_limits<int>::max());
    // Typed text counts as well: off-window boxes still take the focus.
    connect(this, &QLineEdit::textChanged, this, [this] { contentChanged(); });
    setFrame(settings.sunkenBorder);
    setReadOnly(settings.readOnly);
    applyColours(*this, settings);
    if (settings.font) setFont(toQFont(*settings.font));
    setContent(settings.content);
}

void LineEditUnit::setContent(const Text& text) {
    contentChanged();
    if (offWindow_ && !hasFocus()) {
        holdOutsideWidget(text);
    } else {
        putInWidget(text);
    }
}

void LineEditUnit::putInWidget(const Text& text) {
    {
        const QSignalBlocker quiet(this);  // not the user's typing
        setText(toQString(text));
        setCursorPosition(0);
    }
    inWidget_ = true;
    mirror_.remember(text, revision());
}

void LineEditUnit::holdOutsideWidget(Text text) {
    held_ = std::move(text);
    inWidget_ = false;
    const QSignalBlocker quiet(this);
    clear();
}

void LineEditUnit::focusInEvent(QFocusEvent* event) {
    if (!inWidget_) putInWidget(held_);
    showSelection(*this, true);
    QLineEdit::focusInEvent(event);
}

void LineEditUnit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    showSelection(*this, false);
    if (offWindow_) holdOutsideWidget(content());
}

TextBoxUnit::TextBoxUnit(QWidget* parent, UnitName name, const EditBoxSettings& settings,
                         EventSink sink)
    : QPlainTextEdit(parent), name_(name), sink_(std::move(sink)) {
    setFrameShape(settings.sunkenBorder ? QFrame::StyledPanel : QFrame::NoFrame);
    setReadOnly(settings.readOnly);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applyColours(*this, settings);
    viewport()->setAutoFillBackground(true);
    if (settings.font) setFont(toQFont(*settings.font));
    viewport()->setMouseTracking(true);
    viewport()->installEventFilter(this);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { contentChanged(); });
    setContent(settings.content);
}

void TextBoxUnit::setContent(const Text& text) {
    setPlainText(toQString(text));
    contentChanged();  // also when the text shown stays the same
    mirror_.remember(text, revision());
}

bool TextBoxUnit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport()) {
        if (const auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
            if (const auto unitEvent = unitEventOf(*mouse)) sink_(name_, *unitEvent, mouseArgs(*mouse));
        }
    }
    return QPlainTextEdit::eventFilter(watched, event);
}

}  // namespace qc
