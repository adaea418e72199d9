// 3,000 clicks of the Linux program against the server named by
// QINGCHUANG_SERVER_URL (bench/click_soak.py serves the sample site), on the
// real Qt backend (offscreen unless a platform is set), with the memory they
// leave behind: operator new (the program's and Qt's C++ objects), glibc's
// heap in use (everything malloc gives out, libcurl's included) and the
// resident set.

#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <fstream>

#include "app/assets/assets.h"
#include "bench/click_soak.h"
#include "bench/live_new_bytes.h"
#include "runtime/qt/qt_runtime.h"

namespace {

double residentBytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void processMemory(qc::bench::Figures& figures) {
    const struct mallinfo2 heap = mallinfo2();
    figures.assign({{"operator new", static_cast<double>(qc::bench::liveNewBytes())},
                    {"malloc in use", static_cast<double>(heap.uordblks + heap.hblkhd)},
                    {"resident", residentBytes()}});
}

}  // namespace

int main(int argc, char** argv) {
    const qc::bench::SoakSettings settings = qc::bench::soakSettings();
    if (settings.server.empty()) {
        std::fprintf(stderr, "QINGCHUANG_SERVER_URL names no server\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    argc = 1;
    QApplication application(argc, argv);
    qc::QtRuntime runtime(settings.probe, qc::assets::programIcon(), settings.server);
    return qc::bench::soakWidget(runtime, settings.server, "Linux program", processMemory);
}
