#pragma once
// What a screen reader is told of the program's windows: the object the
// system makes for each (MSAA), with what only the program knows put over it.

#include <windows.h>

#include <optional>

namespace qc::win32 {

// The answer to a WM_GETOBJECT sent to `window`, one of the program's own: for
// its client object, the system's standard object for it with the unit's
// name, role, value, states and default action over it; on the main window,
// only the units the user can see as its children. Nothing for other objects,
// which the system answers itself.
std::optional<LRESULT> answerAccessibleObject(HWND window, WPARAM wParam, LPARAM lParam);

// The child a unit that announces its contents reads them out through: a
// static text whose name is the contents, the way a live region speaks.
inline constexpr LONG announcementChild = 1;

// Tells screen readers `window`'s contents have changed, to be read out
// wherever the focus is.
void announceNewContents(HWND window);

}  // namespace qc::win32
