// 3,000 clicks of the Windows program against the server named by
// QINGCHUANG_SERVER_URL (bench/click_soak.py serves the sample site), with
// the memory they leave behind: the program's own operator new, the heaps it
// and Wine's DLLs allocate from, and the committed private memory.

#include <cstdio>

#include "bench/click_soak.h"
#include "bench/win32/process_memory.h"
#include "runtime/win32/win32_runtime.h"

int main() {
    const qc::bench::SoakSettings settings = qc::bench::soakSettings();
    if (settings.server.empty()) {
        std::fprintf(stderr, "QINGCHUANG_SERVER_URL names no server\n");
        return 2;
    }
    qc::win32::Win32Runtime runtime(settings.probe, settings.server);
    return qc::bench::soakWidget(runtime, settings.server, "Windows program", qc::bench::processMemory);
}
