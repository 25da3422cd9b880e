/*
 * Turns the JSON of an animator controller into an AnimatorController and back, refusing bad input
 * with an error that carries its place in the file. Reading goes from parameters to clips to
 * states to transitions, because each stage looks names up in the lists built before it and stores
 * indices. Checks that need the animated object are deferred until its children and components can
 * be looked up. Writing turns the indices back into names and gives rotations as quaternions,
 * whichever form they were read from.
 */
#include "engine/animation/AnimatorControllerCodec.h"

#include <algorithm>
#include <initializer_list>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/EngineError.h"

namespace hv {

namespace {

using json = nlohmann::json;
using Channel = AnimationClip::Channel;
using Kind = AnimatorController::ParameterKind;
using Test = AnimatorController::Condition::Test;

// Being noreturn, it can end a function that must return a value, as in eventOperation.
[[noreturn]] void refuse(const std::string& where, const std::string& what) { throw EngineError(where + ": " + what); }

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Goes through json because its dump prints 0.5 as "0.5", where std::to_string would give
// "0.500000".
std::string seconds(float s) { return json(s).dump() + " s"; }

// Makes a misspelt optional key an error: "exittime" would otherwise be ignored and its default
// used without a word.
void onlyKeys(const json& j, std::initializer_list<const char*> keys, const std::string& where, const char* what) {
    for (const auto& [k, value] : j.items())
        if (std::none_of(keys.begin(), keys.end(), [&](const char* allowed) { return k == allowed; }))
            refuse(where, std::string(what) + " has no " + inQuotes(k));
}

// The contains test has to come first, since operator[] on a const json must not be given a key
// that is absent. The result is a reference into j, so it lasts only as long as j does.
const json& required(const json& j, const char* key, const std::string& where, const char* what) {
    if (!j.contains(key)) refuse(where, std::string(what) + " needs " + inQuotes(key));
    return j[key];
}

std::string readName(const json& j, const char* key, const std::string& where, const char* what) {
    const json& n = required(j, key, where, what);
    if (!n.is_string() || n.get<std::string>().empty()) fieldTypeError(where + "." + key, "a name in double quotes", n);
    return n.get<std::string>();
}

// The fallback stands in for an absent key only; an explicit null is present, is not a boolean and
// is refused.
bool readBool(const json& j, const char* key, bool fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_boolean()) fieldTypeError(where + "." + key, "true or false", j[key]);
    return j[key].get<bool>();
}

float readNonNegative(const json& j, const char* key, float fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    const json& n = j[key];
    if (!n.is_number() || n.get<float>() < 0) fieldTypeError(where + "." + key, "a number of 0 or more", n);
    return n.get<float>();
}

// An absent list reads as an empty one, so callers can loop without a test of their own. The empty
// array is static because a reference to it is returned.
const json& readList(const json& j, const char* key, const std::string& where) {
    static const json empty = json::array();
    if (!j.contains(key)) return empty;
    if (!j[key].is_array()) fieldTypeError(where + "." + key, "a list [ ... ]", j[key]);
    return j[key];
}

// Names are how the file refers to parameters, clips and states, so two alike would make a
// reference ambiguous. The index in the message is that of the later entry: for A, B, A it is [2].
template <class T>
void refuseDuplicates(const std::vector<T>& list, const std::string& where, const char* what) {
    std::set<std::string> seen;
    for (size_t i = 0; i < list.size(); ++i)
        if (!seen.insert(list[i].name).second)
            refuse(where + "[" + std::to_string(i) + "]", std::string("a second ") + what + " named " + inQuotes(list[i].name));
}

// ---- parameters ----

AnimatorController::Parameter readParameter(const json& j, const std::string& where) {
    if (!j.is_object()) fieldTypeError(where, "{\"name\": ..., \"type\": \"bool\", \"trigger\" or \"float\"}", j);
    onlyKeys(j, {"name", "type", "value"}, where, "a parameter");
    AnimatorController::Parameter p;
    p.name = readName(j, "name", where, "a parameter");
    const json& type = required(j, "type", where, "a parameter");
    // A type that is not a string matches none of the three words, so it ends in the same error as
    // an unknown word.
    std::string t = type.is_string() ? type.get<std::string>() : "";
    if (t == "bool") p.kind = Kind::Bool;
    else if (t == "trigger") p.kind = Kind::Trigger;
    else if (t == "float") p.kind = Kind::Float;
    else fieldTypeError(where + ".type", "\"bool\", \"trigger\" or \"float\"", type);
    // Without a value the initial stays 0, which means false for a bool and unset for a trigger.
    if (j.contains("value")) {
        const json& value = j["value"];
        if (p.kind == Kind::Trigger) refuse(where + ".value", "a trigger starts unset and takes no value");
        if (p.kind == Kind::Bool) {
            if (!value.is_boolean()) fieldTypeError(where + ".value", "true or false", value);
            // Bools share the float field with the other kinds; write turns it back with a test
            // against 0.
            p.initial = value.get<bool>() ? 1.0f : 0.0f;
        } else {
            if (!value.is_number()) fieldTypeError(where + ".value", "a number", value);
            p.initial = value.get<float>();
        }
    }
    return p;
}

// ---- clips ----

AnimationClip::Key readKey(const json& j, Channel channel, bool quaternion, const std::string& where) {
    // The time comes first, followed by four quaternion components or three of a vector.
    const size_t n = quaternion ? 5 : 4;
    // Shape and element types are settled here, so the indexing and the get<float> calls below
    // need no checks.
    bool ok = j.is_array() && j.size() == n;
    if (ok)
        for (const auto& e : j) ok = ok && e.is_number();
    if (!ok) fieldTypeError(where, quaternion ? "[time, x, y, z, w]" : "[time, x, y, z]", j);
    AnimationClip::Key k;
    k.time = j[0].get<float>();
    Vec3 v{j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    if (quaternion) {
        Quat q{v.x, v.y, v.z, j[4].get<float>()};
        // The limit is on the squared length, so it refuses quaternions shorter than about 1e-6,
        // which have no usable direction to normalize. One such as (0, 0, 0, 2) has squared length
        // 4, passes, and is stored at unit length.
        if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-12f) refuse(where, "a rotation quaternion cannot be all zero");
        k.rotation = q.normalized();
    } else if (channel == Channel::Rotation) {
        // Euler angles become a quaternion at once, so a rotation key has one form in memory
        // whichever way it was written. The angles themselves are not kept.
        k.rotation = Quat::euler(v);
    } else {
        k.value = v;
    }
    return k;
}

// Reads the keys of one channel and guarantees what readClip builds on: at least one key, none
// before time 0, and times that strictly rise.
AnimationClip::Track readChannel(const json& keys, const std::string& path, Channel channel, bool quaternion,
                                 const std::string& where) {
    if (!keys.is_array()) fieldTypeError(where, "a list of keys [[time, x, y, z], ...]", keys);
    if (keys.empty()) refuse(where, "a track needs at least one key");
    AnimationClip::Track t;
    t.path = path;
    t.channel = channel;
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string kw = where + "[" + std::to_string(i) + "]";
        AnimationClip::Key k = readKey(keys[i], channel, quaternion, kw);
        if (k.time < 0) refuse(kw, "a key cannot come before time 0");
        // Equal times are refused as well: with keys at 0, 0.5 and 0.5 the third one fails. Every
        // earlier key has been pushed by now, so back() exists whenever i > 0.
        if (i > 0 && k.time <= t.keys.back().time)
            refuse(kw, "keys out of order: a key at " + seconds(k.time) + " after one at " + seconds(t.keys.back().time));
        t.keys.push_back(k);
    }
    return t;
}

// Appends one Track to the clip for each channel present, so an entry with "position" and
// "rotation" yields two tracks with the same path. An entry without a path keeps an empty one, for
// which checkOnObject looks up no child.
void readTrack(const json& j, AnimationClip& clip, const std::string& where) {
    if (!j.is_object()) fieldTypeError(where, "{\"path\": ..., \"position\"/\"rotation\"/\"scale\": [keys]}", j);
    onlyKeys(j, {"path", "position", "rotation", "quaternion", "scale"}, where, "a track");
    std::string path;
    if (j.contains("path")) {
        if (!j["path"].is_string()) fieldTypeError(where + ".path", "a path of child names", j["path"]);
        path = j["path"].get<std::string>();
    }
    // Both keys fill the same rotation channel, so accepting them together would give one path two
    // competing rotation tracks.
    if (j.contains("rotation") && j.contains("quaternion"))
        refuse(where, "a track gives its rotation as \"rotation\" or as \"quaternion\", not both");
    const std::pair<const char*, Channel> channels[] = {{"position", Channel::Position},
                                                        {"rotation", Channel::Rotation},
                                                        {"quaternion", Channel::Rotation},
                                                        {"scale", Channel::Scale}};
    bool any = false;
    for (auto [key, channel] : channels) {
        if (!j.contains(key)) continue;
        any = true;
        // The channel alone cannot tell Euler keys from quaternion keys, so the key's name decides
        // how many numbers each key must have.
        clip.tracks.push_back(readChannel(j[key], path, channel, std::string(key) == "quaternion", where + "." + key));
    }
    if (!any) refuse(where, "a track needs keys: \"position\", \"rotation\", \"quaternion\" or \"scale\"");
}

AnimationClip::Event readEvent(const json& j, const std::string& where) {
    if (!j.is_object()) fieldTypeError(where, "{\"time\": ..., \"method\": \"Name\"}", j);
    onlyKeys(j, {"time", "component", "method", "arg"}, where, "an event");
    AnimationClip::Event e;
    const json& time = required(j, "time", where, "an event");
    // Only the lower bound is checked here; readClip checks the upper one, as it knows the clip's
    // length.
    if (!time.is_number() || time.get<float>() < 0) fieldTypeError(where + ".time", "a number of 0 or more", time);
    e.time = time.get<float>();
    e.method = readName(j, "method", where, "an event");
    // The component is optional. Without one, eventOperation searches the object's components for
    // the method.
    if (j.contains("component")) e.component = readName(j, "component", where, "an event");
    if (j.contains("arg")) {
        const json& a = j["arg"];
        // The integer test must come before the general number test, which is true for integers
        // too. So 1 is stored as an int and 1.0 as a float, a difference checkEventArgument looks
        // at. With no "arg" the optional stays empty, which is not the same as false or 0.
        if (a.is_boolean()) e.arg = a.get<bool>();
        else if (a.is_number_integer()) e.arg = a.get<int>();
        else if (a.is_number()) e.arg = a.get<float>();
        else if (a.is_string()) e.arg = a.get<std::string>();
        else fieldTypeError(where + ".arg", "a number, true/false or a text", a);
    }
    return e;
}

// Reads the tracks first, then the length, then the events, because the length depends on the last
// key and the events are checked against the length.
AnimationClip readClip(const json& j, const std::string& where) {
    if (!j.is_object()) fieldTypeError(where, "{\"name\": ..., \"tracks\": [...]}", j);
    onlyKeys(j, {"name", "loop", "speed", "length", "tracks", "events"}, where, "a clip");
    AnimationClip clip;
    clip.name = readName(j, "name", where, "a clip");
    clip.loop = readBool(j, "loop", false, where);
    clip.speed = readNonNegative(j, "speed", 1, where);
    const json& tracks = readList(j, "tracks", where);
    for (size_t i = 0; i < tracks.size(); ++i) readTrack(tracks[i], clip, where + ".tracks[" + std::to_string(i) + "]");
    float lastKey = 0;
    // Key times rise within a track and no track is empty, so back() is each track's latest key.
    for (const auto& t : clip.tracks) lastKey = std::max(lastKey, t.keys.back().time);
    // A given length may leave a pause after the last key but may not cut keys off: with the last
    // key at 1 s, a length of 2 is accepted and 0.5 is refused. Without one the clip ends at its
    // last key.
    if (j.contains("length")) {
        clip.length = readNonNegative(j, "length", 0, where);
        if (clip.length < lastKey)
            refuse(where + ".length", seconds(clip.length) + " ends before the last key at " + seconds(lastKey));
    } else {
        clip.length = lastKey;
    }
    // A clip of events only has no keys to take its length from, so it must give one above 0. A
    // clip with tracks may have length 0, as when its single key is at time 0.
    if (clip.tracks.empty() && clip.length <= 0)
        refuse(where, "clip " + inQuotes(clip.name) + " has no keys (give tracks, or a length for a clip of events only)");
    const json& events = readList(j, "events", where);
    for (size_t i = 0; i < events.size(); ++i) {
        std::string ew = where + ".events[" + std::to_string(i) + "]";
        AnimationClip::Event e = readEvent(events[i], ew);
        // An event exactly at the end of the clip is allowed.
        if (e.time > clip.length)
            refuse(ew + ".time", seconds(e.time) + " is after the end of the clip at " + seconds(clip.length));
        clip.events.push_back(std::move(e));
    }
    // Puts events in time order whatever their order in the file; the stable sort keeps those with
    // equal times as they were listed. It runs after the loop so that the messages above can use
    // the index from the file.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationClip::Event& a, const AnimationClip::Event& b) { return a.time < b.time; });
    return clip;
}

// ---- states and transitions ----

int parameterOfKind(const AnimatorController& c, const json& name, Kind kind, const char* kindName,
                    const std::string& where) {
    if (!name.is_string()) fieldTypeError(where, "a parameter name", name);
    // The controller's parameters must all have been read by now, which is why read fills them
    // before the states.
    int p = c.findParameter(name.get<std::string>());
    if (p < 0) refuse(where, "no parameter " + name.dump());
    // Keeps a condition's test in line with its parameter: {"trigger": "walk"} is refused when
    // walk is a bool.
    if (c.parameters[p].kind != kind) refuse(where, "parameter " + name.dump() + " is not a " + kindName);
    return p;
}

// The first of "bool", "trigger" and "float" that is present picks the form, and onlyKeys then
// refuses leftovers. An object with both "bool" and "trigger" takes the bool branch and fails on
// "trigger".
AnimatorController::Condition readCondition(const AnimatorController& c, const json& j, const std::string& where) {
    if (!j.is_object()) fieldTypeError(where, "{\"bool\": ..., \"equals\": ...}, {\"trigger\": ...} or {\"float\": ..., \"greater\": ...}", j);
    AnimatorController::Condition cond;
    if (j.contains("bool")) {
        onlyKeys(j, {"bool", "equals"}, where, "a bool condition");
        cond.parameter = parameterOfKind(c, j["bool"], Kind::Bool, "bool", where + ".bool");
        const json& eq = required(j, "equals", where, "a bool condition");
        if (!eq.is_boolean()) fieldTypeError(where + ".equals", "true or false", eq);
        cond.test = eq.get<bool>() ? Test::IsTrue : Test::IsFalse;
    } else if (j.contains("trigger")) {
        onlyKeys(j, {"trigger"}, where, "a trigger condition");
        cond.parameter = parameterOfKind(c, j["trigger"], Kind::Trigger, "trigger", where + ".trigger");
        cond.test = Test::TriggerSet;
    } else if (j.contains("float")) {
        onlyKeys(j, {"float", "greater", "less"}, where, "a float condition");
        cond.parameter = parameterOfKind(c, j["float"], Kind::Float, "float", where + ".float");
        // The two results are equal when both keys are present or both are absent, so exactly one
        // of them gets through.
        if (j.contains("greater") == j.contains("less")) refuse(where, "a float condition needs \"greater\" or \"less\"");
        const char* key = j.contains("greater") ? "greater" : "less";
        if (!j[key].is_number()) fieldTypeError(where + "." + key, "a number", j[key]);
        cond.test = j.contains("greater") ? Test::Greater : Test::Less;
        cond.threshold = j[key].get<float>();
    } else {
        refuse(where, "a condition names a \"bool\", a \"trigger\" or a \"float\" parameter");
    }
    return cond;
}

// Resolves the target and the parameters to indices, so c must already hold all its parameters and
// all its states by name.
AnimatorController::Transition readTransition(const AnimatorController& c, const json& j, const std::string& where) {
    if (!j.is_object()) fieldTypeError(where, "{\"to\": \"State\", \"when\": [...]}", j);
    onlyKeys(j, {"to", "when", "exitTime", "fade"}, where, "a transition");
    AnimatorController::Transition t;
    std::string to = readName(j, "to", where, "a transition");
    t.to = c.findState(to);
    if (t.to < 0) refuse(where + ".to", "unknown state " + inQuotes(to));
    const json& when = readList(j, "when", where);
    for (size_t i = 0; i < when.size(); ++i)
        t.conditions.push_back(readCondition(c, when[i], where + ".when[" + std::to_string(i) + "]"));
    // Set only when the key is present, because the optional itself says whether there is an exit
    // time at all. A missing fade simply becomes 0.
    if (j.contains("exitTime")) t.exitTime = readNonNegative(j, "exitTime", 0, where);
    t.fade = readNonNegative(j, "fade", 0, where);
    // Without either it would fire the moment its state is entered.
    if (t.conditions.empty() && !t.exitTime) refuse(where, "a transition needs \"when\" conditions or an \"exitTime\"");
    return t;
}

void readStates(AnimatorController& c, const json& list, const std::string& where) {
    // Since entry defaults to index 0, there has to be a state for it to point at.
    if (list.empty()) refuse(where, "an animator needs at least one state");
    // Names first: a transition may lead to a state listed after its own.
    for (size_t i = 0; i < list.size(); ++i) {
        std::string sw = where + "[" + std::to_string(i) + "]";
        const json& s = list[i];
        if (!s.is_object()) fieldTypeError(sw, "{\"name\": ..., \"clip\": ..., \"transitions\": [...]}", s);
        onlyKeys(s, {"name", "clip", "transitions"}, sw, "a state");
        AnimatorController::State state;
        state.name = readName(s, "name", sw, "a state");
        // A state without a clip keeps the index -1, and write leaves the key out again for it.
        if (s.contains("clip")) {
            std::string clip = readName(s, "clip", sw, "a state");
            state.clip = c.findClip(clip);
            if (state.clip < 0) refuse(sw + ".clip", "unknown clip " + inQuotes(clip));
        }
        c.states.push_back(std::move(state));
    }
    // Done before any transition is read, so that a target name can mean only one state.
    refuseDuplicates(c.states, where, "state");
    for (size_t i = 0; i < list.size(); ++i) {
        std::string sw = where + "[" + std::to_string(i) + "]";
        const json& ts = readList(list[i], "transitions", sw);
        // The first pass pushed exactly one state per list entry, so index i means the same state
        // in both. The states vector no longer grows here; only the transitions of its elements
        // do.
        for (size_t k = 0; k < ts.size(); ++k)
            c.states[i].transitions.push_back(readTransition(c, ts[k], sw + ".transitions[" + std::to_string(k) + "]"));
    }
}

// ---- checks against the animating object, once the whole file is built ----

const OpInfo* eventOperation(const GameObject& object, const AnimationClip::Event& e, const std::string& where) {
    // Finds the operation an event calls, or throws; it does not return null, and checkOnObject
    // dereferences the result on the strength of that.
    if (!e.component.empty()) {
        const TypeInfo* type = TypeRegistry::instance().find(e.component);
        if (!type) refuse(where + ".component", "unknown component " + inQuotes(e.component));
        Component* c = object.GetComponent(*type);
        if (!c) refuse(where + ".component", object.path() + " has no " + e.component);
        // The method is looked up on the type of the component that was found, not on the type
        // named in the event.
        const OpInfo* op = c->type().findOp(e.method);
        if (!op) refuse(where + ".method", inQuotes(e.method) + " is not an operation of " + c->type().name);
        return op;
    }
    // With no component named, the first one in the object's order that has the operation decides
    // which argument type the event is checked against.
    for (const auto& c : object.components())
        if (const OpInfo* op = c->type().findOp(e.method)) return op;
    refuse(where + ".method", inQuotes(e.method) + " is not an operation of any component of " + object.path());
}

void checkEventArgument(const OpInfo& op, const AnimationClip::Event& e, const std::string& where) {
    if (op.argType == ArgType::Object) refuse(where + ".method", inQuotes(e.method) + " takes an object, which an event cannot pass");
    if (op.argType == ArgType::None) {
        // This tests whether an argument was given, not its value, so "arg": false is refused here
        // too.
        if (e.arg) refuse(where + ".arg", inQuotes(e.method) + " takes no argument");
        return;
    }
    if (!e.arg) refuse(where, inQuotes(e.method) + " takes " + argTypeName(op.argType) + ": give it an \"arg\"");
    ArgType given = argTypeOf(*e.arg);
    // An int is accepted where a float is wanted, since readEvent stores a plain 1 as an int. The
    // reverse is refused: 1.5 does not fit an operation that takes an int.
    if (given != op.argType && !(op.argType == ArgType::Float && given == ArgType::Int))
        refuse(where + ".arg", inQuotes(e.method) + " takes " + argTypeName(op.argType) + ", not " + argTypeName(given));
}

// Checks what the JSON alone cannot show: that each track's child path exists under the object and
// that each event names an operation its components have, with a fitting argument.
void checkOnObject(const AnimatorController& c, const GameObject& object, const std::string& where) {
    for (size_t i = 0; i < c.clips.size(); ++i) {
        const AnimationClip& clip = c.clips[i];
        std::string cw = where + ".clips[" + std::to_string(i) + "]";
        for (const auto& t : clip.tracks)
            if (!t.path.empty() && !object.transform().Find(t.path))
                refuse(cw + ".tracks", object.path() + " has no child " + inQuotes(t.path));
        for (size_t k = 0; k < clip.events.size(); ++k) {
            std::string ew = cw + ".events[" + std::to_string(k) + "]";
            checkEventArgument(*eventOperation(object, clip.events[k], ew), clip.events[k], ew);
        }
    }
}

// ---- writing ----

json writeKeys(const AnimationClip::Track& t) {
    // Rotations come out as five numbers and the other channels as four, which must match the key
    // that writeClip chooses for the track.
    json keys = json::array();
    for (const auto& k : t.keys) {
        if (t.channel == Channel::Rotation)
            keys.push_back({k.time, k.rotation.x, k.rotation.y, k.rotation.z, k.rotation.w});
        else
            keys.push_back({k.time, k.value.x, k.value.y, k.value.z});
    }
    return keys;
}

// Covers the four kinds that readEvent can produce; any other becomes null.
json writeArg(const Arg& a) {
    switch (argTypeOf(a)) {
        case ArgType::Int: return std::get<int>(a);
        case ArgType::Float: return std::get<float>(a);
        case ArgType::Bool: return std::get<bool>(a);
        case ArgType::String: return std::get<std::string>(a);
        default: return nullptr;
    }
}

json writeClip(const AnimationClip& clip) {
    json tracks = json::array();
    for (const auto& t : clip.tracks) {
        // Rotation is written under "quaternion" because the keys in memory are quaternions; under
        // "rotation" they would be read back as Euler degrees and fail on their size.
        const char* key = t.channel == Channel::Position ? "position" : t.channel == Channel::Scale ? "scale" : "quaternion";
        // Each Track gets an entry of its own, so one that was read with both position and scale
        // comes back as two entries with the same path.
        tracks.push_back({{"path", t.path}, {key, writeKeys(t)}});
    }
    json events = json::array();
    for (const auto& e : clip.events) {
        json ej{{"time", e.time}, {"method", e.method}};
        if (!e.component.empty()) ej["component"] = e.component;
        if (e.arg) ej["arg"] = writeArg(*e.arg);
        events.push_back(ej);
    }
    // The length is written even when it equals the last key's time, so a pause at the end of the
    // clip is not lost.
    return {{"name", clip.name}, {"loop", clip.loop}, {"speed", clip.speed}, {"length", clip.length},
            {"tracks", tracks}, {"events", events}};
}

// The transition's indices are used unchecked, so c must be the controller it belongs to.
json writeTransition(const AnimatorController& c, const AnimatorController::Transition& t) {
    json when = json::array();
    for (const auto& cond : t.conditions) {
        const std::string& p = c.parameters[cond.parameter].name;
        // Mirrors readCondition: each test produces the one form that reads back as the same test.
        switch (cond.test) {
            case Test::IsTrue: when.push_back({{"bool", p}, {"equals", true}}); break;
            case Test::IsFalse: when.push_back({{"bool", p}, {"equals", false}}); break;
            case Test::TriggerSet: when.push_back({{"trigger", p}}); break;
            case Test::Greater: when.push_back({{"float", p}, {"greater", cond.threshold}}); break;
            case Test::Less: when.push_back({{"float", p}, {"less", cond.threshold}}); break;
        }
    }
    json j{{"to", c.states[t.to].name}, {"when", when}, {"fade", t.fade}};
    if (t.exitTime) j["exitTime"] = *t.exitTime;
    return j;
}

}  // namespace

// Builds everything in a local controller and moves it into v at the end, so input that is refused
// leaves v as it was.
void FieldCodec<AnimatorController>::read(const json& j, AnimatorController& v, LoadContext& ctx,
                                          const std::string& where) {
    if (!j.is_object()) fieldTypeError(where, "{\"parameters\": [...], \"clips\": [...], \"states\": [...]}", j);
    onlyKeys(j, {"parameters", "clips", "states", "anyState", "entry"}, where, "an animator controller");
    AnimatorController c;
    const json& parameters = readList(j, "parameters", where);
    for (size_t i = 0; i < parameters.size(); ++i)
        c.parameters.push_back(readParameter(parameters[i], where + ".parameters[" + std::to_string(i) + "]"));
    refuseDuplicates(c.parameters, where + ".parameters", "parameter");
    const json& clips = readList(j, "clips", where);
    for (size_t i = 0; i < clips.size(); ++i) c.clips.push_back(readClip(clips[i], where + ".clips[" + std::to_string(i) + "]"));
    refuseDuplicates(c.clips, where + ".clips", "clip");
    readStates(c, required(j, "states", where, "an animator controller"), where + ".states");
    const json& any = readList(j, "anyState", where);
    for (size_t i = 0; i < any.size(); ++i)
        c.anyState.push_back(readTransition(c, any[i], where + ".anyState[" + std::to_string(i) + "]"));
    // Without "entry" the index stays 0, and the first state listed is where the controller
    // starts.
    if (j.contains("entry")) {
        std::string entry = readName(j, "entry", where, "an animator controller");
        c.entry = c.findState(entry);
        if (c.entry < 0) refuse(where + ".entry", "unknown state " + inQuotes(entry));
    }

    // An empty slot shared by the controller and the deferred check. The Animator that takes the
    // controller is not known yet and is filled in later through checkAgainst.
    auto animator = std::make_shared<const Animator*>(nullptr);
    c.checkAgainst = animator;
    // The check runs after this call has returned, so it holds its own copy of the controller and
    // of the path. The copy must be taken before c is moved from below.
    ctx.defer([animator, checked = c, where] {
        // If no Animator has put itself in the slot, there is no object to check against and the
        // check is skipped.
        if (*animator) checkOnObject(checked, (*animator)->gameObject(), where);
    });
    v = std::move(c);
}

json FieldCodec<AnimatorController>::write(const AnimatorController& v) {
    json parameters = json::array();
    for (const auto& p : v.parameters) {
        const char* kind = p.kind == Kind::Bool ? "bool" : p.kind == Kind::Trigger ? "trigger" : "float";
        json pj{{"name", p.name}, {"type", kind}};
        // A trigger gets no value, because readParameter refuses one for it.
        if (p.kind == Kind::Bool) pj["value"] = p.initial != 0;
        if (p.kind == Kind::Float) pj["value"] = p.initial;
        parameters.push_back(pj);
    }
    json clips = json::array();
    for (const auto& clip : v.clips) clips.push_back(writeClip(clip));
    json states = json::array();
    for (const auto& s : v.states) {
        json transitions = json::array();
        for (const auto& t : s.transitions) transitions.push_back(writeTransition(v, t));
        json sj{{"name", s.name}, {"transitions", transitions}};
        if (s.clip >= 0) sj["clip"] = v.clips[s.clip].name;
        states.push_back(sj);
    }
    json any = json::array();
    for (const auto& t : v.anyState) any.push_back(writeTransition(v, t));
    json j{{"parameters", parameters}, {"clips", clips}, {"states", states}, {"anyState", any}};
    // A controller without states has no name to give, and indexing the empty list would be out of
    // range.
    if (!v.states.empty()) j["entry"] = v.states[v.entry].name;
    return j;
}

}  // namespace hv
