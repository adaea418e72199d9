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
#include <string>
#include <vector>

#include "runtime/form_types.h"
#include "runtime/qt/network_wait.h"
#include "runtime/random.h"
#include "runtime/runtime.h"

namespace qc {

class EditBoxUnit;
class FormWindow;
class HtmlViewerUnit;
class LabelUnit;

class QtRuntime final : public QObject, public Runtime {
public:
    // A read of a file: address goes to the folder that serverBaseUrl names, and
    // never out of it; with no such folder it reads nothing.
    QtRuntime(std::string probeUrl, std::string_view programIconIco, std::string serverBaseUrl = {});
    ~QtRuntime() override;

    // Builds the window, raises created, shows it if it is still there and
    // runs the message loop until it is destroyed. Returns the exit code.
    int run(const Form& form);

    // The steps of run, for tests that drive the loop themselves.
    // build throws std::runtime_error when a unit cannot be made.
    void build(const Form& form);
    void raiseCreated();
    void showIfStillThere();
    QWidget* window() const;
    QWidget* unitWidget(UnitName name) const;
    QMenu& trayMenu() { return menu_; }
    QSystemTrayIcon& trayIcon() { return tray_; }

    Rect windowRect() override;
    void setWindowVisible(bool visible) override;
    void moveWindow(const WindowMove& move) override;
    void destroyWindow() override;
    bool windowExists() override;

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
    void processPendingEvents() override;
    void randomSeed() override;
    int randomInteger(int min, int max) override;

    ByteSet httpRead(const Text& url, std::size_t maxBodyBytes) override;
    bool isOnline() override;
    void openUrl(const Text& url) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUnit(const UnitDefinition& definition);
    void dispatch(const EventSource& source, Event event, const EventArgs& args = {});
    void destroyNow();
    void showPendingMenu();
    // Runs a network job while the window stays painted and closable; false
    // when the window went meanwhile, which ends the wait at once.
    bool awaitNetwork(const std::function<void(std::stop_token)>& job);
    bool usable() const { return window_ && !destroyed_; }
    template <typename Unit>
    Unit* find(const std::map<std::string, Unit*, std::less<>>& units, UnitName name) const;

    std::string probeUrl_;
    std::string serverBaseUrl_;
    const Form* form_ = nullptr;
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
    RandomGenerator random_;
    QEventLoop* mainLoop_ = nullptr;
    // Boxes up in handlers below; the end of the program closes them.
    std::vector<const std::function<void()>*> openBoxes_;
    NetworkWait network_;
    bool destroyPending_ = false;
    bool destroyed_ = false;
};

}  // namespace qc
