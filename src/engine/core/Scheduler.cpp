/*
 * Keeps two lists, operations due at a game time and suspended coroutines, and advances both in
 * runDue: first the due operations, then the routines whose wait is over. Starting a routine runs
 * its first step at once; after each step, resume records what the next wait is measured from and
 * due checks it. Stopping only marks a routine dead, and the sweep that ends a pass destroys its
 * coroutine. An exception derived from std::exception is logged, and the pass goes on.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/services/Log.h"

namespace hv {

Scheduler::~Scheduler() {
    for (auto& r : routines_)
        if (r->h) r->h.destroy();
}

void Scheduler::invoke(Behaviour& owner, const std::string& op, double seconds) {
    const OpInfo* info = owner.type().findOp(op);
    if (!info) throw EngineError("cannot schedule " + owner.type().name + "." + op + ": no such operation");
    if (info->argType != ArgType::None)
        throw EngineError("cannot schedule " + owner.type().name + "." + op + ": it takes an argument");
    // A negative delay counts as zero: at time 10, a delay of -2 gives due 10. seq keeps
    // operations with equal due times in the order they were scheduled.
    scheduled_.push_back({Handle<Behaviour>(&owner), &owner, info, time_.time + std::max(0.0, seconds), seq_++});
}

void Scheduler::cancel(const Behaviour& owner, const std::string* op) {
    std::erase_if(scheduled_, [&](const Scheduled& s) { return s.key == &owner && (!op || s.op->name == *op); });
}

bool Scheduler::isInvoking(const Behaviour& owner, const std::string& op) const {
    return std::any_of(scheduled_.begin(), scheduled_.end(),
                       [&](const Scheduled& s) { return s.key == &owner && s.op->name == op && s.owner; });
}

// Takes over the coroutine handle; an empty one gives id 0, which no stored routine has, as ids
// count from 1. The first step runs before this returns.
RoutineId Scheduler::start(Behaviour& owner, Routine routine) {
    auto st = std::make_unique<RoutineState>();
    st->id = nextRoutine_++;
    st->owner = &owner;
    st->key = &owner;
    st->h = routine.release();
    if (!st->h) return 0;
    RoutineState& ref = *st;
    routines_.push_back(std::move(st));
    // A routine of an inactive object does not run.
    if (!owner.gameObject().activeInHierarchy()) {
        // Stored dead rather than dropped, so the next sweep destroys the coroutine.
        ref.dead = true;
        return ref.id;
    }
    RoutineId id = ref.id;
    resume(ref);
    return id;
}

// Only sets a flag, so a routine can stop itself in the middle of its own step without its
// coroutine being destroyed under it.
void Scheduler::stop(RoutineId id) {
    for (auto& r : routines_)
        if (r->id == id) r->dead = true;
}

void Scheduler::stopRoutines(const Behaviour& owner) {
    for (auto& r : routines_)
        if (r->key == &owner) r->dead = true;
}

size_t Scheduler::routineCount() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r->dead; }));
}

void Scheduler::resume(RoutineState& r) {
    r.running = true;
    ++depth_;
    r.h.resume();
    --depth_;
    r.running = false;
    auto& p = r.h.promise();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            std::string who = r.owner ? r.owner->type().name + " on " + r.owner->gameObject().path() : "routine";
            Log::Error("routine of " + who + ": " + e.what());
        }
        p.error = nullptr;
        r.dead = true;
    }
    if (r.h.done()) {
        r.dead = true;
        return;
    }
    // Waits count from the end of the step: at game time 5, a wait of 2 game seconds sets target
    // 7. Game seconds stand still while timeScale is 0; real seconds do not.
    r.frame = time_.frameCount;
    switch (p.wait.kind) {
        case WaitSpec::Kind::GameSeconds: r.target = time_.time + p.wait.seconds; break;
        case WaitSpec::Kind::RealSeconds: r.target = time_.realtime + p.wait.seconds; break;
        default: r.target = 0; break;
    }
}

// The 1e-9 absorbs rounding in the summed clocks. An Until wait with no condition is due at once.
bool Scheduler::due(RoutineState& r) const {
    const WaitSpec& w = r.h.promise().wait;
    switch (w.kind) {
        case WaitSpec::Kind::NextFrame: return time_.frameCount > r.frame;
        case WaitSpec::Kind::GameSeconds: return time_.time >= r.target - 1e-9;
        case WaitSpec::Kind::RealSeconds: return time_.realtime >= r.target - 1e-9;
        case WaitSpec::Kind::Until: return !w.condition || w.condition();
    }
    return true;
}

void Scheduler::runDue() {
    // Routines that exist when the pass begins.
    std::vector<RoutineState*> snapshot;
    // Starting a routine during the pass can reallocate routines_, but the states are held by
    // unique_ptr, so these pointers stay good.
    for (auto& r : routines_) snapshot.push_back(r.get());

    // Scheduled operations due when the pass begins, in order of due time.
    std::vector<Scheduled> dueOps;
    double now = time_.time;
    // Moves later operations to the front and due ones to the tail, which is then taken out: at
    // now 5, dues 5.2, 5.0, 4.9 leave 5.2 waiting and run 4.9, then 5.0. An operation that
    // schedules itself again with no delay therefore waits for the next pass.
    auto split = std::stable_partition(scheduled_.begin(), scheduled_.end(),
                                       [&](const Scheduled& s) { return s.due > now + 1e-9; });
    dueOps.assign(std::make_move_iterator(split), std::make_move_iterator(scheduled_.end()));
    scheduled_.erase(split, scheduled_.end());
    std::stable_sort(dueOps.begin(), dueOps.end(), [](auto& a, auto& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& s : dueOps) {
        Behaviour* b = s.owner.get();
        if (!b) continue;
        try {
            s.op->invoke(*b, Arg{});
        } catch (const std::exception& e) {
            Log::Error(b->type().name + "." + s.op->name + " on " + b->gameObject().path() + ": " + e.what());
        }
    }

    for (RoutineState* r : snapshot) {
        // Checked here and not when the snapshot is taken, because an operation or an earlier
        // routine in this pass may have stopped this one.
        if (r->dead || r->running) continue;
        if (!r->owner) {
            r->dead = true;
            continue;
        }
        if (due(*r)) resume(*r);
    }
    sweep();
}

void Scheduler::sweep() {
    // While a step is on the stack nothing is erased, since resume still uses its state
    // afterwards.
    if (depth_ > 0) return;
    std::erase_if(routines_, [](std::unique_ptr<RoutineState>& r) {
        if (!r->dead || r->running) return false;
        if (r->h) r->h.destroy();
        return true;
    });
}

}  // namespace hv
