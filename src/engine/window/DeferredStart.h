#pragma once
// Work a windowed start leaves until its first frame is on screen (opening the sound device,
// starting the game controllers): each job runs once, in the order it was added.

#include <functional>
#include <vector>

namespace hv {

class DeferredStart {
public:
    void add(std::function<void()> job) { jobs_.push_back(std::move(job)); }
    // Runs the jobs added so far, in order, and forgets them; a job that one of them adds waits
    // for the next run().
    void run();
    bool empty() const { return jobs_.empty(); }

private:
    std::vector<std::function<void()>> jobs_;
};

}  // namespace hv
