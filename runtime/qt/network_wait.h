#pragma once
// Waiting for the network without freezing the window.

#include <functional>
#include <stop_token>

namespace qc {

// Runs one blocking network job on a worker thread while a local event loop
// on the GUI thread keeps the window painted and its input flowing. The
// caller waits as for a synchronous call; what the input may do meanwhile is
// the caller's business (see QtRuntime::dispatch).
class NetworkWait {
public:
    // True when the job ran to its end; false when abort() ended the wait
    // first, in which case the job has been stopped and has returned. A
    // stopped job must return at once, so that nothing ending the program
    // waits on the network: the reads and the probe leave a name lookup
    // still going on to end by itself.
    bool run(const std::function<void(std::stop_token)>& job);

    // Ends the current wait at once; nothing when there is none.
    void abort();

    bool active() const { return aborting_ != nullptr; }

private:
    std::function<void()>* aborting_ = nullptr;
};

}  // namespace qc
