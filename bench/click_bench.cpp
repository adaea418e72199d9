// One click over a 1 000 000-piece number list against one split of that
// list: the 44 picks of a click should cost no more than about two splits.

#include <benchmark/benchmark.h>

#include <string>

#include "app/form/form.h"
#include "app/form/units.h"
#include "app/handlers/quotes.h"
#include "runtime/text.h"
#include "tests/fake/fake_runtime.h"

namespace {

const qc::Text& millionPieceList() {
    static const qc::Text list = [] {
        qc::Text joined;
        for (int number = 1; number <= 1'000'000; ++number) {
            if (number > 1) {
                joined += ',';
            }
            joined += std::to_string(number);
        }
        return joined;
    }();
    return list;
}

void splitList(benchmark::State& state) {
    const qc::Text& list = millionPieceList();
    for (auto _ : state) {
        benchmark::DoNotOptimize(qc::splitText(list));
    }
}
BENCHMARK(splitList)->Unit(benchmark::kMillisecond);

// The widget with the list loaded, every quotation read answered and online.
struct MillionPieceWidget {
    qc::test::FakeRuntime runtime;
    qc::Widget widget{runtime, "http://quotes.test/"};

    MillionPieceWidget() {
        runtime.build(qc::makeForm(widget));
        runtime.setUnitContent(qc::unit::语录编号, millionPieceList());
        runtime.otherAnswer = qc::ByteSet{"quotation"};
        runtime.online = true;
    }
    void forgetCalls() {
        runtime.log.clear();
        runtime.requestedUrls.clear();
    }
};

void clickNextQuote(benchmark::State& state) {
    MillionPieceWidget loaded;
    qc::onNextQuoteClicked(loaded.widget, {});  // the split is kept from here on
    for (auto _ : state) {
        qc::onNextQuoteClicked(loaded.widget, {});
        state.PauseTiming();
        loaded.forgetCalls();
        state.ResumeTiming();
    }
}
BENCHMARK(clickNextQuote)->Unit(benchmark::kMillisecond);

// The program's first click, which finds no split kept from an earlier one.
void firstClickNextQuote(benchmark::State& state) {
    MillionPieceWidget loaded;
    for (auto _ : state) {
        state.PauseTiming();
        loaded.widget.pieceCache = {};
        loaded.forgetCalls();
        state.ResumeTiming();
        qc::onNextQuoteClicked(loaded.widget, {});
    }
}
BENCHMARK(firstClickNextQuote)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
