/*
 * Plays a scenario script against a game session. run hands the commands to step one at a time;
 * step changes the input, the world or the session, moves the game on through runFrames, and asks
 * holds when a command tests something. A failed command fills a text that run prints with the
 * script's file and line, and the rest is not played. Commands that run no frames act on the same
 * moment of the game. eventCursor_ links the event checks: each looks only at events sent since
 * the one before.
 */
#include "app/ScenarioRunner.h"

#include <cmath>
#include <cstdio>

#include "app/ScenarioPaths.h"
#include "app/ScenarioValues.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/services/ads/AdServices.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiLayout.h"
#include "state/MConstants.h"

namespace {

const char* opText(CompareOp op) {
    switch (op) {
        case CompareOp::Eq: return "==";
        case CompareOp::Ne: return "!=";
        case CompareOp::Lt: return "<";
        case CompareOp::Le: return "<=";
        case CompareOp::Gt: return ">";
        case CompareOp::Ge: return ">=";
    }
    return "?";
}

// Equality allows a small error, relative for large numbers and fixed below 1: for b = 2000 eps is
// 0.002, for b = 0.5 it is 0.000001. A float 0.1 widened to double is about 0.1000000015 and still
// equals 0.1. < and > have no tolerance, so 5.000001 counts both as == 5 and as > 5.
bool compareNumbers(double a, CompareOp op, double b) {
    double eps = 1e-6 * std::max(1.0, std::fabs(b));
    switch (op) {
        case CompareOp::Eq: return std::fabs(a - b) <= eps;
        case CompareOp::Ne: return std::fabs(a - b) > eps;
        case CompareOp::Lt: return a < b;
        case CompareOp::Le: return a <= b + eps;
        case CompareOp::Gt: return a > b;
        case CompareOp::Ge: return a >= b - eps;
    }
    return false;
}

// Compares a JSON value with the value as written in the script.
bool compareValue(const nlohmann::ordered_json& v, CompareOp op, const std::string& written, std::string& seen) {
    // Filled in before any test, so a failure message can show the value whatever the outcome.
    seen = v.is_string() ? v.get<std::string>() : v.dump();
    if (v.is_number()) {
        char* end = nullptr;
        double b = std::strtod(written.c_str(), &end);
        // A number compared with a word that is not one gives false for each operator, != too, so
        // a slip in the script cannot pass as a difference.
        if (end == written.c_str() || *end || !std::isfinite(b)) {
            seen += " (a number; \"" + written + "\" is not)";
            return false;
        }
        return compareNumbers(v.get<double>(), op, b);
    }
    // What is neither a boolean nor a string, such as null or an array, is compared as compact
    // JSON text: [1,2] matches, [1, 2] does not.
    bool equal;
    if (v.is_boolean()) equal = (written == "true" && v.get<bool>()) || (written == "false" && !v.get<bool>());
    else if (v.is_string()) equal = v.get<std::string>() == written;
    else equal = v.dump() == written;
    if (op == CompareOp::Eq) return equal;
    if (op == CompareOp::Ne) return !equal;
    seen += " (only == and != compare texts and true/false)";
    return false;
}

// Rebuilds the condition as text for failure messages. For a heading, name holds the wanted angle
// and text the tolerance.
std::string describe(const Condition& c) {
    using K = Condition::Kind;
    switch (c.kind) {
        case K::Scene: return "scene " + c.path;
        case K::Active: return "active " + c.path;
        case K::Inactive: return "inactive " + c.path;
        case K::Text: return "text " + c.path + " \"" + c.text + "\"";
        case K::Fill: return "fill " + c.path + " " + opText(c.op) + " " + c.text;
        case K::Profile: return "profile " + c.path + " " + opText(c.op) + " " + c.text;
        case K::Saved: return "saved " + c.path + " " + opText(c.op) + " " + c.text;
        case K::State: return "state " + c.path + " " + opText(c.op) + " " + c.text;
        case K::Position: return "position " + c.path + " " + c.name + " " + opText(c.op) + " " + c.text;
        case K::Heading: return "heading " + c.path + " " + c.name + " " + c.text;
        case K::Speed: return "speed " + c.path + " " + opText(c.op) + " " + c.text;
        case K::Field: return "field " + c.path + " " + c.name + " " + opText(c.op) + " " + c.text;
        case K::Log: return "log \"" + c.text + "\"";
        case K::Event: {
            std::string s = "event " + c.name;
            for (auto& [k, v] : c.params) s += " " + k + "=" + v;
            return s;
        }
    }
    return "";
}

}  // namespace

ScenarioRunner::ScenarioRunner(GameSession& session, std::ostream& out, std::ostream& err)
    : session_(session), out_(out), err_(err) {}

hv::GameObject* ScenarioRunner::find(const std::string& path, std::string& why) {
    return resolveScenarioPath(session_.engine().world(), path, why);
}

// Looks for a quit before each frame, so none runs once one was requested. A false result means
// the game is quitting; with n = 0 it still tells that.
bool ScenarioRunner::runFrames(long n) {
    for (long i = 0; i < n; ++i) {
        if (session_.engine().quitRequested()) return false;
        session_.frame();
    }
    return !session_.engine().quitRequested();
}

// Tests the condition once, on the state as it is, and leaves in seen what was found or why
// nothing could be read. A missing object or component makes it false, and that goes for inactive
// conditions too. It does not move eventCursor_; step does, so Until can ask again and again about
// the same events.
bool ScenarioRunner::holds(const Condition& c, std::string& seen) {
    using K = Condition::Kind;
    hv::Engine& e = session_.engine();
    auto object = [&](hv::GameObject*& g) {
        std::string why;
        g = find(c.path, why);
        if (!g) seen = why;
        return g != nullptr;
    };
    hv::GameObject* g = nullptr;
    switch (c.kind) {
        case K::Scene:
            seen = "scene " + e.scenes().activeScene();
            return e.scenes().activeScene() == c.path;
        case K::Active:
        case K::Inactive: {
            if (!object(g)) return c.kind == K::Inactive && false;
            bool active = g->activeInHierarchy();
            seen = active ? "active" : "inactive";
            return active == (c.kind == K::Active);
        }
        case K::Text: {
            if (!object(g)) return false;
            auto* t = g->GetComponent<hv::Text>();
            if (!t) {
                seen = c.path + " has no text label";
                return false;
            }
            seen = "\"" + t->text + "\"";
            return t->text == c.text;
        }
        case K::Fill: {
            if (!object(g)) return false;
            auto* img = g->GetComponent<hv::Image>();
            if (!img) {
                seen = c.path + " has no image";
                return false;
            }
            return compareValue(img->fillAmount(), c.op, c.text, seen);
        }
        case K::Profile: {
            auto p = profileValues();
            if (!p) {
                seen = "no profile owner";
                return false;
            }
            nlohmann::ordered_json v;
            if (!lookupValue(*p, c.path, v, seen)) return false;
            return compareValue(v, c.op, c.text, seen);
        }
        case K::Saved: {
            // Works from the data path, not from the live profile owner, and the call itself
            // writes the reason for a failure into seen.
            auto p = savedProfileValues(e.services().application.dataPath(), seen);
            if (!p) return false;
            nlohmann::ordered_json v;
            if (!lookupValue(*p, c.path, v, seen)) return false;
            return compareValue(v, c.op, c.text, seen);
        }
        case K::State: {
            nlohmann::ordered_json v;
            if (!lookupValue(stateValues(), c.path, v, seen)) return false;
            return compareValue(v, c.op, c.text, seen);
        }
        case K::Position: {
            if (!object(g)) return false;
            hv::Vec3 p = g->transform().position();
            double v = c.name == "x" ? p.x : c.name == "y" ? p.y : p.z;
            return compareValue(v, c.op, c.text, seen);
        }
        case K::Heading: {
            if (!object(g)) return false;
            hv::Vec3 f = g->transform().forward();
            // Degrees with 0 along +z and 90 along +x. atan2 gives the half towards -x as
            // negative, hence the 360 added below.
            double heading = std::atan2(f.x, f.z) * 180.0 / 3.14159265358979;
            if (heading < 0) heading += 360;
            // Brings the difference into -180 to 180, so that angles on both sides of 0 count as
            // near: heading 350 and target 10 give 880, then 160, then -20. The 540 keeps the
            // first argument positive, because fmod returns a negative remainder for a negative
            // one.
            double off = std::fmod(heading - std::stod(c.name) + 540.0, 360.0) - 180.0;
            seen = "heading " + std::to_string(heading);
            // A thousandth of a degree for the float rotation.
            return std::fabs(off) <= std::stod(c.text) + 1e-3;
        }
        case K::Speed: {
            if (!object(g)) return false;
            // Searches the parents too, so the path may name a part of a vehicle whose body sits
            // higher up.
            auto* rb = g->GetComponentInParent<hv::Rigidbody>();
            if (!rb) {
                seen = c.path + " has no rigid body";
                return false;
            }
            return compareValue(rb->velocity().length(), c.op, c.text, seen);
        }
        case K::Field: {
            if (!object(g)) return false;
            auto dot = c.name.find('.');
            std::string typeName = c.name.substr(0, dot), field = c.name.substr(dot + 1);
            const hv::TypeInfo* type = hv::TypeRegistry::instance().find(typeName);
            if (!type) {
                seen = "unknown component " + typeName;
                return false;
            }
            hv::Component* comp = g->GetComponent(*type);
            if (!comp) {
                seen = c.path + " has no " + typeName;
                return false;
            }
            // A behaviour's enabled flag reads like a field, as scene files write it.
            if (auto* b = dynamic_cast<hv::Behaviour*>(comp); b && field == "enabled" && !type->findField(field))
                return compareValue(nlohmann::ordered_json(b->enabled()), c.op, c.text, seen);
            const hv::FieldInfo* f = type->findField(field);
            if (!f) {
                seen = typeName + " has no field " + field;
                return false;
            }
            // compareValue takes an ordered_json, so the field's JSON is carried over as text.
            nlohmann::ordered_json v = nlohmann::ordered_json::parse(f->write(*comp).dump());
            return compareValue(v, c.op, c.text, seen);
        }
        case K::Log:
            seen = std::to_string(e.log().entries().size()) + " log lines, none containing it";
            return e.log().contains(c.text);
        case K::Event: {
            const auto& sent = e.services().analytics.sent();
            // Any one event from the cursor on will do. It needs the same name and each parameter
            // the script lists, with equal text; further parameters of the event do not matter.
            for (size_t i = eventCursor_; i < sent.size(); ++i) {
                if (sent[i].name != c.name) continue;
                bool all = true;
                for (const auto& [k, v] : c.params) {
                    bool found = false;
                    for (const auto& [pk, pv] : sent[i].params) found = found || (pk == k && pv == v);
                    all = all && found;
                }
                if (all) return true;
            }
            seen = "events since the previous check:";
            for (size_t i = eventCursor_; i < sent.size(); ++i) {
                seen += " " + sent[i].name;
                std::string ps;
                for (const auto& [k, v] : sent[i].params) ps += (ps.empty() ? "" : ",") + k + "=" + v;
                if (!ps.empty()) seen += "(" + ps + ")";
            }
            if (eventCursor_ >= sent.size()) seen += " none";
            return false;
        }
    }
    return false;
}

// Carries out one command; false, with the reason in failure, ends the script. Apart from Until,
// the cases ignore the result of runFrames: a quit in the middle is no failure by itself, and run
// notices it before the next command.
bool ScenarioRunner::step(const ScriptCommand& c, std::string& failure) {
    using K = ScriptCommand::Kind;
    hv::Engine& e = session_.engine();
    double dt = session_.config().dt;
    switch (c.kind) {
        case K::Frames: runFrames(c.count); return true;
        case K::Level: {
            // As the level menu starts a level: the number is chosen, then the gameplay scene loads.
            MConstants::CurrentLevelNumber = static_cast<int>(c.count);
            // The scene asked for is the one now active, not a fixed name.
            e.scenes().request(e.scenes().activeScene(), false);
            runFrames(1);
            return true;
        }
        // Seconds become frames by rounding: 0.5 s with a step of 1/60 is 30 frames. Cutting off
        // instead could lose one when the quotient lands just below a whole number.
        case K::Wait: runFrames(static_cast<long>(std::llround(c.seconds / dt))); return true;
        case K::Until: {
            double waited = 0;
            std::string seen;
            while (!holds(*c.cond, seen)) {
                // The condition is tested before the first frame and again after each: 0.5 s with
                // a step of 0.25 makes three tests and two frames. The 1e-9 absorbs the rounding
                // that builds up in waited, which could otherwise add a frame. A quit during the
                // wait ends it as a failure.
                if (waited >= c.seconds - 1e-9 || !runFrames(1)) {
                    failure = "expected " + describe(*c.cond) + " within " + std::to_string(c.seconds) + " s\n  seen: " + seen;
                    return false;
                }
                waited += dt;
            }
            // Moves past everything sent so far, not just past the event that matched, so the next
            // check cannot find another event from the same stretch.
            if (c.cond->kind == Condition::Kind::Event) eventCursor_ = e.services().analytics.sent().size();
            return true;
        }
        case K::Expect: {
            std::string seen;
            bool ok = holds(*c.cond, seen);
            if (c.cond->kind == Condition::Kind::Event) eventCursor_ = e.services().analytics.sent().size();
            if (!ok) failure = "expected " + describe(*c.cond) + "\n  seen: " + seen;
            return ok;
        }
        case K::Click: {
            std::string why;
            hv::GameObject* g = find(c.arg, why);
            if (!g) {
                failure = "click " + c.arg + ": " + why;
                return false;
            }
            hv::UiScreen screen = hv::UiScreen::of(e.input());
            hv::UiRect rect;
            if (!hv::UiLayout::rectOf(e.world(), *g, screen, rect)) {
                failure = "click " + c.arg + ": it is not shown on an active canvas";
                return false;
            }
            // The click happens inside the next frame, where a pointer's click would.
            hv::Handle<hv::GameObject> target(g);
            bool accepted = false;
            hv::Vec2 at = rect.center();
            // The hook reaches the object through a handle, as the frame may destroy it before the
            // hook runs. It writes to locals of this case by reference, so it has to be taken out
            // again before step returns. If it does not run, accepted stays false and the click
            // fails.
            session_.setScriptHook([&] {
                if (hv::GameObject* t = target.get()) accepted = hv::UiEvents::click(e.world(), *t, screen, &at, &why);
                else why = "it was destroyed";
            });
            runFrames(1);
            session_.setScriptHook(nullptr);
            if (!accepted) failure = "click " + c.arg + " not accepted: " + why;
            return accepted;
        }
        case K::Key:
        case K::Press: {
            hv::KeyCode k = hv::keyFromName(c.arg);
            if (k == hv::KeyCode::None) {
                failure = "unknown key \"" + c.arg + "\"";
                return false;
            }
            // Key leaves the key down or up until something else changes it; Press lets it go
            // after one frame.
            if (c.kind == K::Key) {
                if (c.down) e.input().keyDown(k);
                else e.input().keyUp(k);
                return true;
            }
            e.input().keyDown(k);
            runFrames(1);
            e.input().keyUp(k);
            return true;
        }
        case K::Drag: {
            hv::Touch t;
            t.fingerId = 0;
            hv::Vec2 mid = e.input().screenSize() * 0.5f;
            t.deltaPosition = {static_cast<float>(c.x), static_cast<float>(c.y)};
            // A single moved touch, placed away from the middle of the screen by its own delta: at
            // 1280x720 a drag of 100 0 lies at 740, 360.
            t.position = mid + t.deltaPosition;
            t.phase = hv::TouchPhase::Moved;
            e.input().touch(t);
            runFrames(1);
            return true;
        }
        case K::Scroll:
            e.input().scroll(static_cast<float>(c.x));
            runFrames(1);
            return true;
        case K::Hold: {
            // Held on the keyboard, as a player would: the driving kits read these keys.
            const std::pair<const char*, hv::KeyCode> keys[] = {
                {"gas", hv::KeyCode::UpArrow},     {"brake", hv::KeyCode::DownArrow},
                {"left", hv::KeyCode::LeftArrow},  {"right", hv::KeyCode::RightArrow},
                {"handbrake", hv::KeyCode::Space}, {"nitro", hv::KeyCode::LeftShift}};
            hv::KeyCode k = hv::KeyCode::None;
            for (const auto& [name, key] : keys)
                if (c.arg == name) k = key;
            e.input().keyDown(k);
            runFrames(static_cast<long>(std::llround(c.seconds / dt)));
            // Let go even when a quit cut the frames short.
            e.input().keyUp(k);
            return true;
        }
        case K::Focus:
            // The window loses or regains the focus, as when a phone sends the game to the background.
            e.input().setFocus(c.down);
            runFrames(1);
            return true;
        case K::AdsNext: {
            std::optional<hv::AdOutcome> outcome = hv::adOutcomeFromName(c.arg);
            if (!outcome) {
                failure = "ads next " + c.arg + ": expected finished, skipped, failed or unfilled";
                return false;
            }
            hv::AdServices::of(e).forceNext(*outcome);
            return true;
        }
        case K::Screenshot: {
            // Tested first, as the callback may be unset.
            if (!screenshot) {
                failure = "screenshot is not available in headless runs";
                return false;
            }
            std::string err;
            if (!screenshot(c.arg, err)) {
                failure = "screenshot " + c.arg + ": " + err;
                return false;
            }
            return true;
        }
        case K::Report: {
            std::string why;
            hv::GameObject* g = find(c.arg, why);
            if (!g) {
                failure = "report " + c.arg + ": " + why;
                return false;
            }
            hv::Vec3 p = g->transform().position(), r = g->transform().eulerAngles();
            auto* rb = g->GetComponentInParent<hv::Rigidbody>();
            float speed = rb ? rb->velocity().length() : 0.0f;
            // No "-0.000" in reports.
            auto clean = [](float v) { return std::fabs(v) < 0.0005f ? 0.0f : v; };
            // The limit in clean is half of the last digit printed: -0.0004 would come out as
            // -0.000 and becomes 0, while -0.0006 stays and prints as -0.001.
            p = {clean(p.x), clean(p.y), clean(p.z)};
            r = {clean(r.x), clean(r.y), clean(r.z)};
            char buf[256];
            std::snprintf(buf, sizeof buf, "report %s pos %.3f %.3f %.3f euler %.3f %.3f %.3f speed %.3f", c.arg.c_str(),
                          p.x, p.y, p.z, r.x, r.y, r.z, clean(speed));
            out_ << buf << "\n";
            return true;
        }
        case K::Place: {
            std::string why;
            hv::GameObject* g = find(c.arg, why);
            if (!g) {
                failure = "place " + c.arg + ": " + why;
                return false;
            }
            const std::vector<double>& n = c.numbers;
            // The first three numbers are read without a check, so the script's parser has to
            // supply them. With six, the last three are the new angles; otherwise the object keeps
            // its rotation.
            hv::Vec3 at{float(n[0]), float(n[1]), float(n[2])};
            hv::Quat turn = g->transform().rotation();
            if (n.size() == 6) turn = hv::Quat::euler(float(n[3]), float(n[4]), float(n[5]));
            g->transform().setPositionAndRotation(at, turn);
            // Put there at rest, as if it had always stood there.
            if (auto* rb = g->GetComponent<hv::Rigidbody>()) {
                rb->setVelocity({});
                rb->setAngularVelocity({});
            }
            return true;
        }
        // Only asks for the quit; the loop in run stops before the next command.
        case K::Quit: e.services().application.requestQuit(); return true;
        case K::Autopilot: session_.setAutopilot(c.down); return true;
    }
    return true;
}

// Gives 0 when the script ran through or the game quit on the way, and 1 at the first command that
// failed. The test for a quit stands before each command, so a quit in the last one prints no
// note.
int ScenarioRunner::run(const ScenarioScript& script) {
    for (const auto& c : script.commands()) {
        if (session_.engine().quitRequested()) {
            out_ << script.file() << ":" << c.line << ": the game has quit; the rest of the script is not run\n";
            return 0;
        }
        std::string failure;
        if (!step(c, failure)) {
            err_ << "FAILED " << script.file() << ":" << c.line << ": " << c.source << "\n  " << failure << "\n";
            return 1;
        }
    }
    return 0;
}
