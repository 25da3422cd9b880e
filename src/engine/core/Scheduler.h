#pragma once
// Operations scheduled by name after some game time, and routines waiting for their next step.
// Both run in the frame's scheduling pass; a pass runs only what was due when it began.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace hv {

class Scheduler {
public:
    explicit Scheduler(const TimeState& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void invoke(Behaviour& owner, const std::string& op, double seconds);
    void cancel(const Behaviour& owner, const std::string* op);
    bool isInvoking(const Behaviour& owner, const std::string& op) const;

    RoutineId start(Behaviour& owner, Routine routine);
    void stop(RoutineId id);
    // Stops every routine of this behaviour (its object was deactivated or destroyed).
    void stopRoutines(const Behaviour& owner);

    // The scheduling pass of a frame.
    void runDue();

    size_t scheduledCount() const { return scheduled_.size(); }
    size_t routineCount() const;

private:
    struct Scheduled {
        Handle<Behaviour> owner;
        const Behaviour* key;
        const OpInfo* op;
        double due;
        std::uint64_t seq;
    };
    struct RoutineState {
        RoutineId id;
        Handle<Behaviour> owner;
        const Behaviour* key;
        Routine::Handle h;
        double target = 0;
        std::uint64_t frame = 0;
        bool running = false;
        bool dead = false;
    };
    void resume(RoutineState& r);
    bool due(RoutineState& r) const;
    void sweep();

    const TimeState& time_;
    std::vector<Scheduled> scheduled_;
    std::vector<std::unique_ptr<RoutineState>> routines_;
    std::uint64_t seq_ = 0;
    RoutineId nextRoutine_ = 1;
    int depth_ = 0;
};

}  // namespace hv
