#pragma once
// Work that may never end, waited for a bounded time: a proxy script that
// loops, or a name lookup that hangs, cannot be stopped, only left.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace qc::win32 {

// What `work` gives, on a thread of its own, when it gives it within `limit`;
// else nothing, and the work goes on by itself, holding all it uses.
template <typename Result, typename Work>
std::optional<Result> withinTime(Work work, std::chrono::milliseconds limit) {
    struct Outcome {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::optional<Result> result;
    };
    const auto outcome = std::make_shared<Outcome>();
    std::thread([outcome, work = std::move(work)]() mutable {
        std::optional<Result> result = work();
        const std::lock_guard lock(outcome->mutex);
        outcome->result = std::move(result);
        outcome->done = true;
        outcome->finished.notify_all();
    }).detach();
    std::unique_lock lock(outcome->mutex);
    if (!outcome->finished.wait_for(lock, limit, [&] { return outcome->done; })) return std::nullopt;
    return std::move(outcome->result);
}

}  // namespace qc::win32
