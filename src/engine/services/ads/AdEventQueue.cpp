/*
 * Queues callbacks under a mutex, each with the thread that posted it, and runs them in batches.
 */
#include "engine/services/ads/AdEventQueue.h"

namespace hv {

void AdEventQueue::post(std::function<void()> event) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back({std::move(event), std::this_thread::get_id()});
}

void AdEventQueue::drain() {
    std::deque<Entry> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapped out so that the mutex is free while events run; an event can then call post()
        // without deadlock.
        batch.swap(entries_);
    }
    for (auto& e : batch) {
        origin_ = e.origin;
        e.run();
    }
    origin_ = {};
}

size_t AdEventQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

}  // namespace hv
