#include "app/bad_setting.h"

#include <cstdio>

namespace qc {
namespace {

// About a hundred characters in all: one line on any screen, whatever the
// value is.
constexpr std::size_t longestValueInBox = 60;

}  // namespace

std::optional<Settings> settingsOrReport(const std::function<bool()>& needsBox, const ShowBox& showBox) {
    try {
        return loadSettings();
    } catch (const SettingsError& error) {
        const bool box = needsBox();
        std::fprintf(stderr, "qingchuang: %s\n", error.what());
        std::fflush(stderr);
        // The reader's own language first; the technical line is for whoever helps.
        if (box) showBox(error.advice() + "\n\n" + error.shortMessage(longestValueInBox), "晴窗拾句");
        return std::nullopt;
    }
}

}  // namespace qc
