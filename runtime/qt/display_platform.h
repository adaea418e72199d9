#pragma once
// The widget places its window and hides it behind screen edges, which only
// X11 lets a program do: on Wayland it runs through Xwayland.

namespace qc {

// Picks Qt's X11 platform whenever there is an X display, saying so on stderr
// when the user asked for another one. False when there is none. Call before
// the application object exists.
bool chooseDisplayPlatform();

// Says that the widget needs an X display: on stderr and, when `toUser` (no
// terminal reads stderr), where the user sees it: in a box on Wayland when Qt
// can show one there, else as a desktop notification.
void reportNoX11Display(bool toUser);

}  // namespace qc
