#include "runtime/win32/win32_runtime.h"

#include <windowsx.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <thread>
#include <utility>

#include "runtime/folder_read.h"
#include "runtime/gbk.h"
#include "runtime/win32/accessible_unit.h"
#include "runtime/win32/net/open_url.h"
#include "runtime/win32/edit_box.h"
#include "runtime/win32/html_viewer.h"
#include "runtime/win32/label.h"
#include "runtime/win32/message_box.h"
#include "runtime/win32/monitor_list.h"
#include "runtime/win32/net/online_check.h"
#include "runtime/win32/net/winhttp_read.h"
#include "runtime/win32/picture_button.h"
#include "runtime/win32/pictures.h"
#include "runtime/win32/wide_text.h"

namespace qc::win32 {
namespace {

constexpr wchar_t windowClassName[] = L"QingchuangWindow";
constexpr UINT destroyMessage = WM_APP;
constexpr UINT trayMessage = WM_APP + 1;
constexpr UINT firstMenuItemId = 1;
// The tooltip's limit, in GBK bytes.
constexpr std::size_t tooltipBytes = 62;

// At most `limit` bytes, never half a double-byte character.
Text cutAtCharacter(const Text& text, std::size_t limit) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + (static_cast<unsigned char>(text[end]) >= 0x81 ? 2 : 1);
        if (next > limit || next > text.size()) break;
        end = next;
    }
    return text.substr(0, end);
}

// The image of the program's icon in its resources, or nothing.
std::string_view programIconImage() {
    HMODULE program = GetModuleHandleW(nullptr);
    const auto bytesOf = [program](HRSRC found) -> std::string_view {
        HGLOBAL loaded = found ? LoadResource(program, found) : nullptr;
        return loaded ? std::string_view(static_cast<const char*>(LockResource(loaded)), SizeofResource(program, found))
                      : std::string_view{};
    };
    const std::string_view group = bytesOf(FindResourceW(program, L"DEFAULT_ICON", RT_GROUP_ICON));
    if (group.empty()) return {};
    auto* directory = reinterpret_cast<BYTE*>(const_cast<char*>(group.data()));
    const int id = LookupIconIdFromDirectoryEx(directory, TRUE, 0, 0, LR_DEFAULTCOLOR);
    return id ? bytesOf(FindResourceW(program, MAKEINTRESOURCEW(id), RT_ICON)) : std::string_view{};
}

void registerWindowClass() {
    registerPlainWindowClass(windowClassName);
    PictureButton::registerClass();
    Label::registerClass();
}

}  // namespace

// One thread kept for the waits on the network: under Wine starting a thread
// costs a few milliseconds, and the start-up waits five times. A job left
// running when the runtime goes keeps the thread until it ends.
class WorkThread {
public:
    WorkThread() : state_(std::make_shared<State>()) {
        std::thread([state = state_] { state->serve(); }).detach();
    }
    ~WorkThread() {
        const std::lock_guard lock(state_->mutex);
        state_->ending = true;
        state_->wake.notify_one();
    }
    WorkThread(const WorkThread&) = delete;
    WorkThread& operator=(const WorkThread&) = delete;

    void post(std::function<void()> job) {
        const std::lock_guard lock(state_->mutex);
        state_->jobs.push_back(std::move(job));
        state_->wake.notify_one();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> jobs;
        bool ending = false;

        void serve() {
            for (;;) {
                std::function<void()> job;
                {
                    std::unique_lock lock(mutex);
                    wake.wait(lock, [this] { return ending || !jobs.empty(); });
                    if (ending) return;
                    job = std::move(jobs.front());
                    jobs.pop_front();
                }
                job();
            }
        }
    };
    std::shared_ptr<State> state_;
};

namespace {

// The proxy for the start-up's online check is looked up by the worker at
// start, and taken by the first check, on the worker; later checks look anew.
using StartupProxy = std::shared_ptr<std::optional<ProxyChoice>>;

NetworkClient winHttpClient(std::string probeUrl, StartupProxy startupProxy) {
    return {.read = [](const Text& url, const HttpLimits& limits, std::stop_token stop) {
                HttpRead read(url, limits);
                const std::stop_callback abort(stop, [&read] { read.abort(); });
                return read.read();
            },
            .isOnline = [probeUrl = std::move(probeUrl), startupProxy](std::stop_token stop) {
                OnlineCheck check(probeUrl);
                const std::stop_callback abort(stop, [&check] { check.abort(); });
                return check.check(std::exchange(*startupProxy, std::nullopt));
            }};
}

}  // namespace

Win32Runtime::Win32Runtime(std::string probeUrl, std::string serverBaseUrl)
    : Win32Runtime(std::move(probeUrl), std::move(serverBaseUrl), std::make_shared<std::optional<ProxyChoice>>()) {}

Win32Runtime::Win32Runtime(std::string probeUrl, std::string serverBaseUrl,
                           std::shared_ptr<std::optional<ProxyChoice>> startupProxy)
    : RuntimeCore(serverBaseUrl, winHttpClient(probeUrl, startupProxy)), worker_(std::make_unique<WorkThread>()) {
    // While this thread waits for the display, the worker loads what the
    // pictures and the reads need, and looks up the proxy of the start-up's
    // online check, which would otherwise hold its last step. A folder
    // server's reads never travel and make no check: neither is wanted, and
    // a slow proxy script would hold the folder's reads behind it.
    worker_->post(&prepareDecoders);
    if (!isFolderAddress(serverBaseUrl)) {
        worker_->post(&prepareHttpReads);
        worker_->post([probeUrl, startupProxy] { *startupProxy = probeProxy(probeUrl); });
    }
    registerWindowClass();
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
}

Win32Runtime::~Win32Runtime() {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    tray_.reset();
    units_.clear();
    // A menu bar's window took its menus with it.
    if (menu_ && IsMenu(menu_)) DestroyMenu(menu_);
    if (background_) DeleteObject(background_);
    for (HICON icon : windowIcons_) {
        if (icon) DestroyIcon(icon);
    }
}

void Win32Runtime::makeWindow(const Form& form) {
    const WindowSettings& settings = form.window;
    background_ = CreateSolidBrush(RGB(settings.background.red, settings.background.green, settings.background.blue));
    // No caption, border or system menu; a taskbar entry unless the form says not.
    // Children clipped: the window's surface is never painted over a unit.
    const DWORD style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (settings.minimisable ? WS_MINIMIZEBOX : 0) |
                        (settings.maximisable ? WS_MAXIMIZEBOX : 0);
    const DWORD exStyle = (settings.taskbarButton ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW) |
                          (settings.alwaysOnTop ? WS_EX_TOPMOST : 0);
    // WIC's first decode loads its codecs: that is done beside the making of
    // the window, which waits on the display.
    auto decoding = std::async(std::launch::async, [&form] {
        std::vector<ButtonPictures> decoded;
        for (const UnitDefinition& definition : form.units) {
            if (const auto* button = std::get_if<PictureButtonSettings>(&definition.settings)) {
                decoded.push_back(decodeButtonPictures(*button));
            }
        }
        return decoded;
    });
    // Made on the primary monitor, at (0, 0), at its scale (the system's,
    // since the user signed in); centred on its work area in form units.
    scale_ = DisplayScale(static_cast<int>(GetDpiForSystem()));
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    const Rect centred = centredOn(primaryWorkArea(scale_), settings.width, settings.height);
    windowShown_ = scale_.windowPixels(centred, screen);
    windowForm_ = formUnitsOf(windowShown_);
    window_ = CreateWindowExW(exStyle, windowClassName, toWide(settings.title).c_str(), style, windowShown_.left,
                              windowShown_.top, windowShown_.width, windowShown_.height, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (!window_) throw std::runtime_error("the window cannot be made");
    placed_ = std::make_unique<PlacedWindow>(window_, windowShown_);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Runtime::windowProc));
    setWindowIcons();
    tray_ = std::make_unique<TrayIcon>(window_, trayMessage);
    buttonPictures_ = decoding.get();
    // The pictures are made: nothing else of the program decodes one.
    releaseDecoders();
}

void Win32Runtime::finishWindow(const Form& form) {
    buttonPictures_.clear();
    menu_ = CreatePopupMenu();
    UINT id = firstMenuItemId;
    for (const Text& caption : form.menu.items) AppendMenuW(menu_, MF_STRING, id++, toWide(caption).c_str());
    // A hidden menu only pops up from the tray; a visible one is the window's menu bar too.
    if (form.menu.visible) {
        HMENU bar = CreateMenu();
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu_), toWide(form.menu.caption).c_str());
        SetMenu(window_, bar);
    }
}

void Win32Runtime::makeUnit(const UnitDefinition& definition, const EditBoxSettings& box) {
    addUnit(std::make_unique<EditBox>(window_, host(), definition, box));
}

void Win32Runtime::makeUnit(const UnitDefinition& definition, const TransparentLabelSettings& label) {
    addUnit(std::make_unique<Label>(window_, host(), definition, label, form().window.background));
}

void Win32Runtime::makeUnit(const UnitDefinition& definition, const PictureButtonSettings&) {
    addUnit(std::make_unique<PictureButton>(window_, host(), definition, std::move(buttonPictures_.at(nextPictures_++))));
}

void Win32Runtime::makeUnit(const UnitDefinition& definition, const HtmlViewerSettings& viewer) {
    addUnit(std::make_unique<HtmlViewer>(window_, host(), definition, viewer));
}

void Win32Runtime::makeUnit(const UnitDefinition& definition, const TimerSettings& timer) {
    const UINT_PTR id = timers_.size() + 1;
    timers_.emplace(id, definition.name);
    // Interval 0 means stopped.
    if (timer.intervalMs > 0) SetTimer(window_, id, static_cast<UINT>(timer.intervalMs), nullptr);
}

void Win32Runtime::addUnit(std::unique_ptr<UnitWindow> unit) {
    if (unit->handle()) placed_->addUnit(unit->handle(), scale_.unitPixels(unit->formRect()));
    byName_.emplace(unit->name(), unit.get());
    units_.push_back(std::move(unit));
}

void Win32Runtime::showWindow() { showFromHidden(); }

void Win32Runtime::showFromHidden() {
    ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
    placed_->shown();
    SetForegroundWindow(window_);
    // The units too, at once: the window no longer paints its surface under them.
    RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Painted first, then focused: the focus waits on the X server.
    if (focusOnShowing_) SetFocus(std::exchange(focusOnShowing_, nullptr));
    completeUnits();
}

void Win32Runtime::completeUnits() {
    for (const auto& unit : units_) {
        if (auto* box = dynamic_cast<EditBox*>(unit.get())) makeControl(*box);
    }
}

void Win32Runtime::makeControl(EditBox& box) {
    if (box.made()) return;
    // Just below the unit before it in the form that has its control.
    HWND above = HWND_TOP;
    for (const auto& unit : units_) {
        if (unit.get() == &box) break;
        if (unit->handle()) above = unit->handle();
    }
    try {
        box.make(above);
    } catch (const std::runtime_error&) {
        // The box keeps its text all the same; only the focus cannot reach it.
        return;
    }
    placed_->addUnit(box.handle(), scale_.unitPixels(box.formRect()));
}

int Win32Runtime::runMessageLoop() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

template <typename Unit>
Unit& Win32Runtime::find(UnitName name) const {
    const auto it = byName_.find(name);
    auto* unit = it == byName_.end() ? nullptr : dynamic_cast<Unit*>(it->second);
    if (!unit) throw std::logic_error("no unit of that kind: " + std::string(name));
    return *unit;
}

HWND Win32Runtime::unitHandle(UnitName name) {
    auto& unit = find<UnitWindow>(name);
    if (auto* box = dynamic_cast<EditBox*>(&unit)) makeControl(*box);
    return unit.handle();
}

LRESULT CALLBACK Win32Runtime::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* runtime = reinterpret_cast<Win32Runtime*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!runtime || runtime->window_ != window) return DefWindowProcW(window, message, wParam, lParam);
    return runtime->onMessage(message, wParam, lParam);
}

LRESULT Win32Runtime::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (placed_->onMessage(message, wParam, lParam)) return 0;
    switch (message) {
        case destroyMessage:
            destroyNow();
            return 0;
        case trayMessage:
            if (const auto code = tray_->codeOf(lParam)) {
                dispatch({EventSource::Kind::Window, {}}, Event::Tray, {.trayCode = *code});
            }
            return 0;
        case WM_TIMER:
            if (const auto it = timers_.find(wParam); it != timers_.end()) raise(it->second, Event::Tick, {});
            return 0;
        case WM_COMMAND:
            if (lParam == 0 && HIWORD(wParam) == 0) {
                const std::size_t item = LOWORD(wParam) - firstMenuItemId;
                if (usable() && item < form().menu.items.size()) {
                    dispatch({EventSource::Kind::MenuItem, form().menu.items[item]}, Event::Selected);
                }
            }
            return 0;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            if (UnitWindow* unit = UnitWindow::of(reinterpret_cast<HWND>(lParam))) {
                if (HBRUSH brush = unit->colours(reinterpret_cast<HDC>(wParam))) {
                    return reinterpret_cast<LRESULT>(brush);
                }
            }
            break;
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(window_, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, background_);
            return TRUE;
        }
        case WM_LBUTTONDOWN:
            // Only the bare surface gets here: units take their own presses.
            if (usable() && form().window.moveByAnyPoint) {
                POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ClientToScreen(window_, &at);
                placed_->movedByUser();
                ReleaseCapture();
                SendMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(at.x, at.y));
                return 0;
            }
            break;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                escapePressed();
                return 0;
            }
            if (wParam == VK_TAB) {
                tabPressed(GetKeyState(VK_SHIFT) < 0);
                return 0;
            }
            break;
        case WM_CLOSE:
            closeAsked();
            return 0;
        case WM_DPICHANGED:
            // Moved to a screen of another scale, or the scale changed.
            rescale(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_GETOBJECT:
            if (const auto answer = answerAccessibleObject(window_, wParam, lParam)) return *answer;
            break;
        default:
            if (message == taskbarCreated_ && tray_) tray_->restore();
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void Win32Runtime::raise(UnitName unit, Event event, const EventArgs& args) {
    dispatch({EventSource::Kind::Unit, std::string(unit)}, event, args);
}

void Win32Runtime::escapePressed() {
    if (usable() && form().window.escCloses) closeAsked();
}

void Win32Runtime::tabPressed(bool backwards) {
    // Along the units' order among the window's children, which is the form's;
    // from the window itself, to the first stop or the last.
    const HWND from = GetFocus() == window_ ? nullptr : GetFocus();
    if (HWND next = GetNextDlgTabItem(window_, from, backwards)) SetFocus(next);
}

void Win32Runtime::closeAsked() {
    // Queued as a handler's would be; during a wait the wait runs it at once.
    destroyWindow();
}

// What the handlers measure from around `shown`: its monitor's screen as they
// see it (see handlerScreen), within what the window manager lets the window
// reach (see ScreenReach).
Rect Win32Runtime::reachAround(const Rect& shown) const {
    const Rect screen = handlerScreenAround(shown);
    return placed_ ? intersection(screen, placed_->reach()) : screen;
}

// The handlers measure from the edges of the part of the screen the window
// reaches (see ScreenReach), in form units; the display from the screen's, in pixels.
Rect Win32Runtime::windowRect() {
    if (!usable()) return {};
    // Only where the window manager or the user put the window is it read
    // back from the display: the handlers' own places come back as set.
    if (placed_->logical() != windowShown_) {
        windowShown_ = placed_->logical();
        windowForm_ = formUnitsOf(windowShown_);
    }
    return windowForm_;
}

// The handlers measure from the screen of the window's monitor; the display from the primary's corner.
Rect Win32Runtime::formUnitsOf(const Rect& shown) const {
    const Rect screen = reachAround(shown);
    const Rect fromScreen{shown.left - screen.left, shown.top - screen.top, shown.width, shown.height};
    return scale_.windowFormUnits(fromScreen, screen.width);
}

void Win32Runtime::setWindowVisible(bool visible) {
    if (!usable()) return;
    if (!visible) {
        ShowWindow(window_, SW_HIDE);
        return;
    }
    // Showing a shown window changes nothing, not even which is in front.
    if (IsWindowVisible(window_) && !IsIconic(window_)) return;
    showFromHidden();
}

void Win32Runtime::moveWindow(const WindowMove& move) {
    if (!usable()) return;
    const Rect now = windowRect();
    const Rect wanted{move.left.value_or(now.left), move.top.value_or(now.top), move.width.value_or(now.width),
                      move.height.value_or(now.height)};
    const Rect screen = reachAround(windowShown_);
    const Rect fromScreen = scale_.windowPixels(wanted, screen.width);
    const Rect shown{fromScreen.left + screen.left, fromScreen.top + screen.top, fromScreen.width, fromScreen.height};
    placed_->move(shown);
    // A place the display refuses leaves the window where it was.
    if (placed_->logical() == shown) {
        windowForm_ = wanted;
        windowShown_ = shown;
    }
}

void Win32Runtime::queueDestruction() { PostMessageW(window_, destroyMessage, 0, 0); }

void Win32Runtime::tearDownWindow() {
    if (tray_) tray_->remove();
    EndMenu();
    for (const auto& [id, name] : timers_) KillTimer(window_, id);
    for (const auto& unit : units_) {
        if (auto* viewer = dynamic_cast<HtmlViewer*>(unit.get())) viewer->stop();
    }
    DestroyWindow(window_);
    PostQuitMessage(0);
}

Text Win32Runtime::content(UnitName editBox) { return usable() ? find<EditBox>(editBox).content() : Text{}; }

void Win32Runtime::setContent(UnitName editBox, const Text& text) {
    if (usable()) find<EditBox>(editBox).setContent(text);
}

std::uint64_t Win32Runtime::contentRevision(UnitName editBox) {
    return usable() ? find<EditBox>(editBox).revision() : 0;
}

void Win32Runtime::setLabelCaption(UnitName label, const Text& caption) {
    if (usable()) find<Label>(label).setCaption(caption);
}

void Win32Runtime::setLabelWidth(UnitName label, int width) {
    if (usable()) find<Label>(label).setWidth(width);
}

void Win32Runtime::setFontUnderline(UnitName unit, bool underline) {
    if (usable()) find<UnitWindow>(unit).setUnderline(underline);
}

void Win32Runtime::setHtmlAddress(UnitName viewer, const Text& address) {
    if (usable()) find<HtmlViewer>(viewer).setAddress(address);
}

void Win32Runtime::giveFocus(UnitName unit) {
    if (!usable()) return;
    const HWND target = unitHandle(unit);
    // A hidden window's unit takes the focus once the window shows, as in Qt.
    // Given now, it would make the hidden window the active one, which under
    // Wine waits tens of milliseconds on the X server, and the keys typed into
    // another program meanwhile would come to a window nobody sees.
    focusOnShowing_ = IsWindowVisible(window_) ? nullptr : target;
    if (!focusOnShowing_) SetFocus(target);
}

void Win32Runtime::hideCaret(UnitName editBox) {
    // A box without its control has no caret, and a null would hide another's.
    if (!usable()) return;
    if (const EditBox& box = find<EditBox>(editBox); box.made()) HideCaret(box.handle());
}

Point Win32Runtime::cursorPosition() {
    if (!usable()) {
        POINT at{};
        GetCursorPos(&at);
        return {scale_.formUnitAt(at.x), scale_.formUnitAt(at.y)};
    }
    const Point at = placed_->cursor();
    const Rect area = reachAround(windowShown_);
    const Point point{scale_.formUnitAt(at.x - area.left), scale_.formUnitAt(at.y - area.top)};
    // On a panel beyond the reach only the window shown there is the window.
    if (beyondReach(at, placed_->realRect(), area)) return awayFrom(windowRect(), point);
    return point;
}

int Win32Runtime::screenWidth() { return scale_.screenFormUnits(reachAround(windowShown_).width); }

void Win32Runtime::messageBox(const Text& text, const Text& caption) {
    // Once the program is ending nothing more is asked of the user.
    if (!usable()) return;
    // The box comes after the tray icon, as it would if the icon were added in
    // place: Wine's shell makes a window of its own active as it docks an
    // icon, and the box would lose its keys to it. Bounded, so that a shell
    // that hangs cannot keep the box away.
    tray_->waitForShell(std::chrono::seconds(1));
    // No owner: the window and the tray keep taking input while it is up.
    showMessageBox(toWide(text), toWide(caption));
}

void Win32Runtime::setTrayIcon(const ByteSet& icoFile, const Text& tooltip) {
    if (!usable()) return;
    trayIco_ = icoFile.bytes;
    trayTooltip_ = toWide(cutAtCharacter(tooltip, tooltipBytes));
    setTrayIconAtScale();
}

void Win32Runtime::setTrayIconAtScale() {
    // Drawn for the tray's size from the picture given, not shrunk by the shell.
    const UINT dpi = static_cast<UINT>(scale_.dpi());
    tray_->set(iconFromIcoFile(trayIco_, GetSystemMetricsForDpi(SM_CXSMICON, dpi), GetSystemMetricsForDpi(SM_CYSMICON, dpi)),
               trayTooltip_);
}

void Win32Runtime::setWindowIcons() {
    const std::string_view image = programIconImage();
    const UINT dpi = static_cast<UINT>(scale_.dpi());
    const int sizes[][2] = {{GetSystemMetricsForDpi(SM_CXICON, dpi), GetSystemMetricsForDpi(SM_CYICON, dpi)},
                            {GetSystemMetricsForDpi(SM_CXSMICON, dpi), GetSystemMetricsForDpi(SM_CYSMICON, dpi)}};
    const WPARAM kinds[] = {ICON_BIG, ICON_SMALL};
    for (std::size_t i = 0; i < 2; ++i) {
        HICON icon = iconFromImage(image, sizes[i][0], sizes[i][1]);
        SendMessageW(window_, WM_SETICON, kinds[i], reinterpret_cast<LPARAM>(icon));
        if (windowIcons_[i]) DestroyIcon(windowIcons_[i]);
        windowIcons_[i] = icon;
    }
}

void Win32Runtime::rescale(int dpi, const RECT& suggested) {
    scale_ = DisplayScale(dpi);
    for (const auto& unit : units_) {
        unit->rescale();
        if (unit->handle()) placed_->unitMoved(unit->handle(), scale_.unitPixels(unit->formRect()));
    }
    setWindowIcons();
    if (!trayIco_.empty()) setTrayIconAtScale();
    // Where the system suggests, the size the form's at the new scale.
    const Rect form = windowRect();
    const Rect there{suggested.left, suggested.top, suggested.right - suggested.left, suggested.bottom - suggested.top};
    const Rect place = formUnitsOf(there);
    moveWindow({place.left, place.top, form.width, form.height});
}

void Win32Runtime::popUpTrayMenu() {
    if (!usable()) return;
    POINT at{};
    GetCursorPos(&at);
    // Without the foreground the menu would not close on a click elsewhere.
    SetForegroundWindow(window_);
    TrackPopupMenu(menu_, TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
    if (usable()) PostMessageW(window_, WM_NULL, 0, 0);
}

void Win32Runtime::setClipboardText(const Text& text) {
    if (!OpenClipboard(usable() ? window_ : nullptr)) return;
    EmptyClipboard();
    const std::wstring wide = toWide(text);
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* target = GlobalLock(memory)) {
            std::copy_n(wide.c_str(), wide.size() + 1, static_cast<wchar_t*>(target));
            GlobalUnlock(memory);
            if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

bool Win32Runtime::pumpPendingMessages() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));  // for the loop it belongs to
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

void Win32Runtime::pumpPendingEvents() { pumpPendingMessages(); }

bool Win32Runtime::waitPainted(std::function<void(std::stop_token)> job) {
    std::shared_ptr<void> finished(CreateEventW(nullptr, TRUE, FALSE, nullptr), CloseHandle);
    std::stop_source stop;
    worker_->post([job = std::move(job), finished, token = stop.get_token()] {
        job(token);
        SetEvent(finished.get());
    });
    waitCut_ = false;
    bool done = false;
    while (!done && !waitCut_) {
        HANDLE handle = finished.get();
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        done = woke == WAIT_OBJECT_0;
        if (!done && !pumpPendingMessages()) break;
    }
    // Unfinished, the job holds all it uses, and the program is ending: it
    // is told to stop, where it can be, and nobody waits for it.
    if (!done) stop.request_stop();
    return done;
}

void Win32Runtime::cutWaitShort() { waitCut_ = true; }

void Win32Runtime::showErrorBox(const Text& text, const Text& caption) {
    showMessageBox(toWide(text), toWide(caption));
}

void Win32Runtime::openUrl(const Text& url) {
    if (!com_) com_.emplace();
    qc::openUrl(url);
}

}  // namespace qc::win32
