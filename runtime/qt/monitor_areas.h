#pragma once
#include <vector>

#include "runtime/monitors.h"

namespace qc {

// Each monitor's geometry, as Qt lists its screens.
std::vector<Rect> monitorScreens();
// The primary monitor's geometry.
Rect primaryMonitor();
// The part of `screen` that panels leave to windows. Qt gives one work area for
// the whole X screen, the same for every monitor; the window manager may say
// more, one area for each monitor (mutter's _GTK_WORKAREAS, where its top bar
// sits on one monitor only).
Rect workAreaOf(const Rect& screen);
// The same as Qt knows it, without asking the X server.
Rect toolkitWorkAreaOf(const Rect& screen);

}  // namespace qc
