// The static calls through which game code reaches the running engine: log, time, input,
// random numbers, settings, quality, the listener and the application. They live here, above the
// services they forward to, so the services know nothing of the engine.

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"

namespace hv {

// Log
namespace {
// Logging also works with no engine running: the message then goes to the error stream with its
// level in brackets, where the calls built on Engine::current() throw.
void toCurrent(LogLevel l, const std::string& t) {
    if (Engine* e = Engine::tryCurrent()) e->log().write(l, t);
    else std::fprintf(stderr, "[%s] %s\n", logLevelName(l), t.c_str());
}
}  // namespace

void Log::Info(const std::string& text) { toCurrent(LogLevel::Info, text); }
void Log::Warning(const std::string& text) { toCurrent(LogLevel::Warning, text); }
void Log::Error(const std::string& text) { toCurrent(LogLevel::Error, text); }

// Random
int Random::Int(int a, int b) { return Engine::current().services().random.range(a, b); }
// The argument types pick the overload of range(), so this one draws between floats and Int
// between whole numbers.
float Random::Float(float a, float b) { return Engine::current().services().random.range(a, b); }
float Random::value() { return Engine::current().services().random.value(); }

// Settings
Settings& Settings::current() { return Engine::current().services().settings; }

// Quality and listener
int QualitySettings::GetQualityLevel() { return Engine::current().services().quality.level(); }
void QualitySettings::SetQualityLevel(int level, bool expensive) {
    Engine::current().services().quality.setLevel(level, expensive);
}
int QualitySettings::MachineLevel() { return Engine::current().services().quality.machineLevel(); }

float AudioListener::volume() { return Engine::current().services().listenerVolume; }
void AudioListener::setVolume(float v) {
    Services& s = Engine::current().services();
    // Kept within 0 and 1: 1.7 is stored as 1 and -0.2 as 0. The mixer is given the stored value,
    // not v, so that volume() and the master volume agree.
    s.listenerVolume = std::clamp(v, 0.0f, 1.0f);
    s.mixer.setMasterVolume(s.listenerVolume);
}

// Application
void Application::Quit() { Engine::current().services().application.requestQuit(); }
void Application::Fail(const std::string& reason) { Engine::current().services().application.fail(reason); }
std::string Application::persistentDataPath() { return Engine::current().services().application.dataPath(); }
// The opener was chosen when the engine was made: a headless engine records the address, a
// windowed one hands it to the desktop.
void Application::OpenURL(const std::string& url) { Engine::current().services().application.urlOpener().open(url); }

// Time
namespace {
// Looked up afresh on each call, so the time calls follow a change of the current engine.
const TimeState& ts() { return Engine::current().time(); }
}  // namespace

float Time::time() { return static_cast<float>(ts().time); }
// Inside a fixed step this is the step's length, so speed times deltaTime() suits FixedUpdate and
// Update alike. With steps of 0.02 in a frame of 0.05, it gives 0.02 during the steps and 0.05 in
// the update.
float Time::deltaTime() { return static_cast<float>(ts().inFixedStep ? ts().fixedDeltaTime : ts().deltaTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(ts().unscaledDeltaTime); }
float Time::fixedDeltaTime() { return static_cast<float>(ts().fixedDeltaTime); }
float Time::fixedTime() { return static_cast<float>(ts().fixedTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(ts().realtime); }
float Time::timeScale() { return static_cast<float>(ts().timeScale); }
// A negative scale becomes 0, and there is no upper limit. With 0 as the first argument, std::max
// also turns a NaN into 0.
void Time::setTimeScale(float scale) { Engine::current().time().timeScale = std::max(0.0f, scale); }
std::uint64_t Time::frameCount() { return ts().frameCount; }

// Input
namespace {
Input& in() { return Engine::current().input(); }
}  // namespace

bool Input::GetKeyDown(KeyCode k) { return in().keyDownNow(k); }
bool Input::GetKey(KeyCode k) { return in().keyHeld(k); }
bool Input::GetKeyUp(KeyCode k) { return in().keyUpNow(k); }
int Input::touchCount() { return static_cast<int>(in().touches().size()); }
Touch Input::GetTouch(int i) {
    const auto& t = in().touches();
    // An index outside the list gives a default Touch: with two touches, 0 and 1 are real, while
    // -1 and 2 give the default. The test for a negative i has to precede the cast, which would
    // make -1 a huge index. The result is a copy and stays valid when the list changes.
    return i >= 0 && i < static_cast<int>(t.size()) ? t[static_cast<size_t>(i)] : Touch{};
}
Vec2 Input::mousePosition() { return in().pointer(); }
bool Input::GetMouseButton(int b) { return in().buttonHeld(b); }
bool Input::GetMouseButtonDown(int b) { return in().buttonDownNow(b); }
bool Input::GetMouseButtonUp(int b) { return in().buttonUpNow(b); }
float Input::GetAxis(const std::string& name) { return in().axis(name); }
Vec3 Input::Acceleration() { return in().acceleration(); }

}  // namespace hv
