#pragma once
#include <QNetworkAccessManager>
#include <QPointer>
#include <QWidget>

#include "runtime/runtime.h"

namespace qc {

// The hidden page loader: setting an address starts fetching it in the
// background; the page is never shown or read, and leaving drops the fetch.
class HtmlViewerUnit final : public QWidget {
public:
    explicit HtmlViewerUnit(QWidget* parent);
    void setAddress(const Text& address);

private:
    QNetworkAccessManager network_;
    QPointer<QNetworkReply> reply_;
};

}  // namespace qc
