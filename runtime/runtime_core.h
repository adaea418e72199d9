#pragma once
// The runtime's life, the same on every platform: the window made and
// shown, which handlers may run and when, its destruction, the waits on the
// network and what a read of the quote server is. A backend supplies the
// native window, its units and the network client through the ports below.

#include <functional>
#include <stop_token>
#include <string>

#include "runtime/form_types.h"
#include "runtime/network_limits.h"
#include "runtime/random.h"
#include "runtime/runtime.h"
#include "runtime/unit_factory.h"

namespace qc {

// The platform's network client. Both run on another thread than the
// window's, and return at once when stop is asked, so that nothing ending
// the program waits on the network. They may outlive the runtime.
struct NetworkClient {
    std::function<ByteSet(const Text& url, const HttpLimits& limits, std::stop_token stop)> read;
    std::function<bool(std::stop_token stop)> isOnline;  // asks the probe
};

class RuntimeCore : public Runtime, protected UnitFactory {
public:
    // Builds the window, raises created, shows it if it is still there and
    // runs the message loop until it is destroyed. Returns the exit code.
    int run(const Form& form);

    // The steps of run, for tests that drive the loop themselves.
    // build throws std::runtime_error when a unit cannot be made.
    void build(const Form& form);
    void raiseCreated();
    void showIfStillThere();

    void destroyWindow() final;
    bool windowExists() final;
    void processPendingEvents() final;
    void randomSeed() final;
    int randomInteger(int min, int max) final;
    ByteSet httpRead(const Text& url, std::size_t maxBodyBytes) final;
    bool isOnline() final;

protected:
    // A read goes to the folder that serverBaseUrl names, when it names one,
    // and never out of it; a folder server makes no online check.
    RuntimeCore(std::string serverBaseUrl, NetworkClient network);
    ~RuntimeCore() override = default;

    // The window is there and its units may be used.
    bool usable() const { return form_ != nullptr && windowMade_ && !destroyed_; }
    const Form& form() const { return *form_; }
    // Runs the handler bound to an event, unless the window is gone.
    void dispatch(const EventSource& source, Event event, const EventArgs& args = {});
    // Carries out the destruction destroyWindow queued, once; the backend
    // calls it when what it queued comes round.
    void destroyNow();

    // The ports. Made before the units, and finished after them: the keys
    // and the menu.
    virtual void makeWindow(const Form& form) = 0;
    virtual void finishWindow(const Form& form) = 0;
    virtual void showWindow() = 0;
    virtual int runMessageLoop() = 0;
    // Has destroyNow called from the message loop, after the current handler.
    virtual void queueDestruction() = 0;
    // The native side of destroyNow: the window, its tray icon, timers and
    // boxes go, and the message loop ends.
    virtual void tearDownWindow() = 0;
    virtual void pumpPendingEvents() = 0;
    // Runs the job on another thread while the window stays painted and its
    // input flows. True when the job ended; false when cutWaitShort came
    // first or the message loop was quit, in which case stop is asked of the
    // job and nobody waits for it further. The job owns all it uses.
    virtual bool waitPainted(std::function<void(std::stop_token)> job) = 0;
    virtual void cutWaitShort() = 0;
    virtual void showErrorBox(const Text& text, const Text& caption) = 0;

private:
    // False, without waiting, once the window is gone or going.
    bool awaitNetwork(std::function<void(std::stop_token)> job);

    std::string serverBaseUrl_;
    NetworkClient network_;
    const Form* form_ = nullptr;
    RandomGenerator random_;
    bool windowMade_ = false;
    // While a read or the online check is waited for, no handler runs.
    bool waiting_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
};

}  // namespace qc
