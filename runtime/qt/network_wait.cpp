#include "runtime/qt/network_wait.h"

#include <QEventLoop>
#include <QMetaObject>
#include <stdexcept>
#include <thread>

namespace qc {

bool NetworkWait::run(const std::function<void(std::stop_token)>& job) {
    // Handlers never run during a wait, so none can start a second one.
    if (active()) throw std::logic_error("a network wait inside another one");
    QEventLoop loop;
    std::function<void()> abort = [&loop] { loop.exit(1); };
    aborting_ = &abort;
    int outcome = 0;
    {
        // Declared after the loop: the worker is stopped and joined before
        // the loop it posts to goes away, and ~QObject drops a post in flight.
        std::jthread worker([&job, &loop](std::stop_token stop) {
            job(stop);
            QMetaObject::invokeMethod(&loop, [&loop] { loop.exit(0); }, Qt::QueuedConnection);
        });
        outcome = loop.exec();
    }
    aborting_ = nullptr;
    return outcome == 0;
}

void NetworkWait::abort() {
    if (aborting_) (*aborting_)();
}

}  // namespace qc
