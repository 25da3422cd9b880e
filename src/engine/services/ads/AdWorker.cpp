#include "engine/services/ads/AdWorker.h"

namespace hv {

AdWorker::AdWorker() = default;

AdWorker::~AdWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void AdWorker::submit(double due, std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The thread starts with the first job, so runs without ads have none.
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    jobs_.emplace(std::make_pair(due, nextSeq_++), std::move(work));
}

std::thread::id AdWorker::threadId() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return thread_.get_id();
}

void AdWorker::advanceTo(double clock) {
    std::unique_lock<std::mutex> lock(mutex_);
    clock_ = clock;
    // Nothing due: no need to wake the worker.
    if (jobs_.empty() || jobs_.begin()->first.first > clock_ + 1e-9) return;
    std::uint64_t ticket = ++requested_;
    wake_.notify_all();
    done_.wait(lock, [&] { return completed_ >= ticket; });
}

void AdWorker::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stop_ || completed_ < requested_; });
        if (stop_) return;
        std::uint64_t ticket = requested_;
        // Jobs may submit more jobs; those that are already due run in this same advance.
        while (!jobs_.empty() && jobs_.begin()->first.first <= clock_ + 1e-9) {
            auto work = std::move(jobs_.begin()->second);
            jobs_.erase(jobs_.begin());
            lock.unlock();
            work();
            lock.lock();
        }
        completed_ = ticket;
        done_.notify_all();
    }
}

}  // namespace hv
