#pragma once
// The ad services' own thread. Work is queued with the ad clock time at which it is due; each
// frame the frame loop moves the clock on and waits while the worker runs everything now due, in
// order of due time, then of submission. So the simulated services answer on their own thread
// yet exactly the same way in every run.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace hv {

class AdWorker {
public:
    AdWorker();
    ~AdWorker();
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    void submit(double due, std::function<void()> work);
    // Runs on the worker every job due by `clock`; returns once they have run.
    void advanceTo(double clock);
    // The worker's thread (none before the first job).
    std::thread::id threadId() const;

private:
    void loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::map<std::pair<double, std::uint64_t>, std::function<void()>> jobs_;
    std::uint64_t nextSeq_ = 0;
    double clock_ = 0;
    std::uint64_t requested_ = 0;  // advances asked for
    std::uint64_t completed_ = 0;  // advances finished
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace hv
