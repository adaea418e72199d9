// One click of the Windows program over a 1 000 000-piece number list against
// one split of that list: the 44 picks of a click, with their pending-event
// passes through the real Win32 runtime, should cost no more than about two
// splits. The whole click adds its read and online check against a loopback
// server, a cost that does not grow with the list; it is shown beside.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/form/form.h"
#include "app/form/units.h"
#include "app/handlers/quotes.h"
#include "runtime/text.h"
#include "runtime/win32/win32_runtime.h"
#include "tests/net/loopback_server.h"

namespace {

constexpr int runs = 15;

qc::Text millionPieceList() {
    qc::Text joined;
    for (int number = 1; number <= 1'000'000; ++number) {
        if (number > 1) joined += ',';
        joined += std::to_string(number);
    }
    return joined;
}

double medianMs(const std::function<void()>& work) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    // Every quotation and the probe get the server's page for a missing file: any answer will do.
    qc::test::LoopbackServer server;
    qc::win32::Win32Runtime runtime(server.url("/"));
    qc::Widget widget{runtime, server.url("/")};
    const qc::Form form = qc::makeForm(widget);
    runtime.build(form);
    const qc::Text list = millionPieceList();
    runtime.setContent(qc::unit::语录编号, list);

    const double split = medianMs([&] { volatile auto pieces = qc::splitText(list).size(); (void)pieces; });
    qc::onNextQuoteClicked(widget, {});  // the split is kept from here on
    const int draws = qc::textToInteger(runtime.content(qc::unit::编辑框2));
    const double picks = medianMs([&] {
        for (int pick = 0; pick < draws; ++pick) qc::pickNumber(widget);
    });
    const double click = medianMs([&] { qc::onNextQuoteClicked(widget, {}); });
    std::printf("split %.2f ms, %d picks %.2f ms: picks/split %.2f (budget 2.00)\n", split, draws, picks, picks / split);
    std::printf("whole click with its read and online check %.2f ms: click/split %.2f\n", click, click / split);
    return runtime.windowExists() ? 0 : 1;
}
