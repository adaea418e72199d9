#pragma once
// The services the widget's handlers call. No toolkit or HTTP client types
// appear here, so any backend can stand behind it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qc {

// Every text of the system is a byte string in GBK.
using Text = std::string;

// A counted byte buffer, as an HTTP read returns it; may hold zero bytes.
struct ByteSet {
    std::string bytes;
};

// Units are addressed by their form names (UTF-8, never shown).
using UnitName = std::string_view;

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// An omitted coordinate is left as it is.
struct WindowMove {
    std::optional<int> left;
    std::optional<int> top;
    std::optional<int> width;
    std::optional<int> height;
};

class Runtime {
public:
    virtual ~Runtime() = default;

    // The window.
    virtual Rect windowRect() = 0;
    virtual void setWindowVisible(bool visible) = 0;
    virtual void moveWindow(const WindowMove& move) = 0;
    // Queued: the message loop destroys the window after the current handler.
    virtual void destroyWindow() = 0;
    // False once the queued destruction has run; no unit may be used then.
    virtual bool windowExists() = 0;

    // Unit properties.
    virtual Text content(UnitName editBox) = 0;
    virtual void setContent(UnitName editBox, const Text& text) = 0;
    // Changes whenever the content may have changed, by the program or by the
    // user typing into it; lets a caller keep work derived from a long content.
    virtual std::uint64_t contentRevision(UnitName editBox) = 0;
    virtual void setLabelCaption(UnitName label, const Text& caption) = 0;
    virtual void setLabelWidth(UnitName label, int width) = 0;
    virtual void setFontUnderline(UnitName unit, bool underline) = 0;
    virtual void setHtmlAddress(UnitName viewer, const Text& address) = 0;
    virtual void giveFocus(UnitName unit) = 0;
    virtual void hideCaret(UnitName editBox) = 0;

    // Desktop.
    virtual Point cursorPosition() = 0;
    virtual int screenWidth() = 0;
    virtual void messageBox(const Text& text, const Text& caption) = 0;
    virtual void setTrayIcon(const ByteSet& icoFile, const Text& tooltip) = 0;
    virtual void popUpTrayMenu() = 0;
    virtual void setClipboardText(const Text& text) = 0;
    virtual void processPendingEvents() = 0;
    virtual void randomSeed() = 0;
    virtual int randomInteger(int min, int max) = 0;

    // Network.
    // The body is cut after maxBodyBytes, like a read that breaks off there.
    virtual ByteSet httpRead(const Text& url, std::size_t maxBodyBytes) = 0;
    // Once the window is gone, or goes during the check, true without asking:
    // there is nobody left to tell that the machine is offline.
    virtual bool isOnline() = 0;
    virtual void openUrl(const Text& url) = 0;
};

}  // namespace qc
