#pragma once
#include <vector>

#include "runtime/monitors.h"

namespace qc {

// Each monitor's geometry, as Qt lists its screens.
std::vector<Rect> monitorScreens();
// The part of the primary monitor that panels leave to windows: see workAreaOf.
Rect primaryWorkArea();
// The part of `screen` that panels leave to windows. The window manager gives
// one work area for the whole X screen (_NET_WORKAREA), of which each monitor
// has its part, or one for each monitor (mutter's _GTK_WORKAREAS, where its
// top bar sits on one monitor only). Qt gives a monitor among several none.
Rect workAreaOf(const Rect& screen);
// The same as Qt knows it, without asking the X server.
Rect toolkitWorkAreaOf(const Rect& screen);

}  // namespace qc
