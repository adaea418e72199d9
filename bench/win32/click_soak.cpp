// 3,000 clicks of the Windows program against the server named by
// QINGCHUANG_SERVER_URL (bench/click_soak.py serves the sample site), with
// the memory they leave behind: the program's own operator new, the heaps it
// and Wine's DLLs allocate from, and the committed private memory.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/form/form.h"
#include "app/form/units.h"
#include "app/handlers/quotes.h"
#include "app/handlers/startup.h"
#include "bench/click_soak.h"
#include "bench/win32/process_memory.h"
#include "runtime/win32/win32_runtime.h"

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

int main() {
    const std::string server = environment("QINGCHUANG_SERVER_URL");
    if (server.empty()) {
        std::fprintf(stderr, "QINGCHUANG_SERVER_URL names no server\n");
        return 2;
    }
    const std::string probe = environment("QINGCHUANG_PROBE_URL");
    qc::win32::Win32Runtime runtime(probe.empty() ? server : probe, server);
    qc::Widget widget{runtime, server};
    const qc::Form form = qc::makeForm(widget);
    runtime.build(form);
    qc::runStartupSequence(widget, {});  // as the window's creation runs it: the number list is read
    if (runtime.content(qc::unit::语录编号).empty()) {
        std::fprintf(stderr, "%s gave no number list\n", server.c_str());
        return 2;
    }
    std::printf("Windows program, %d clicks:\n", qc::bench::soakClicks);
    const auto click = [&] {
        qc::onNextQuoteClicked(widget, {});
        return runtime.windowExists();
    };
    return qc::bench::soak(click, qc::bench::processMemory);
}
