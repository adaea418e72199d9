#include "runtime/net/open_url.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "runtime/gbk.h"

namespace qc {
namespace {

QUrl parseStrictly(const Text& url) {
    return QUrl(QString::fromStdString(fromGbk(url)), QUrl::StrictMode);
}

bool isOpenable(const QUrl& address) {
    const QString scheme = address.scheme();
    return address.isValid() && (scheme == u"http" || scheme == u"https") && !address.host().isEmpty();
}

}  // namespace

bool isWebAddress(const Text& url) {
    return isOpenable(parseStrictly(url));
}

void openUrl(const Text& url) {
    const QUrl address = parseStrictly(url);
    if (isOpenable(address)) {
        QDesktopServices::openUrl(address);
    }
}

}  // namespace qc
