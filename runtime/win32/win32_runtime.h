#pragma once
// The runtime on the Win32 API, with the network on WinHTTP.

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/form_types.h"
#include "runtime/runtime_core.h"
#include "runtime/win32/com_scope.h"
#include "runtime/win32/display_scale.h"
#include "runtime/win32/net/user_proxy.h"
#include "runtime/win32/picture_button.h"
#include "runtime/win32/placed_window.h"
#include "runtime/win32/tray_icon.h"
#include "runtime/win32/unit_window.h"

namespace qc::win32 {

class EditBox;
class WorkThread;

class Win32Runtime final : public RuntimeCore, private UnitHost {
public:
    explicit Win32Runtime(std::string probeUrl, std::string serverBaseUrl = {});
    ~Win32Runtime() override;

    int runMessageLoop() override;
    HWND window() const { return window_; }
    // A unit's control, made now if it was waiting for the window's showing.
    HWND unitHandle(UnitName name);

    Rect windowRect() override;
    void setWindowVisible(bool visible) override;
    void moveWindow(const WindowMove& move) override;

    Text content(UnitName editBox) override;
    void setContent(UnitName editBox, const Text& text) override;
    std::uint64_t contentRevision(UnitName editBox) override;
    void setLabelCaption(UnitName label, const Text& caption) override;
    void setLabelWidth(UnitName label, int width) override;
    void setFontUnderline(UnitName unit, bool underline) override;
    void setHtmlAddress(UnitName viewer, const Text& address) override;
    void giveFocus(UnitName unit) override;
    void hideCaret(UnitName editBox) override;

    Point cursorPosition() override;
    int screenWidth() override;
    void messageBox(const Text& text, const Text& caption) override;
    void setTrayIcon(const ByteSet& icoFile, const Text& tooltip) override;
    void popUpTrayMenu() override;
    void setClipboardText(const Text& text) override;
    void openUrl(const Text& url) override;

private:
    Win32Runtime(std::string probeUrl, std::string serverBaseUrl,
                 std::shared_ptr<std::optional<ProxyChoice>> startupProxy);
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void makeWindow(const Form& form) override;
    void finishWindow(const Form& form) override;
    void makeUnit(const UnitDefinition& definition, const EditBoxSettings& box) override;
    void makeUnit(const UnitDefinition& definition, const TransparentLabelSettings& label) override;
    // Buttons take the next of the pictures decoded in the form's order.
    void makeUnit(const UnitDefinition& definition, const PictureButtonSettings& button) override;
    void makeUnit(const UnitDefinition& definition, const TimerSettings& timer) override;
    void makeUnit(const UnitDefinition& definition, const HtmlViewerSettings& viewer) override;
    UnitHost& host() { return *this; }
    void addUnit(std::unique_ptr<UnitWindow> unit);
    void showWindow() override;
    void queueDestruction() override;
    void tearDownWindow() override;
    void pumpPendingEvents() override;
    bool waitPainted(std::function<void(std::stop_token)> job) override;
    void cutWaitShort() override;
    void showErrorBox(const Text& text, const Text& caption) override;
    void raise(UnitName unit, Event event, const EventArgs& args) override;
    void escapePressed() override;
    void tabPressed(bool backwards) override;
    const DisplayScale& scale() const override { return scale_; }
    // After WM_DPICHANGED: every unit, icon and the window at the new scale.
    void rescale(int dpi, const RECT& suggested);
    // The window shown at `shown`, as the handlers see it.
    Rect formUnitsOf(const Rect& shown) const;
    // What the handlers measure from around `shown`, in pixels.
    Rect reachAround(const Rect& shown) const;
    void setTrayIconAtScale();
    void setWindowIcons();
    void closeAsked();
    // What the units leave until the window is on screen, as nobody sees it:
    // the off-window boxes' controls.
    void completeUnits();
    // Shows a hidden or minimised window, in front, placed anew and complete.
    void showFromHidden();
    void makeControl(EditBox& box);
    bool pumpPendingMessages();
    template <typename Unit>
    Unit& find(UnitName name) const;

    // Runs the reads and the online check; started with the runtime, so that
    // it has loaded what the pictures and the first read need by then.
    std::unique_ptr<WorkThread> worker_;
    // Only the shell needs COM, and starting it costs more than showing the
    // window: it starts at the first link opened.
    std::optional<ComScope> com_;
    HWND window_ = nullptr;
    // The unit given the focus while the window was hidden.
    HWND focusOnShowing_ = nullptr;
    std::unique_ptr<PlacedWindow> placed_;
    HBRUSH background_ = nullptr;
    DisplayScale scale_;
    // The window as the handlers see it, and the display's pixels it was
    // last put at: while those are still where it is, the handlers' place
    // holds exactly.
    Rect windowForm_;
    Rect windowShown_;
    HICON windowIcons_[2] = {};  // big, small
    std::string trayIco_;
    std::wstring trayTooltip_;
    // Decoded beside the making of the window, for the buttons in the form's order.
    std::vector<ButtonPictures> buttonPictures_;
    std::size_t nextPictures_ = 0;
    std::vector<std::unique_ptr<UnitWindow>> units_;
    std::map<std::string, UnitWindow*, std::less<>> byName_;
    std::map<UINT_PTR, std::string> timers_;
    HMENU menu_ = nullptr;
    std::unique_ptr<TrayIcon> tray_;
    UINT taskbarCreated_ = 0;
    // Set when a wait is to end without its job.
    bool waitCut_ = false;
};

}  // namespace qc::win32
