#pragma once
#include <memory>
#include <thread>

#include "runtime/win32/net/winhttp_read.h"
#include "runtime/win32/unit_window.h"

namespace qc::win32 {

// The hidden page loader: an address is fetched on a thread of its own, never
// blocking the window; the page is never shown or read, and a new address or
// the end of the program drops the fetch at once.
class HtmlViewer final : public UnitWindow {
public:
    HtmlViewer(HWND parent, UnitHost& host, const UnitDefinition& definition, const HtmlViewerSettings& settings);
    ~HtmlViewer() override;

    void setAddress(const Text& address);
    void stop();

private:
    std::shared_ptr<HttpRead> page_;
    std::thread loader_;
};

}  // namespace qc::win32
