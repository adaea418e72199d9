#include "runtime/qt/html_viewer.h"

namespace qc {
namespace {

// Often enough for a page to load at once, rare enough to cost nothing.
constexpr int pollIntervalMs = 20;

}  // namespace

HtmlViewerUnit::HtmlViewerUnit(QWidget* parent) : QWidget(parent) {
    poller_.setInterval(pollIntervalMs);
    connect(&poller_, &QTimer::timeout, this, [this] { poll(); });
}

void HtmlViewerUnit::setAddress(const Text& address) {
    page_ = address.empty() ? nullptr
                            : std::make_unique<BackgroundRead>(address, HttpLimits{.maxBodyBytes = backgroundPageCap});
    poll();
}

void HtmlViewerUnit::poll() {
    if (page_ && page_->poll()) {
        poller_.start();
        return;
    }
    poller_.stop();
    page_.reset();
}

}  // namespace qc
