#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace apex {

class Scheduler;

// A timed sequence: a member coroutine that waits in scaled game time.
//   Sequence Blink() { for (;;) { co_await WaitSeconds(0.5); Toggle(); } }
//   StartSequence(Blink());
// It runs up to its first wait when started, resumes after the frame step, stands still
// while the time scale is 0, and ends with its object.
class Sequence {
  public:
    struct promise_type {
        enum class Wait { None, Until, Frame, Predicate, Child };
        Wait wait = Wait::None;
        double wakeAt = 0;  // scaled game time
        int64_t wakeFrame = 0;
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> child;   // a sequence this one waits for
        std::coroutine_handle<promise_type> parent;  // who waits for this one
        Scheduler* scheduler = nullptr;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }

    // co_await OtherSequence(): runs it to its end before going on.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    void await_suspend(Handle waiting);
    void await_resume() {}

  private:
    Handle h_;
};

// co_await WaitSeconds(s): at least until the next resume, and until s more seconds of
// scaled game time have gone by.
struct WaitSeconds {
    // Spelled out: clang before 16 cannot make an aggregate from WaitSeconds(s).
    constexpr explicit WaitSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await NextFrame(): resumes in the next frame, whatever the time scale.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await WaitUntil([&]{ return ready; }): checked once a frame.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace apex
