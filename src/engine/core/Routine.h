/*
 * Carries a coroutine's state between the code that runs it and the waits inside it. A co_await on
 * one of the wait types stores a WaitSpec in the promise and suspends; whoever holds the handle
 * reads the spec and decides when to resume. Routine owns the coroutine frame until release hands
 * it over.
 */
#pragma once
// Resumable routines written as C++20 coroutines:
//
//   Routine Blink() {
//       while (true) {
//           label->setEnabled(!label->enabled());
//           co_await WaitForSeconds{0.5f};
//       }
//   }
//   StartCoroutine(Blink());
//
// Waits: NextFrame{}, WaitForSeconds{t} (game time), WaitForSecondsRealtime{t} (real time),
// WaitUntil{condition}.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace hv {

using RoutineId = std::uint64_t;

struct WaitSpec {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Until };
    // Decides which of the other two fields counts: seconds for the timed kinds, condition for
    // Until.
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        WaitSpec wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // Nothing of the body runs until the first resume.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the frame, so done() and error can still be read; the
        // owner has to destroy it.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Kept here instead of leaving through resume(); the holder has to look at it.
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    // Emptying the source leaves one owner, so the frame is destroyed once.
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    // After this the caller must destroy the frame.
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

namespace detail {
struct WaitAwaiter {
    WaitSpec spec;
    // Suspends even for a wait of 0 seconds.
    bool await_ready() const noexcept { return false; }
    // Replaces the spec of the previous wait.
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(spec); }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct NextFrame {
    detail::WaitAwaiter operator co_await() const { return {{WaitSpec::Kind::NextFrame, 0, {}}}; }
};
struct WaitForSeconds {
    float seconds;
    detail::WaitAwaiter operator co_await() const { return {{WaitSpec::Kind::GameSeconds, seconds, {}}}; }
};
struct WaitForSecondsRealtime {
    float seconds;
    detail::WaitAwaiter operator co_await() const { return {{WaitSpec::Kind::RealSeconds, seconds, {}}}; }
};
struct WaitUntil {
    std::function<bool()> condition;
    detail::WaitAwaiter operator co_await() const { return {{WaitSpec::Kind::Until, 0, condition}}; }
};

}  // namespace hv
