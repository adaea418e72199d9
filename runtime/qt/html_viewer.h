#pragma once
#include <QTimer>
#include <QWidget>
#include <memory>

#include "runtime/net/http_read.h"
#include "runtime/runtime.h"

namespace qc {

// The hidden page loader: setting an address starts fetching it in the
// background, without blocking the GUI thread; the page is never shown or
// read, and a new address or the end of the program drops the fetch at once.
class HtmlViewerUnit final : public QWidget {
public:
    explicit HtmlViewerUnit(QWidget* parent);
    void setAddress(const Text& address);

private:
    void poll();

    std::unique_ptr<BackgroundRead> page_;
    QTimer poller_;
};

}  // namespace qc
