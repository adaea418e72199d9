#include "runtime/qt/html_viewer.h"

#include <QNetworkReply>

#include "runtime/qt/qt_text.h"

namespace qc {

HtmlViewerUnit::HtmlViewerUnit(QWidget* parent) : QWidget(parent) {}

void HtmlViewerUnit::setAddress(const Text& address) {
    if (reply_) reply_->abort();
    const QUrl url(toQString(address), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) return;
    QNetworkRequest request(url);
    request.setTransferTimeout(30'000);
    reply_ = network_.get(request);
    connect(reply_, &QNetworkReply::finished, reply_, &QObject::deleteLater);
}

}  // namespace qc
