#include "runtime/qt/edit_boxes.h"

#include <algorithm>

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

OffWindowBoxUnit::OffWindowBoxUnit(QWidget* parent, const EditBoxSettings& settings) : QWidget(parent) {
    setContent(settings.content);
}

void OffWindowBoxUnit::setContent(const Text& text) {
    content_ = text;
    contentChanged();  // also when the text stays the same
}

LineEditUnit::LineEditUnit(QWidget* parent, const EditBoxSettings& settings) : QLineEdit(parent) {
    // The default limit of 32767 would silently cut a long text.
    setMaxLength(std::numeric_limits<int>::max());
    // Typed text counts as well.
    connect(this, &QLineEdit::textChanged, this, [this] { contentChanged(); });
    setFrame(settings.sunkenBorder);
    setReadOnly(settings.readOnly);
    applyColours(*this, settings);
    if (settings.font) setFont(toQFont(*settings.font));
    setContent(settings.content);
}

void LineEditUnit::setContent(const Text& text) {
    contentChanged();
    {
        const QSignalBlocker quiet(this);  // not the user's typing
        setText(toQString(text));
        setCursorPosition(0);
    }
    mirror_.remember(text, revision());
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

// No more of a long text than can show: the box never scrolls, and a character
// takes at least a pixel of a line. Laying out all of a 64 KiB word would hold
// the window for a visible moment. The whole text stays the box's content.
QString TextBoxUnit::visiblePart(QString text) const {
    const int lines = viewport()->height() / std::max(1, fontMetrics().lineSpacing()) + 1;
    qsizetype end = 0;
    for (int line = 0; line < lines && end < text.size(); ++line) {
        const qsizetype lineBreak = text.indexOf(u'\n', end);
        end = lineBreak < 0 ? text.size() : lineBreak + 1;
    }
    end = std::min(end, qsizetype{lines} * std::max(1, viewport()->width()));
    if (end < text.size() && end > 0 && text.at(end - 1).isHighSurrogate()) --end;
    text.truncate(end);
    return text;
}

void TextBoxUnit::setContent(const Text& text) {
    const QString whole = toQString(text);
    const QString shown = visiblePart(whole);
    cut_ = shown.size() < whole.size();
    setPlainText(shown);
    contentChanged();  // also when the text shown stays the same
    mirror_.remember(text, revision());
}

void TextBoxUnit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    // How much of a cut text shows depends on the size.
    if (cut_) setContent(content());
}

bool TextBoxUnit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport()) {
        if (const auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
            if (const auto unitEvent = unitEventOf(*mouse)) sink_(name_, *unitEvent, {});
            // A press and move on the text drags the window. Seen by the box,
            // the move would start its own drag of a selected text, whose
            // loop swallows the release.
            if (mouse->type() == QEvent::MouseMove && mouse->buttons().testFlag(Qt::LeftButton)) return true;
        }
    }
    return QPlainTextEdit::eventFilter(watched, event);
}

}  // namespace qc
