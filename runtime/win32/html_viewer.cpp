#include "runtime/win32/html_viewer.h"

namespace qc::win32 {
namespace {

constexpr std::size_t pageCap = 1024 * 1024;

}  // namespace

HtmlViewer::HtmlViewer(HWND parent, UnitHost& host, const UnitDefinition& definition,
                       const HtmlViewerSettings& settings)
    : UnitWindow(host, definition) {
    create(parent, L"STATIC", 0, 0);
    setAddress(settings.address);
}

HtmlViewer::~HtmlViewer() { stop(); }

void HtmlViewer::setAddress(const Text& address) {
    stop();
    if (address.empty()) return;
    HttpLimits limits;
    limits.maxBodyBytes = pageCap;
    page_ = std::make_shared<HttpRead>(address, limits);
    loader_ = std::thread([page = page_] { page->read(); });
}

void HtmlViewer::stop() {
    if (page_) page_->abort();
    if (loader_.joinable()) loader_.join();
    page_.reset();
}

}  // namespace qc::win32
