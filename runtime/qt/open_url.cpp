#include "runtime/qt/open_url.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QUrl>

#include "runtime/web_address.h"

namespace qc {

void openUrl(const Text& url) {
    if (const auto address = webAddressForBrowser(url)) {
        QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(*address), QUrl::StrictMode));
    }
}

}  // namespace qc
