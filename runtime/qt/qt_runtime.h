#pragma once
// The runtime on Qt Widgets, with the network on libcurl.

#include <QEventLoop>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string_view>
#include <string>
#include <vector>

#include "runtime/form_types.h"
#include "runtime/qt/network_wait.h"
#include "runtime/qt/unit_events.h"
#include "runtime/runtime_core.h"

namespace qc {

class EditBoxUnit;
class FormWindow;
class HtmlViewerUnit;
class LabelUnit;

class QtRuntime final : public QObject, public RuntimeCore {
public:
    QtRuntime(std::string probeUrl, std::string_view programIconIco, std::string serverBaseUrl = {});
    ~QtRuntime() override;

    // The window; its units are its children by their form names, and the
    // tray icon, with its menu, is this runtime's child.
    QWidget* window() const;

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeWindow(const Form& form) override;
    void finishWindow(const Form& form) override;
    void makeUnit(const UnitDefinition& definition, const EditBoxSettings& box) override;
    void makeUnit(const UnitDefinition& definition, const TransparentLabelSettings& label) override;
    void makeUnit(const UnitDefinition& definition, const PictureButtonSettings& button) override;
    void makeUnit(const UnitDefinition& definition, const TimerSettings& timer) override;
    void makeUnit(const UnitDefinition& definition, const HtmlViewerSettings& viewer) override;
    // Places a unit's widget as the form has it, below the units before it;
    // the hand pointer goes on `pointerArea` when the widget has one of its own.
    void placeUnit(const UnitDefinition& definition, QWidget* widget, QWidget* pointerArea = nullptr);
    void showWindow() override;
    int runMessageLoop() override;
    void queueDestruction() override;
    void tearDownWindow() override;
    void pumpPendingEvents() override;
    bool waitPainted(std::function<void(std::stop_token)> job) override;
    void cutWaitShort() override;
    void showErrorBox(const Text& text, const Text& caption) override;

    void raiseFromUnit(UnitName unit, Event event, const EventArgs& args = {});
    // Where the units that raise their own events report them.
    EventSink unitSink();
    void showPendingMenu();
    template <typename Unit>
    Unit* find(const std::map<std::string, Unit*, std::less<>>& units, UnitName name) const;

    std::unique_ptr<FormWindow> window_;
    std::map<std::string, QWidget*, std::less<>> widgets_;
    std::map<std::string, EditBoxUnit*, std::less<>> editBoxes_;
    std::map<std::string, LabelUnit*, std::less<>> labels_;
    std::map<std::string, HtmlViewerUnit*, std::less<>> viewers_;
    std::vector<std::unique_ptr<QTimer>> timers_;
    QSystemTrayIcon tray_;
    QMenu menu_;
    std::optional<QPoint> menuAt_;  // a menu asked for, waiting for the window to come forward
    QTimer menuDelay_;
    QEventLoop* mainLoop_ = nullptr;
    // Boxes up in handlers below; the end of the program closes them.
    std::vector<const std::function<void()>*> openBoxes_;
    NetworkWait network_;
};

}  // namespace qc
