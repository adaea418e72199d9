#pragma once
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <functional>

namespace qc {

// Qt's own button texts in the user's language ("确定" under zh_CN). Returns
// the installed translator, or null where Qt has none for that language.
QTranslator* installQtTranslations(const QLocale& locale);

// A box with the text, the caption and one OK button, no icon. It returns
// when the box is closed, but blocks nothing meanwhile: the window, the tray
// and the timers keep their input, as they do in a native box's loop.
// `close` is set to a function that closes the box early, valid while it is up.
void showMessageBox(const QString& caption, const QString& text, std::function<void()>* close = nullptr);

}  // namespace qc
