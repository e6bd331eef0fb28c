#pragma once

#include <coroutine>
#include <cstddef>
#include <functional>
#include <utility>

namespace engine {

class Sequence;

// A timed sequence written as a C++20 coroutine. Lazy: it runs when a component starts it
// (Component::startSequence) or when another sequence awaits it. Inside, wait with
//   co_await wait(seconds);          // scaled game time [Units: s]
//   co_await waitRealtime(seconds);  // unscaled time: runs on while the time scale is 0
//   co_await nextFrame();
//   co_await until([&] { return ready; });
//   co_await otherTask();            // runs the other sequence to its end
// A wait of any positive length resumes no sooner than the next frame. The frame loop resumes waiting
// sequences after the every-frame hooks.
class Task {
public:
    struct promise_type {
        std::coroutine_handle<> continuation; // the awaiting sequence, resumed when this one ends
        Sequence* sequence = nullptr;

        // Frames come from the FramePool: a line of dialogue or a door's swing starts one.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Task() { destroy(); }

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a task runs it inside the awaiting sequence.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> awaiting);
    void await_resume() const noexcept {}

private:
    explicit Task(Handle h) : handle_(h) {}
    void destroy() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitSeconds {
    double seconds;
    bool realtime;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<Task::promise_type> h);
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(double seconds) {
    return {seconds, false};
}
inline WaitSeconds waitRealtime(double seconds) {
    return {seconds, true};
}
inline NextFrame nextFrame() {
    return {};
}
inline WaitUntil until(std::function<bool()> condition) {
    return {std::move(condition)};
}

} // namespace engine
