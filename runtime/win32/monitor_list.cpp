#include "runtime/win32/monitor_list.h"

#include <windows.h>

#include <vector>

namespace qc::win32 {
namespace {

BOOL CALLBACK addMonitor(HMONITOR, HDC, LPRECT rect, LPARAM list) {
    const Rect screen{rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
    reinterpret_cast<std::vector<Monitor>*>(list)->push_back({screen, screen});
    return TRUE;
}

}  // namespace

Rect handlerScreenAround(const Rect& shown) {
    std::vector<Monitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, &addMonitor, reinterpret_cast<LPARAM>(&monitors));
    if (monitors.empty()) return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return handlerScreen(monitors, monitorOf(monitors, shown));
}

Rect primaryWorkArea(const DisplayScale& scale) {
    MONITORINFO primary{};
    primary.cbSize = sizeof primary;
    primary.rcWork = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary);
    const RECT& area = primary.rcWork;
    const int left = scale.formUnitAt(area.left);
    const int top = scale.formUnitAt(area.top);
    return {left, top, scale.formUnitAt(area.right) - left, scale.formUnitAt(area.bottom) - top};
}

}  // namespace qc::win32
