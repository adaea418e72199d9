#pragma once
// What a form is: the declarative definition of the one window, from which the
// backend builds it. The data itself lives in the app.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/runtime.h"

namespace qc {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A logical-font record; a negative height is the character height in pixels.
struct LogicalFont {
    std::string_view face;
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 134;
};

enum class Pointer { Default, Hand };

struct EditBoxSettings {
    bool sunkenBorder = true;
    Rgb textColour{0, 0, 0};
    Rgb backgroundColour{255, 255, 255};
    std::optional<LogicalFont> font;  // none: the system's default GUI font
    bool multiLine = false;
    bool readOnly = false;
    Text content;
};

struct TransparentLabelSettings {
    Text caption;
    LogicalFont font;
    Rgb textColour{255, 255, 255};
};

// Pictures are encoded image files (JPEG or PNG bytes).
struct PictureButtonSettings {
    std::string_view normalPicture;
    std::string_view hoverPicture;
    std::string_view pressedPicture;
    std::string_view disabledPicture;
};

struct TimerSettings {
    int intervalMs = 0;  // 0: stopped
};

struct HtmlViewerSettings {
    Text address;
};

using UnitSettings = std::variant<EditBoxSettings, TransparentLabelSettings,
                                  PictureButtonSettings, TimerSettings, HtmlViewerSettings>;

// What a screen reader is told of a unit, beyond its kind.
struct AccessibleSettings {
    Text name;  // GBK; empty for a unit whose own caption says it
    // A label that opens a link when pressed: its action is the press.
    bool link = false;
    // A box whose new contents are read out as they come, wherever the focus is.
    bool announcesChanges = false;
};

struct UnitDefinition {
    std::string_view name;
    Rect rect;
    bool tabStop = false;
    Pointer pointer = Pointer::Default;
    UnitSettings settings;
    // A store of the handlers', placed beyond the window's right edge: nobody
    // sees it, types into it or hears of it, though it keeps its tab stop.
    bool offWindow = false;
    AccessibleSettings accessible;
};

struct WindowSettings {
    Text title;
    int width = 0;
    int height = 0;
    Rgb background;
    bool escCloses = false;
    bool moveByAnyPoint = false;
    bool maximisable = false;
    bool minimisable = false;
    bool taskbarButton = false;
    bool alwaysOnTop = false;
};

struct MenuDefinition {
    Text caption;
    bool visible = false;     // hidden: no menu bar, the menu only pops up from the tray
    std::vector<Text> items;  // known by their captions
};

enum class Event {
    Created,
    Tray,
    Tick,
    Clicked,
    Selected,
    LeftDown,
    LeftUp,
    DoubleClick,
    MouseMoved,
};

// The handlers read where the pointer is from the runtime, not from the event.
struct EventArgs {
    int trayCode = 0;
};

// The tray codes by what they mean: platforms raise them on the press or on the release.
namespace tray_code {
inline constexpr int iconClicked = 1;
inline constexpr int iconDoubleClicked = 2;
inline constexpr int contextMenuRequested = 3;
}  // namespace tray_code

using Handler = std::function<void(const EventArgs&)>;

// Where an event comes from: the window, a unit by name, or a menu item by
// its caption.
struct EventSource {
    enum class Kind { Window, Unit, MenuItem };
    Kind kind = Kind::Window;
    std::string key;  // unit name, or the item's caption text
    friend bool operator==(const EventSource&, const EventSource&) = default;
};

struct Binding {
    EventSource source;
    Event event = Event::Created;
    Handler handler;
    // The handler only ends the program: the backend may do that itself where
    // no handler may run, as while the network is awaited.
    bool endsProgram = false;
};

struct Form {
    WindowSettings window;
    std::vector<UnitDefinition> units;  // form order, uppermost first
    MenuDefinition menu;
    std::vector<Binding> bindings;

    // The binding of an event, or null.
    const Binding* binding(const EventSource& source, Event event) const;
    // The handler bound to an event, or null.
    const Handler* find(const EventSource& source, Event event) const;
    // Runs the handler bound to an event. While a handler waits for the
    // network no other may run in its middle, and input from meanwhile is
    // dropped rather than replayed: only a way out is taken, at once, and the
    // tray menu still opens, so that its way out can be chosen.
    void dispatch(Runtime& runtime, const EventSource& source, Event event, const EventArgs& args,
                  bool awaitingNetwork) const;
};

}  // namespace qc
