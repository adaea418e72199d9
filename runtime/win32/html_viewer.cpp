/*
 * Fetches a page on a background thread, with at most one read and one thread at a time.
 */
#include "runtime/win32/html_viewer.h"

namespace qc::win32 {
HtmlViewer::HtmlViewer(HWND parent, UnitHost& host, const UnitDefinition& definition,
                       const HtmlViewerSettings& settings)
    : UnitWindow(host, definition) {
    create(parent, blankUnitClass(), 0, 0);
    setAddress(settings.address);
}

HtmlViewer::~HtmlViewer() { stop(); }

void HtmlViewer::setAddress(const Text& address) {
    stop();
    if (address.empty()) return;
    HttpLimits limits;
    limits.maxBodyBytes = backgroundPageCap;
    page_ = std::make_shared<HttpRead>(address, limits);
    // The lambda shares ownership of the read and never touches the viewer.
    loader_ = std::thread([page = page_] { page->read(); });
}

void HtmlViewer::stop() {
    // Aborted, the read returns at once, whatever it was waiting for.
    if (page_) page_->abort();
    // Assigning to a thread that is still joinable would terminate the program.
    if (loader_.joinable()) loader_.join();
    page_.reset();
}

}  // namespace qc::win32
