/*
 * Ties coroutine suspension to the scheduler's record of a sequence. A wait notes on that record
 * what it waits for and which coroutine to resume, then reports it through sequenceSuspended.
 * Nested tasks share one record and hand control directly to each other: to the child when
 * awaited, back to the parent at its end.
 */
#include "engine/core/Task.h"

#include "engine/core/Assert.h"
#include "engine/core/FramePool.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
void suspendOn(std::coroutine_handle<Task::promise_type> h, Sequence::Wait wait) {
    Sequence* seq = h.promise().sequence;
    ENGINE_ASSERT(seq, "a sequence can only wait once it is started; use Component::startSequence");
    seq->wait = wait;
    seq->leaf = h;
    // A wait(0) made in frame 10 is thus not ready before frame 11.
    seq->suspendedFrame = Time::frameCount();
    sequenceSuspended(*seq);
}
} // namespace

void* Task::promise_type::operator new(std::size_t size) {
    return FramePool::take(size);
}

void Task::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    FramePool::give(frame, size);
}

std::coroutine_handle<>
Task::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    if (h.promise().continuation)
        return h.promise().continuation;
    // A root has no continuation: control returns to the scheduler's resume(), which then finds
    // the root done.
    return std::noop_coroutine();
}

void Task::promise_type::unhandled_exception() {
    ENGINE_ASSERT(false, "a sequence threw an exception; sequences must not throw");
}

std::coroutine_handle<> Task::await_suspend(std::coroutine_handle<promise_type> parent) {
    handle_.promise().sequence = parent.promise().sequence;
    handle_.promise().continuation = parent;
    if (Sequence* seq = parent.promise().sequence)
        seq->leaf = handle_;
    return handle_;
}

void WaitSeconds::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    // Must precede suspendOn, which queues the wake-up under this time.
    if (Sequence* seq = h.promise().sequence)
        seq->due = (realtime ? Time::unscaledTime() : Time::time()) + seconds;
    suspendOn(h, realtime ? Sequence::Wait::Realtime : Sequence::Wait::Seconds);
}

void NextFrame::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    suspendOn(h, Sequence::Wait::Frame);
}

void WaitUntil::await_suspend(std::coroutine_handle<Task::promise_type> h) {
    suspendOn(h, Sequence::Wait::Condition);
    // May follow suspendOn: the condition is not read before a later frame.
    h.promise().sequence->condition = std::make_unique<std::function<bool()>>(std::move(condition));
}

} // namespace engine
