// A quotation at its 64 KiB cap, shown in the quotation box (a paragraph of
// Han text, and one word of 65 536 letters) and copied as a double click
// does, and a caption at that cap, on the real Qt backend
// (offscreen unless a platform is set). Peak RSS is reported as a counter.

#include <sys/resource.h>

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "app/assets/assets.h"
#include "app/form/form.h"
#include "app/form/units.h"
#include "runtime/gbk.h"
#include "runtime/qt/qt_runtime.h"

namespace {

using qc::literals::operator""_gbk;

constexpr std::size_t quotationCap = 64 * 1024;

// One unbroken paragraph of Han characters: the hardest text to lay out.
const qc::Text& quotationAtCap() {
    static const qc::Text text = [] {
        const qc::Text verse = "春眠不觉晓处处闻啼鸟夜来风雨声花落知多少"_gbk;
        qc::Text joined;
        while (joined.size() + verse.size() <= quotationCap) joined += verse;
        return joined;
    }();
    return text;
}

// One word as long as the cap: nowhere to break but where the box is full.
const qc::Text& lettersAtCap() {
    static const qc::Text text(quotationCap, 'a');
    return text;
}

struct ShownWidget {
    qc::QtRuntime runtime{"http://127.0.0.1:9/", qc::assets::programIcon()};
    qc::Widget widget{runtime, "http://127.0.0.1:9/"};
    qc::Form form = qc::makeForm(widget);

    ShownWidget() {
        runtime.build(form);
        runtime.window()->show();
        QApplication::processEvents();
    }
};

void reportPeakRss(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// From the read's body to the box painted with it.
void showQuotationAtCap(benchmark::State& state, const qc::Text& (*text)()) {
    ShownWidget shown;
    const qc::Text& quotation = text();
    for (auto _ : state) {
        shown.runtime.setContent(qc::unit::编辑框1, quotation);
        shown.runtime.window()->repaint();
        state.PauseTiming();
        shown.runtime.setContent(qc::unit::编辑框1, {});
        shown.runtime.window()->repaint();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(quotation.size());
    reportPeakRss(state);
}
BENCHMARK_CAPTURE(showQuotationAtCap, han, &quotationAtCap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showQuotationAtCap, letters, &lettersAtCap)->Unit(benchmark::kMillisecond);

// What a double click does before its message box: read the box, copy, read again.
void copyQuotationAtCap(benchmark::State& state) {
    ShownWidget shown;
    shown.runtime.setContent(qc::unit::编辑框1, quotationAtCap());
    for (auto _ : state) {
        shown.runtime.setClipboardText(shown.runtime.content(qc::unit::编辑框1));
        benchmark::DoNotOptimize(shown.runtime.content(qc::unit::编辑框1).empty());
    }
    reportPeakRss(state);
}
BENCHMARK(copyQuotationAtCap)->Unit(benchmark::kMillisecond);

// The advertisement's caption at the same cap, as the start-up sets it.
void showCaptionAtCap(benchmark::State& state) {
    ShownWidget shown;
    const qc::Text& caption = quotationAtCap();
    for (auto _ : state) {
        shown.runtime.setLabelCaption(qc::unit::广告标签, caption);
        shown.runtime.window()->repaint();
        state.PauseTiming();
        shown.runtime.setLabelCaption(qc::unit::广告标签, {});
        shown.runtime.window()->repaint();
        state.ResumeTiming();
    }
    reportPeakRss(state);
}
BENCHMARK(showCaptionAtCap)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArguments = 1;
    QApplication application(qtArguments, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
