#include "engine/core/Scheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Reset.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {
struct Call {
    ObjectId owner;
    std::string name;
    double due;
    double rate;
    std::uint64_t order;
    std::int64_t scheduledFrame;
    std::function<void()> run;
    bool cancelled = false;
};

struct State {
    std::vector<std::unique_ptr<Call>> calls;
    std::vector<Call*> dueBuffer;
    std::vector<std::unique_ptr<Sequence>> sequences;
    std::uint64_t nextOrder = 1;
    std::uint64_t nextSequence = 1;
    int resuming = 0; // sequences being resumed up the call stack: none of them may be destroyed
    bool walking = false;
    bool garbage = false; // a call was cancelled or a sequence finished since the last sweep
    // Unfinished sequences per owner: stopping an owner's sequences (every deactivation does) looks at
    // the list only when it has some.
    std::unordered_map<std::uint64_t, int> running;
    // When no sequence waits for a frame or a condition and none suspended since the last walk, the walk
    // can wait for the earliest due time: frames in which no wait ends cost nothing per sequence.
    bool rescan = true;
    double nextDue = std::numeric_limits<double>::infinity();         // scaled
    double nextRealtimeDue = std::numeric_limits<double>::infinity(); // unscaled
};
State& state() {
    static State s;
    return s;
}
const bool registered = (Reset::add([] { Scheduler::clear(); }, -90), true);

std::uint64_t key(ObjectId owner) {
    return std::uint64_t(owner.index) << 32 | owner.generation;
}

void finish(Sequence& seq) {
    State& s = state();
    if (!seq.finished) {
        auto at = s.running.find(key(seq.owner));
        if (at != s.running.end() && --at->second == 0)
            s.running.erase(at);
    }
    seq.finished = true;
    seq.condition = nullptr;
    s.garbage = true;
}

void drop(Call& c) {
    c.cancelled = true;
    state().garbage = true;
}

void resume(Sequence& seq) {
    State& s = state();
    seq.wait = Sequence::Wait::None;
    ++s.resuming;
    seq.leaf.resume();
    --s.resuming;
    if (seq.root.done())
        finish(seq);
}

bool ready(const Sequence& seq) {
    if (seq.finished || Time::frameCount() <= seq.suspendedFrame)
        return false;
    switch (seq.wait) {
    case Sequence::Wait::Seconds:
        return Time::time() >= seq.due;
    case Sequence::Wait::Realtime:
        return Time::unscaledTime() >= seq.due;
    case Sequence::Wait::Frame:
        return true;
    case Sequence::Wait::Condition:
        return seq.condition && seq.condition();
    case Sequence::Wait::None:
        return false;
    }
    return false;
}

void sweep() {
    State& s = state();
    if (s.walking || s.resuming > 0 || !s.garbage)
        return;
    s.garbage = false;
    std::erase_if(s.calls, [](const std::unique_ptr<Call>& c) { return c->cancelled; });
    for (auto& seq : s.sequences)
        if (seq->finished && seq->root) {
            seq->root.destroy();
            seq->root = {};
        }
    std::erase_if(s.sequences, [](const std::unique_ptr<Sequence>& q) { return q->finished && !q->root; });
}
} // namespace

void Scheduler::invoke(ObjectId owner, std::string_view name, double delay, double repeatRate,
                       std::function<void()> call) {
    (void)registered;
    State& s = state();
    s.calls.push_back(
        std::make_unique<Call>(Call{owner, std::string(name), Time::time() + std::max(0.0, delay), repeatRate,
                                    s.nextOrder++, Time::frameCount(), std::move(call)}));
}

void Scheduler::cancel(ObjectId owner, std::string_view name) {
    for (auto& c : state().calls)
        if (c->owner == owner && c->name == name)
            drop(*c);
}

void Scheduler::cancelAll(ObjectId owner) {
    for (auto& c : state().calls)
        if (c->owner == owner)
            drop(*c);
}

bool Scheduler::isInvoking(ObjectId owner, std::string_view name) {
    for (auto& c : state().calls)
        if (!c->cancelled && c->owner == owner && c->name == name)
            return true;
    return false;
}

std::uint64_t Scheduler::start(ObjectId owner, Task task) {
    (void)registered;
    if (!task.valid())
        return 0;
    State& s = state();
    auto seq = std::make_unique<Sequence>();
    seq->owner = owner;
    seq->id = s.nextSequence++;
    seq->root = task.release();
    seq->root.promise().sequence = seq.get();
    seq->leaf = seq->root;
    ++s.running[key(owner)];
    Sequence& ref = *seq;
    s.sequences.push_back(std::move(seq));
    resume(ref);
    std::uint64_t id = ref.id;
    // One that ran to its end at once goes now; others finished meanwhile go at the frame's walk.
    if (ref.finished)
        sweep();
    return id;
}

void Scheduler::stop(std::uint64_t sequence) {
    for (auto& seq : state().sequences)
        if (seq->id == sequence)
            finish(*seq);
    sweep();
}

void Scheduler::stopAll(ObjectId owner) {
    if (!state().running.contains(key(owner)))
        return;
    for (auto& seq : state().sequences)
        if (seq->owner == owner)
            finish(*seq);
    sweep();
}

bool Scheduler::isRunning(std::uint64_t sequence) {
    for (auto& seq : state().sequences)
        if (seq->id == sequence)
            return !seq->finished;
    return false;
}

std::size_t Scheduler::runningCount() {
    std::size_t n = 0;
    for (auto& seq : state().sequences)
        n += seq->finished ? 0 : 1;
    return n;
}

void Scheduler::runDue() {
    State& s = state();
    s.walking = true;
    const double now = Time::time();
    const std::int64_t frame = Time::frameCount();
    s.dueBuffer.clear();
    for (auto& c : s.calls)
        if (!c->cancelled && c->due <= now && c->scheduledFrame < frame)
            s.dueBuffer.push_back(c.get());
    std::sort(s.dueBuffer.begin(), s.dueBuffer.end(), [](const Call* a, const Call* b) {
        return a->due != b->due ? a->due < b->due : a->order < b->order;
    });
    for (Call* c : s.dueBuffer) {
        Object* owner = c->cancelled ? nullptr : Object::resolve(c->owner);
        if (!owner) {
            drop(*c);
            continue;
        }
        if (c->rate < 0)
            drop(*c);
        else
            c->due += std::max(c->rate, 1e-6);
        // The call may schedule more calls: `c` stays valid, the vector of owners may grow.
        auto run = c->run;
        Component::HookScope running(static_cast<Component&>(*owner));
        run();
    }
    if (s.rescan || now >= s.nextDue || Time::unscaledTime() >= s.nextRealtimeDue) {
        // A sequence that suspends during the walk sets rescan again.
        s.rescan = false;
        double next = std::numeric_limits<double>::infinity();
        double nextRealtime = next;
        bool polled = false;
        const std::size_t count = s.sequences.size();
        for (std::size_t i = 0; i < count; ++i) {
            Sequence& seq = *s.sequences[i];
            if (ready(seq)) {
                if (Object* owner = Object::resolve(seq.owner)) {
                    Component::HookScope running(static_cast<Component&>(*owner));
                    resume(seq);
                } else {
                    finish(seq);
                }
                continue;
            }
            if (seq.finished)
                continue;
            if (seq.wait == Sequence::Wait::Seconds)
                next = std::min(next, seq.due);
            else if (seq.wait == Sequence::Wait::Realtime)
                nextRealtime = std::min(nextRealtime, seq.due);
            else
                polled = true;
        }
        s.rescan = s.rescan || polled;
        s.nextDue = next;
        s.nextRealtimeDue = nextRealtime;
    }
    s.walking = false;
    sweep();
}

void sequenceSuspended() {
    state().rescan = true;
}

void Scheduler::clear() {
    State& s = state();
    s.calls.clear();
    for (auto& seq : s.sequences)
        if (seq->root)
            seq->root.destroy();
    s.sequences.clear();
    s.running.clear();
    s.garbage = false;
    s.rescan = true;
    s.resuming = 0;
    s.walking = false;
}

} // namespace engine
