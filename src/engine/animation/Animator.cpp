/*
 * Runs a state machine over animation clips. Each Update takes at most one transition, then moves
 * the clip time on, writes the pose to the transforms and fires the events passed on the way.
 * values_ is indexed like the controller's parameters, targets_ by clip and then by track; begin
 * builds both, so the parameter, Play and query calls go through ensureBegun first. entered_ rises
 * with each state entry and controller change, which is how fireEvents notices that an event has
 * moved the machine.
 */
#include "engine/animation/Animator.h"

#include <cmath>
#include <exception>

#include "engine/animation/AnimatorControllerCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/Log.h"

namespace hv {

namespace {

using Kind = AnimatorController::ParameterKind;
using Test = AnimatorController::Condition::Test;

// Passes of a looping clip worked through in one frame, at most (a clip far shorter than a frame).
constexpr long kMaxPassesPerFrame = 1000;

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Bool: return "bool";
        case Kind::Trigger: return "trigger";
        case Kind::Float: return "float";
    }
    return "?";
}

}  // namespace

HV_REGISTER(Animator, Behaviour) {
    t.field("speed", &Animator::speed)
        .property("controller", &Animator::controller, &Animator::setController)
        .op("SetTrigger", &Animator::SetTrigger)
        .op("ResetTrigger", &Animator::ResetTrigger)
        .op("Play", &Animator::Play)
        .op("SetBoolTrue", &Animator::SetBoolTrue)
        .op("SetBoolFalse", &Animator::SetBoolFalse);
}

void Animator::setController(AnimatorController c) {
    // A controller just read from a scene file is checked against this object once the file is built.
    if (c.checkAgainst) {
        *c.checkAgainst = this;
        c.checkAgainst.reset();
    }
    // The runtime state is only marked stale here; begin rebuilds it at the next call that needs
    // it. Raising entered_ stops a fireEvents under way, whose clip belonged to the old
    // controller.
    controller_ = std::move(c);
    begun_ = false;
    ++entered_;
}

void Animator::begin() {
    begun_ = true;
    values_.clear();
    for (const auto& p : controller_.parameters) values_.push_back(p.initial);
    targets_.clear();
    for (const auto& clip : controller_.clips) {
        // One handle per track, found child or not, so targets_[clip][k] stays in step with
        // tracks[k]. Paths are resolved only here: a child added later is not picked up until the
        // controller is set again.
        auto& list = targets_.emplace_back();
        for (const auto& track : clip.tracks)
            list.emplace_back(track.path.empty() ? &transform() : transform().Find(track.path));
    }
    // -1 stands for no state; a controller without states stays there and Update leaves the object
    // alone.
    state_ = -1;
    if (!controller_.states.empty()) enter(controller_.entry, 0);
}

void Animator::Awake() { ensureBegun(); }

void Animator::Update() {
    ensureBegun();
    if (state_ < 0) return;
    double dt = static_cast<double>(Time::deltaTime()) * speed;
    // Tested on the time the last frame reached; a state entered here then advances by the whole
    // of this frame's dt.
    takeTransition();
    advance(dt);
}

// ---- parameters ----

void Animator::warnOnce(const std::string& key, const std::string& text) {
    // insert reports true only for a new key. The keys outlive a change of controller, so a
    // repeated mistake stays silent.
    if (warned_.insert(key).second) Log::Warning("Animator on " + gameObject().path() + ": " + text);
}

// Gives the index into values_, or -1 after a warning, which the callers turn into no change,
// false or 0.
int Animator::parameter(const std::string& name, Kind kind, const char* use) {
    ensureBegun();
    int p = controller_.findParameter(name);
    if (p < 0) {
        warnOnce("parameter " + name, std::string(use) + "(\"" + name + "\"): no such parameter");
        return -1;
    }
    Kind has = controller_.parameters[p].kind;
    // A trigger may be read as a bool but not set as one. The exception hangs on the text of
    // `use`, so GetBool must pass exactly that name.
    bool fits = has == kind || (kind == Kind::Bool && has == Kind::Trigger && std::string(use) == "GetBool");
    if (!fits) {
        warnOnce("parameter " + name, std::string(use) + "(\"" + name + "\"): it is a " + kindName(has) + " parameter");
        return -1;
    }
    return p;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (int p = parameter(name, Kind::Bool, "SetBool"); p >= 0) values_[p] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(const std::string& name) {
    int p = parameter(name, Kind::Bool, "GetBool");
    return p >= 0 && values_[p] != 0;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (int p = parameter(name, Kind::Float, "SetFloat"); p >= 0) values_[p] = value;
}

float Animator::GetFloat(const std::string& name) {
    int p = parameter(name, Kind::Float, "GetFloat");
    return p >= 0 ? values_[p] : 0.0f;
}

void Animator::SetTrigger(const std::string& name) {
    if (int p = parameter(name, Kind::Trigger, "SetTrigger"); p >= 0) values_[p] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    if (int p = parameter(name, Kind::Trigger, "ResetTrigger"); p >= 0) values_[p] = 0;
}

void Animator::Play(const std::string& stateName) {
    ensureBegun();
    int s = controller_.findState(stateName);
    if (s < 0) {
        warnOnce("state " + stateName, "Play(\"" + stateName + "\"): no such state");
        return;
    }
    // Restarts the state even if it is the current one, and ends a cross-fade under way. The new
    // pose is first written by the next advance.
    enter(s, 0);
}

const std::string& Animator::currentState() {
    // Static because a reference is returned; the other result refers into controller_ and lasts
    // only until that is replaced.
    static const std::string none;
    ensureBegun();
    return state_ < 0 ? none : controller_.states[state_].name;
}

double Animator::stateTime() {
    ensureBegun();
    return played_;
}

bool Animator::isInTransition() {
    ensureBegun();
    return fade_ > 0;
}

// ---- the state machine ----

bool Animator::holds(const AnimatorController::Transition& t) const {
    // All conditions must pass; a transition with neither conditions nor exit time holds at once.
    for (const auto& c : t.conditions) {
        float v = values_[c.parameter];
        bool ok = false;
        switch (c.test) {
            case Test::IsTrue:
            case Test::TriggerSet: ok = v != 0; break;
            case Test::IsFalse: ok = v == 0; break;
            case Test::Greater: ok = v > c.threshold; break;
            case Test::Less: ok = v < c.threshold; break;
        }
        if (!ok) return false;
    }
    // Exit time counts clip lengths, and played_ is not wrapped: 1.5 on a looping clip of 2
    // seconds waits for 3 seconds played.
    if (t.exitTime) {
        int clip = controller_.states[state_].clip;
        float length = clip >= 0 ? controller_.clips[clip].length : 0;
        // A state without a clip, or with a clip of no length, is over at once.
        if (length > 0 && played_ / length < *t.exitTime) return false;
    }
    return true;
}

// The "any state" list goes first, then the state's own, and the first transition that holds wins,
// so list order is priority. Triggers of transitions not taken stay set.
bool Animator::takeTransition() {
    auto take = [&](const AnimatorController::Transition& t) {
        // The triggers this transition waited for are used up.
        for (const auto& c : t.conditions)
            if (c.test == Test::TriggerSet) values_[c.parameter] = 0;
        enter(t.to, t.fade);
    };
    // An "any state" transition does not restart the state it leads to.
    for (const auto& t : controller_.anyState)
        if (t.to != state_ && holds(t)) {
            take(t);
            return true;
        }
    for (const auto& t : controller_.states[state_].transitions)
        if (holds(t)) {
            take(t);
            return true;
        }
    return false;
}

void Animator::enter(int state, float fade) {
    int clip = controller_.states[state].clip;
    // advance returns early for a state without a clip, so a fade into one would never end.
    fade_ = clip >= 0 ? fade : 0;
    faded_ = 0;
    fromVector_.clear();
    fromRotation_.clear();
    if (fade_ > 0) {
        // The cross-fade starts from the pose as it stands now.
        for (const auto& h : targets_[clip]) {
            Transform* t = h.get();
            // A lost child still gets an entry, to keep the indices equal to the track numbers.
            fromVector_.push_back(t ? t->localPosition() : Vec3{});
            fromRotation_.push_back(t ? t->localRotation() : Quat::identity());
        }
        const auto& tracks = controller_.clips[clip].tracks;
        for (size_t k = 0; k < tracks.size(); ++k)
            if (Transform* t = targets_[clip][k].get(); t && tracks[k].channel == AnimationClip::Channel::Scale)
                fromVector_[k] = t->localScale();
    }
    state_ = state;
    played_ = 0;
    freshState_ = true;
    ++entered_;
}

void Animator::advance(double dt) {
    int clipIndex = controller_.states[state_].clip;
    if (clipIndex < 0) return;
    const AnimationClip& clip = controller_.clips[clipIndex];
    // The fade runs on the animator's speed alone; the clip's own speed affects only played_.
    if (fade_ > 0) faded_ += static_cast<float>(dt);
    double from = played_;
    played_ += dt * clip.speed;
    applyPose(clip, clipIndex, clip.positionAt(played_));
    // Cleared after the pose was written at full weight, and before the events, so a fade started
    // by one of them is not wiped out.
    if (fade_ > 0 && faded_ >= fade_) fade_ = 0;
    // Comes last: an event may replace the controller, and clip refers into it.
    fireEvents(clip, from, played_);
}

void Animator::applyPose(const AnimationClip& clip, int clipIndex, float at) {
    // With a fade of 0.2 and 0.05 gone, w is 0.25. It is below 1 only during a fade; without one,
    // enter leaves the from-pose lists empty, so they must not be indexed.
    const float w = fade_ > 0 ? clamp01(faded_ / fade_) : 1.0f;
    const auto& targets = targets_[clipIndex];
    for (size_t k = 0; k < clip.tracks.size(); ++k) {
        Transform* t = targets[k].get();
        if (!t) continue;  // the child has gone
        const AnimationClip::Track& track = clip.tracks[k];
        if (track.channel == AnimationClip::Channel::Rotation) {
            Quat q = AnimationClip::sampleRotation(track, at);
            t->setLocalRotation(w < 1 ? Quat::slerp(fromRotation_[k], q, w).normalized() : q);
            continue;
        }
        Vec3 v = AnimationClip::sampleVector(track, at);
        if (w < 1) v = lerp(fromVector_[k], v, w);
        if (track.channel == AnimationClip::Channel::Position) t->setLocalPosition(v);
        else t->setLocalScale(v);
    }
}

// ---- events ----

void Animator::fireEvents(const AnimationClip& clip, double from, double to) {
    const bool fromStart = freshState_;  // an event at the very start runs on the first advance
    freshState_ = false;
    if (clip.events.empty()) return;
    const std::uint64_t state = entered_;
    // False once an event has changed the state or switched this animator off.
    auto run = [&](const AnimationClip::Event& e) {
        runEvent(e);
        // On false the callers must return at once, since the events they loop over may be gone.
        return entered_ == state && isActiveAndEnabled();
    };
    // The window leaves out `from` and includes `to`, so an event exactly on a frame's end runs in
    // that frame and not again in the next.
    auto due = [&](double at) { return (at > from || (fromStart && at >= from)) && at <= to; };
    const double length = clip.length;
    // Without a length there is no timeline: the events all run once on entry, whatever their
    // times.
    if (length <= 0) {
        if (fromStart)
            for (const auto& e : clip.events)
                if (!run(e)) return;
        return;
    }
    if (!clip.loop) {
        for (const auto& e : clip.events)
            if (due(e.time) && !run(e)) return;
        return;
    }
    // For length 2, from 3.5 to 4.5 covers passes 1 and 2: an event at 1.8 is due at 3.8, then one
    // at 0.2 at 4.2. Passes beyond the cap lose their events, as the next frame starts from `to`.
    long first = static_cast<long>(std::floor(from / length));
    long last = std::min(static_cast<long>(std::floor(to / length)), first + kMaxPassesPerFrame);
    for (long pass = first; pass <= last; ++pass)
        for (const auto& e : clip.events)
            if (due(pass * length + e.time) && !run(e)) return;
}

void Animator::runEvent(AnimationClip::Event e) {
    Component* target = nullptr;
    const OpInfo* op = nullptr;
    for (const auto& c : gameObject().components()) {
        // The name may also be that of a base type, which the registry resolves.
        if (!e.component.empty() && c->type().name != e.component) {
            const TypeInfo* wanted = TypeRegistry::instance().find(e.component);
            if (!wanted || !c->type().isA(*wanted)) continue;
        }
        // A component that fits but lacks the operation is passed over and the search goes on.
        if ((op = c->type().findOp(e.method))) {
            target = c.get();
            break;
        }
    }
    if (!target) {
        warnOnce("event " + e.method, "no component here has the operation \"" + e.method + "\" for an animation event");
        return;
    }
    // An exception from the operation is logged here, so it does not cut short the remaining
    // events or the frame.
    try {
        op->invoke(*target, e.arg ? *e.arg : Arg{});
    } catch (const std::exception& ex) {
        Log::Error(target->type().name + "." + e.method + " on " + gameObject().path() + ": " + ex.what());
    }
}

}  // namespace hv
