// A quotation at its 64 KiB cap on the Windows program, through the real
// Win32 runtime with its window shown: from the read's body to the box
// painted with it, and a double click's copy of it (budget: 100 ms each, a
// freeze nobody sees). One unbroken word of letters and one paragraph of Han
// text; then the whole click that loads such a quotation from a loopback
// server, with its 44 picks, its read and its online check.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/form/form.h"
#include "app/form/units.h"
#include "app/handlers/quotes.h"
#include "runtime/gbk.h"
#include "runtime/win32/win32_runtime.h"
#include "tests/net/loopback_server.h"

namespace {

using qc::literals::operator""_gbk;

constexpr std::size_t quotationCap = 64 * 1024;
constexpr double budgetMs = 100;
constexpr int runs = 11;

qc::Text hanAtCap() {
    const qc::Text verse = "春眠不觉晓处处闻啼鸟夜来风雨声花落知多少"_gbk;
    qc::Text joined;
    while (joined.size() + verse.size() <= quotationCap) joined += verse;
    return joined;
}

void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The median of `runs` timings of `work`, each after `before`, untimed.
double medianMs(const std::function<void()>& before, const std::function<void()>& work) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        before();
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char* what, double ms) {
    std::printf("%-44s %8.2f ms (budget %.0f ms)\n", what, ms, budgetMs);
}

}  // namespace

int main() {
    const qc::Text letters(quotationCap, 'a');
    const qc::Text han = hanAtCap();
    qc::test::LoopbackServer server({{"/yulu/c/1.txt", qc::test::httpAnswer(200, letters)},
                                     {"/yulu/bh/x.txt", qc::test::httpAnswer(200, "1")}});
    qc::win32::Win32Runtime runtime(server.url("/"));
    qc::Widget widget{runtime, server.url("/")};
    const qc::Form form = qc::makeForm(widget);
    runtime.build(form);
    runtime.raiseCreated();
    runtime.showIfStillThere();
    pump();
    HWND box = runtime.unitHandle(qc::unit::编辑框1);
    const auto empty = [&] {
        runtime.setContent(qc::unit::编辑框1, {});
        UpdateWindow(box);
        pump();
    };
    for (const auto& [what, quotation] : {std::pair{"shown: 65 536 letters, one word", &letters},
                                          std::pair{"shown: 64 KiB of Han text", &han}}) {
        report(what, medianMs(empty, [&] {
                   runtime.setContent(qc::unit::编辑框1, *quotation);
                   UpdateWindow(box);
               }));
    }
    report("copied, as a double click does", medianMs([] {}, [&] {
               runtime.setClipboardText(runtime.content(qc::unit::编辑框1));
           }));
    std::printf("%-44s %8.2f ms\n", "whole click loading 65 536 letters",
                medianMs(empty, [&] {
                    qc::onNextQuoteClicked(widget, {});
                    UpdateWindow(box);
                }));
    const bool shown = runtime.content(qc::unit::编辑框1) == letters;
    runtime.destroyWindow();
    runtime.processPendingEvents();
    return shown ? 0 : 1;
}
