#pragma once
// 3,000 clicks of 下一条 through the click handler as the program runs it:
// 44 number picks, the read of a quotation from the server, the quotation
// shown, and the online check; or 3,000 rounds of a floor that makes only the
// requests. Memory is sampled as they go; what grows per click once the first
// clicks have filled the caches and pools is held for good.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/form/form.h"
#include "app/form/units.h"
#include "app/handlers/quotes.h"
#include "app/handlers/startup.h"
#include "runtime/runtime_core.h"

namespace qc::bench {

struct Figure {
    const char* name;
    double bytes;
};
using Figures = std::vector<Figure>;

constexpr int soakClicks = 3000;
constexpr int sampleEvery = 100;
// Slopes are taken from here: connection pools, caches and the heap's own
// free lists settle within the first few hundred clicks.
constexpr int settledAfter = 500;

// The least-squares bytes per click of figure `which` over the settled samples.
inline double bytesPerClick(const std::vector<int>& clicks, const std::vector<Figures>& samples, std::size_t which) {
    double n = 0, sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (clicks[i] < settledAfter) continue;
        const double x = clicks[i], y = samples[i][which].bytes;
        n += 1;
        sumX += x;
        sumY += y;
        sumXX += x * x;
        sumXY += x * y;
    }
    return (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
}

// Fills `figures` in place: the samples are made before the clicks, so that
// keeping them takes nothing from the heaps being watched.
using Measure = std::function<void(Figures& figures)>;

// Runs `click` 3,000 times and prints each figure's growth; 1 when a click
// failed.
inline int soak(const std::function<bool()>& click, const Measure& measure) {
    constexpr std::size_t sampleCount = soakClicks / sampleEvery + 1;
    std::vector<int> clicks(sampleCount);
    std::vector<Figures> samples(sampleCount);
    for (Figures& figures : samples) figures.reserve(8);
    measure(samples[0]);
    for (int done = 1; done <= soakClicks; ++done) {
        if (!click()) return 1;
        if (done % sampleEvery == 0) {
            clicks[done / sampleEvery] = done;
            measure(samples[done / sampleEvery]);
        }
    }
    std::printf("%-26s %12s %12s %12s %14s\n", "after clicks", "0", std::to_string(settledAfter).c_str(),
                std::to_string(soakClicks).c_str(), "bytes / click");
    const std::size_t settled = settledAfter / sampleEvery;
    for (std::size_t which = 0; which < samples[0].size(); ++which) {
        std::printf("%-26s %10.0f K %10.0f K %10.0f K %14.1f\n", samples[0][which].name,
                    samples[0][which].bytes / 1024, samples[settled][which].bytes / 1024,
                    samples.back()[which].bytes / 1024, bytesPerClick(clicks, samples, which));
    }
    return 0;
}

// The server and the probe the soak runs against, from the environment; an
// empty server when none is named.
struct SoakSettings {
    std::string server;
    std::string probe;  // the server itself when none is named
};

inline SoakSettings soakSettings() {
    const auto environment = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value ? value : "";
    };
    SoakSettings settings{environment("QINGCHUANG_SERVER_URL"), environment("QINGCHUANG_PROBE_URL")};
    if (settings.probe.empty()) settings.probe = settings.server;
    return settings;
}

// The widget's form on `runtime`, its start-up's reads as the window's
// creation runs them, then the soak of its clicks; 2 when the server gives
// no number list.
inline int soakWidget(RuntimeCore& runtime, const std::string& server, const char* program, const Measure& measure) {
    Widget widget{runtime, server};
    const Form form = makeForm(widget);
    runtime.build(form);
    runStartupSequence(widget, {});
    if (runtime.content(unit::语录编号).empty()) {
        std::fprintf(stderr, "%s gave no number list\n", server.c_str());
        return 2;
    }
    std::printf("%s, %d clicks:\n", program, soakClicks);
    const auto click = [&] {
        onNextQuoteClicked(widget, {});
        return runtime.windowExists();
    };
    return soak(click, measure);
}

}  // namespace qc::bench
