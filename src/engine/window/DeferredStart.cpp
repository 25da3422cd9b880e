/*
 * Runs queued jobs once each, in the order they were added.
 */
#include "engine/window/DeferredStart.h"

namespace hv {

void DeferredStart::run() {
    std::vector<std::function<void()>> due;
    // Emptying jobs_ first keeps a job's own add() from growing the vector being walked.
    due.swap(jobs_);
    for (auto& job : due) job();
}

}  // namespace hv
