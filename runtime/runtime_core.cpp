#include "runtime/runtime_core.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "runtime/folder_read.h"
#include "runtime/gbk.h"

namespace qc {

RuntimeCore::RuntimeCore(std::string serverBaseUrl, NetworkClient network)
    : serverBaseUrl_(std::move(serverBaseUrl)), network_(std::move(network)) {}

int RuntimeCore::run(const Form& form) {
    try {
        build(form);
    } catch (const std::exception&) {
        form_ = nullptr;  // no handler runs on a half-made window
        showErrorBox("运行时出错!\n\n错误信息：载入启动窗口失败"_gbk, "错误"_gbk);
        return -1;
    }
    raiseCreated();
    showIfStillThere();
    if (!windowExists()) return 0;
    return runMessageLoop();
}

void RuntimeCore::build(const Form& form) {
    form_ = &form;
    makeWindow(form);
    windowMade_ = true;
    for (const UnitDefinition& definition : form.units) makeUnitOf(definition);
    finishWindow(form);
}

void RuntimeCore::raiseCreated() { dispatch({EventSource::Kind::Window, {}}, Event::Created); }

void RuntimeCore::showIfStillThere() {
    // A destruction asked for by the created event would only flash the window.
    if (usable() && !destroyPending_) showWindow();
}

void RuntimeCore::dispatch(const EventSource& source, Event event, const EventArgs& args) {
    // Once the window is gone no handler runs: they would find no units.
    if (!usable()) return;
    form_->dispatch(*this, source, event, args, waiting_);
}

void RuntimeCore::destroyWindow() {
    if (!usable() || destroyPending_) return;
    destroyPending_ = true;
    queueDestruction();
    // Nobody waits for a read whose window has gone.
    if (waiting_) cutWaitShort();
}

void RuntimeCore::destroyNow() {
    if (destroyed_) return;
    destroyed_ = true;
    tearDownWindow();
}

bool RuntimeCore::windowExists() { return usable(); }

void RuntimeCore::processPendingEvents() {
    pumpPendingEvents();
    // A destruction asked for by an event handled just now would otherwise
    // wait for the next loop, and the interrupted click would go on.
    if (destroyPending_) destroyNow();
}

void RuntimeCore::randomSeed() { random_.seedFromClock(); }

int RuntimeCore::randomInteger(int min, int max) { return random_.between(min, max); }

bool RuntimeCore::awaitNetwork(std::function<void(std::stop_token)> job) {
    if (!usable() || destroyPending_) return false;
    waiting_ = true;
    const bool done = waitPainted(std::move(job));
    waiting_ = false;
    // A close during the wait is carried out now, not after the handler, so
    // the window goes at once and the handler's remaining calls do nothing.
    if (destroyPending_) destroyNow();
    return done && usable();
}

ByteSet RuntimeCore::httpRead(const Text& url, std::size_t maxBodyBytes) {
    auto body = std::make_shared<ByteSet>();
    std::function<void(std::stop_token)> read;
    if (isFolderAddress(url)) {
        // A folder on a slow disk is waited for as a server is: painted and closable.
        read = [base = serverBaseUrl_, url, maxBodyBytes, body](std::stop_token) {
            *body = readFromFolder(base, url, maxBodyBytes);
        };
    } else {
        HttpLimits limits;
        limits.maxBodyBytes = maxBodyBytes;
        read = [client = network_.read, url, limits, body](std::stop_token stop) {
            *body = client(url, limits, std::move(stop));
        };
    }
    if (!awaitNetwork(std::move(read))) return {};
    return std::move(*body);
}

// Without a window there is nobody to tell that the machine is offline; a
// folder server's reads never travel, so the network cannot fail them.
bool RuntimeCore::isOnline() {
    if (!usable() || isFolderAddress(serverBaseUrl_)) return true;
    auto online = std::make_shared<bool>(false);
    const bool done = awaitNetwork([check = network_.isOnline, online](std::stop_token stop) {
        *online = check(std::move(stop));
    });
    return !done || *online;
}

}  // namespace qc
