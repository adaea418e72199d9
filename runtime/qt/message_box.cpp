#include "runtime/qt/message_box.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTranslator>
#include <functional>
#include <memory>

namespace qc {
namespace {

// Room a window manager's title bar takes beside the caption: an icon and
// two or three buttons.
constexpr int titleBarButtonsWidth = 140;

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
    box.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    if (close) *close = [&box] { box.done(QMessageBox::Ok); };
    box.show();
    loop.exec();
    if (close) *close = nullptr;
}

}  // namespace qc
