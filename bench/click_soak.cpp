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
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/assets/assets.h"
#include "app/form/form.h"
#include "app/form/units.h"
#include "app/handlers/quotes.h"
#include "app/handlers/startup.h"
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

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string server = environment("QINGCHUANG_SERVER_URL");
    if (server.empty()) {
        std::fprintf(stderr, "QINGCHUANG_SERVER_URL names no server\n");
        return 2;
    }
    const std::string probe = environment("QINGCHUANG_PROBE_URL");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    argc = 1;
    QApplication application(argc, argv);
    qc::QtRuntime runtime(probe.empty() ? server : probe, qc::assets::programIcon(), server);
    qc::Widget widget{runtime, server};
    const qc::Form form = qc::makeForm(widget);
    runtime.build(form);
    qc::runStartupSequence(widget, {});  // as the window's creation runs it: the number list is read
    if (runtime.content(qc::unit::语录编号).empty()) {
        std::fprintf(stderr, "%s gave no number list\n", server.c_str());
        return 2;
    }
    std::printf("Linux program, %d clicks:\n", qc::bench::soakClicks);
    const auto click = [&] {
        qc::onNextQuoteClicked(widget, {});
        return runtime.windowExists();
    };
    return qc::bench::soak(click, processMemory);
}
