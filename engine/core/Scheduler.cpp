#include "engine/core/Scheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Reset.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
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

// A timed wake-up. It points at its record: records are only reused, never freed before clear(). It is
// current while the record still waits, on a timed wait, for that time; a stale one (its sequence moved
// on or was stopped, its record reused) only ever finds a sequence that is not yet due, or one whose own
// entry came due in the same frame.
struct Due {
    double at;
    Sequence* seq;
};

// Wake-ups, earliest first, in a four-way heap: taking the earliest reads half as many levels (and
// cache lines) as in a binary heap.
class DueHeap {
public:
    bool empty() const { return heap_.empty(); }
    const Due& top() const { return heap_.front(); }
    void push(Due d) {
        std::size_t i = heap_.size();
        heap_.push_back(d);
        while (i > 0) {
            const std::size_t parent = (i - 1) / 4;
            if (heap_[parent].at <= d.at)
                break;
            heap_[i] = heap_[parent];
            i = parent;
        }
        heap_[i] = d;
    }
    void pop() {
        const Due last = heap_.back();
        heap_.pop_back();
        const std::size_t n = heap_.size();
        if (n == 0)
            return;
        std::size_t i = 0;
        for (;;) {
            const std::size_t first = 4 * i + 1;
            if (first >= n)
                break;
            std::size_t least = first;
            for (std::size_t c = first + 1; c < std::min(first + 4, n); ++c)
                if (heap_[c].at < heap_[least].at)
                    least = c;
            if (last.at <= heap_[least].at)
                break;
            heap_[i] = heap_[least];
            i = least;
        }
        heap_[i] = last;
    }
    void clear() { heap_.clear(); }

private:
    std::vector<Due> heap_;
};

// Wake-ups by time: a ring of buckets of kWidth seconds covering the next kBuckets * kWidth seconds, and
// a heap for later ones. Adding one costs the same however many wait, and a frame reads only the buckets
// its time went past. A bucket's entries are in no order: the frame sorts what came due. A bucket may
// hold entries of a later lap of the ring or not yet due in its own span: every entry read is checked
// against the time. A time that is not finite never comes due and is not kept.
class DueQueue {
public:
    void push(Due d) {
        if (!std::isfinite(d.at))
            return;
        if (d.at >= horizon())
            far_.push(d);
        else
            ring_[slot(std::max(bucketOf(d.at), cursor_))].push_back(d);
    }
    // Moves every entry due by `now` into `came`.
    void take(double now, std::vector<Due>& came) {
        const std::int64_t last = std::max(bucketOf(now), cursor_);
        // After a jump longer than the ring, each bucket is read once.
        for (std::int64_t b = std::max(cursor_, last - kBuckets + 1); b <= last; ++b) {
            std::vector<Due>& bucket = ring_[slot(b)];
            std::size_t kept = 0;
            for (const Due& d : bucket) {
                if (d.at <= now)
                    came.push_back(d);
                else
                    bucket[kept++] = d;
            }
            bucket.resize(kept);
        }
        cursor_ = last;
        while (!far_.empty() && far_.top().at < horizon()) {
            const Due d = far_.top();
            far_.pop();
            if (d.at <= now)
                came.push_back(d);
            else
                ring_[slot(std::max(bucketOf(d.at), cursor_))].push_back(d);
        }
    }
    void clear() {
        for (std::vector<Due>& bucket : ring_)
            bucket.clear();
        far_.clear();
        cursor_ = 0;
    }

private:
    static constexpr double kWidth = 1.0 / 64; // a power of two: bucket bounds are exact
    static constexpr std::int64_t kBuckets = 1024;
    static std::int64_t bucketOf(double t) { return std::int64_t(std::floor(t / kWidth)); }
    static std::size_t slot(std::int64_t bucket) { return std::size_t(bucket % kBuckets); }
    double horizon() const { return double(cursor_ + kBuckets) * kWidth; }

    std::array<std::vector<Due>, kBuckets> ring_;
    DueHeap far_;
    std::int64_t cursor_ = 0; // every bucket before this one has been read
};

struct SchedulerState {
    std::vector<std::unique_ptr<Call>> calls;
    std::vector<Call*> dueBuffer;
    std::vector<std::unique_ptr<Sequence>> sequences;
    std::vector<std::uint64_t> ids;               // ids[i] is sequences[i]->id, ascending
    std::vector<std::unique_ptr<Sequence>> spare; // removed records, reused by the next starts
    std::uint64_t nextOrder = 1;
    std::uint64_t nextSequence = 1;
    int resuming = 0; // sequences being resumed up the call stack: none of them may be destroyed
    bool walking = false;
    bool garbage = false;          // a call was cancelled since the last sweep
    std::vector<Sequence*> ended;  // sequences finished since the last sweep, their coroutines still alive
    std::vector<Sequence*> ending; // the sweep's copy of `ended`, kept so its buffer is reused
    bool sweeping = false;         // a frame being destroyed may stop other sequences: they join the sweep
    // Ids of the finished records left in `sequences`, removed once they are many: the removal reads the
    // id list, not the records.
    std::vector<std::uint64_t> deadIds;
    // Unfinished sequences per owner, by the owner's object slot: stopping an owner's sequences (every
    // deactivation does) looks at the list only when it has some. A slot holds the count of its current
    // generation; an owner's sequences are all stopped when it is torn down, before its slot is reused.
    struct Owned {
        std::uint32_t generation = 0;
        int count = 0;
    };
    std::vector<Owned> running;
    // Timed waits by due time, one entry per suspension (an entry whose sequence has moved on is stale and
    // is dropped when it comes up). While no sequence waits for a frame or a condition (`polling` false),
    // a frame resumes only the sequences whose entries came due, so waiting costs nothing per frame.
    DueQueue scaled, realtime;
    bool polling = false;
    std::vector<Due> came; // the entries due this frame
    // Bumped by every clear(): a walk that finds it changed after running a step stops, as what it was
    // walking is gone.
    std::uint64_t epoch = 0;
    // Records of sequences that were resuming when the scheduler was cleared: their coroutines are on the
    // call stack, so they are destroyed once no sequence resumes.
    std::vector<std::unique_ptr<Sequence>> orphans;
};
// Constant-initialised: no start-up order to mind and no guard on each use.
constinit SchedulerState theState;
SchedulerState& schedulerState() {
    return theState;
}
const bool schedulerRegistered = (Reset::add([] { Scheduler::clear(); }, -90), true);

SchedulerState::Owned* owned(ObjectId owner) {
    SchedulerState& s = schedulerState();
    if (owner.index >= s.running.size() || s.running[owner.index].generation != owner.generation)
        return nullptr;
    return &s.running[owner.index];
}

// The record of a sequence still in `sequences` (finished or not), or null.
Sequence* find(std::uint64_t id) {
    SchedulerState& s = schedulerState();
    auto at = std::lower_bound(s.ids.begin(), s.ids.end(), id);
    if (at == s.ids.end() || *at != id)
        return nullptr;
    return s.sequences[std::size_t(at - s.ids.begin())].get();
}

void finish(Sequence& seq) {
    SchedulerState& s = schedulerState();
    if (!seq.finished) {
        if (SchedulerState::Owned* o = owned(seq.owner); o && o->count > 0)
            --o->count;
        s.ended.push_back(&seq);
    }
    seq.finished = true;
    seq.condition.reset();
}

void drop(Call& c) {
    c.cancelled = true;
    schedulerState().garbage = true;
}

// Destroys a sequence's coroutines, once.
void destroyCoroutines(Sequence& seq) {
    if (Task::Handle root = std::exchange(seq.root, {}))
        root.destroy();
}

void freeOrphans() {
    SchedulerState& s = schedulerState();
    std::vector<std::unique_ptr<Sequence>> orphans;
    orphans.swap(s.orphans);
    for (auto& seq : orphans)
        destroyCoroutines(*seq);
}

void resume(Sequence& seq) {
    SchedulerState& s = schedulerState();
    seq.wait = Sequence::Wait::None;
    ++s.resuming;
    const bool outer = std::exchange(seq.resuming, true);
    seq.leaf.resume();
    seq.resuming = outer;
    --s.resuming;
    if (seq.orphaned) {
        if (s.resuming == 0)
            freeOrphans();
        return;
    }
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
        return seq.condition && (*seq.condition)();
    case Sequence::Wait::None:
        return false;
    }
    return false;
}

void sweep() {
    SchedulerState& s = schedulerState();
    if (s.walking || s.resuming > 0 || s.sweeping)
        return;
    s.sweeping = true;
    if (s.garbage) {
        s.garbage = false;
        std::erase_if(s.calls, [](const std::unique_ptr<Call>& c) { return c->cancelled; });
    }
    // A coroutine's locals may finish other sequences as they go: those are taken on the next round.
    const std::uint64_t epoch = s.epoch;
    while (!s.ended.empty()) {
        s.ending.swap(s.ended);
        for (Sequence* seq : s.ending) {
            s.deadIds.push_back(seq->id);
            destroyCoroutines(*seq);
            if (s.epoch != epoch)
                return; // cleared by a destructor: what was ending is gone
        }
        s.ending.clear();
    }
    s.sweeping = false;
    // The finished records leave the list once they are a quarter of it: a frame costs nothing per
    // running sequence.
    if (s.deadIds.size() * 4 < s.sequences.size() + 4)
        return;
    std::sort(s.deadIds.begin(), s.deadIds.end());
    std::size_t kept = 0;
    std::size_t nextDead = 0;
    for (std::size_t i = 0; i < s.sequences.size(); ++i) {
        while (nextDead < s.deadIds.size() && s.deadIds[nextDead] < s.ids[i])
            ++nextDead;
        if (nextDead < s.deadIds.size() && s.ids[i] == s.deadIds[nextDead]) {
            ++nextDead;
            s.spare.push_back(std::move(s.sequences[i]));
            continue;
        }
        if (kept != i) {
            s.sequences[kept] = std::move(s.sequences[i]);
            s.ids[kept] = s.ids[i];
        }
        ++kept;
    }
    s.sequences.resize(kept);
    s.ids.resize(kept);
    s.deadIds.clear();
}

// A frame's wake-ups each touch memory no other touched lately: the owner's slot in the object table, the
// owner and the coroutine's frame. The walk asks for them a step or two ahead (the slot first, as the
// owner's address is read from it), so that they arrive while the sequence before runs.
void prefetchSlot(const Sequence& seq) {
    __builtin_prefetch(&Object::slotOf(seq.owner)); // an owner's id was issued: its slot exists
}

void prefetchResumed(const Sequence& seq) {
    if (const Object* owner = Object::resolve(seq.owner)) {
        __builtin_prefetch(owner, 1);
        __builtin_prefetch(reinterpret_cast<const char*>(owner) + 64, 1);
    }
    if (const void* frame = seq.leaf.address()) {
        __builtin_prefetch(frame, 1);
        __builtin_prefetch(static_cast<const char*>(frame) + 64, 1);
    }
}

void resumeIfReady(Sequence& seq) {
    if (!ready(seq))
        return;
    if (Object* owner = Object::resolve(seq.owner)) {
        Component::HookScope running(static_cast<Component&>(*owner));
        resume(seq);
    } else {
        finish(seq);
    }
}
} // namespace

void Scheduler::invoke(ObjectId owner, std::string_view name, double delay, double repeatRate,
                       std::function<void()> call) {
    (void)schedulerRegistered;
    SchedulerState& s = schedulerState();
    s.calls.push_back(
        std::make_unique<Call>(Call{owner, std::string(name), Time::time() + std::max(0.0, delay), repeatRate,
                                    s.nextOrder++, Time::frameCount(), std::move(call)}));
}

void Scheduler::cancel(ObjectId owner, std::string_view name) {
    for (auto& c : schedulerState().calls)
        if (c->owner == owner && c->name == name)
            drop(*c);
}

void Scheduler::cancelAll(ObjectId owner) {
    for (auto& c : schedulerState().calls)
        if (c->owner == owner)
            drop(*c);
}

bool Scheduler::isInvoking(ObjectId owner, std::string_view name) {
    for (auto& c : schedulerState().calls)
        if (!c->cancelled && c->owner == owner && c->name == name)
            return true;
    return false;
}

std::uint64_t Scheduler::start(ObjectId owner, Task task) {
    (void)schedulerRegistered;
    if (!task.valid())
        return 0;
    SchedulerState& s = schedulerState();
    std::unique_ptr<Sequence> seq;
    if (s.spare.empty()) {
        seq = std::make_unique<Sequence>();
    } else {
        seq = std::move(s.spare.back());
        s.spare.pop_back();
        *seq = Sequence{};
    }
    seq->owner = owner;
    seq->id = s.nextSequence++;
    seq->root = task.release();
    seq->root.promise().sequence = seq.get();
    seq->leaf = seq->root;
    if (owner.index >= s.running.size())
        s.running.resize(std::size_t(owner.index) + 1);
    SchedulerState::Owned& o = s.running[owner.index];
    if (o.generation != owner.generation)
        o = {owner.generation, 0};
    ++o.count;
    s.ids.push_back(seq->id);
    Sequence& ref = *seq;
    const std::uint64_t id = ref.id;
    const std::uint64_t epoch = s.epoch;
    s.sequences.push_back(std::move(seq));
    resume(ref);
    // One that ran to its end at once goes now; others finished meanwhile go at the frame's walk. One that
    // cleared the scheduler is gone.
    if (s.epoch == epoch && ref.finished)
        sweep();
    return id;
}

void Scheduler::stop(std::uint64_t sequence) {
    if (Sequence* seq = find(sequence))
        finish(*seq);
    sweep();
}

void Scheduler::stopAll(ObjectId owner) {
    if (const SchedulerState::Owned* o = owned(owner); !o || o->count == 0)
        return;
    for (auto& seq : schedulerState().sequences)
        if (seq->owner == owner)
            finish(*seq);
    sweep();
}

bool Scheduler::isRunning(std::uint64_t sequence) {
    const Sequence* seq = find(sequence);
    return seq && !seq->finished;
}

std::size_t Scheduler::runningCount() {
    std::size_t n = 0;
    for (auto& seq : schedulerState().sequences)
        n += seq->finished ? 0 : 1;
    return n;
}

void Scheduler::runDue() {
    SchedulerState& s = schedulerState();
    s.walking = true;
    const std::uint64_t epoch = s.epoch;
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
        if (s.epoch != epoch)
            return;
    }
    s.came.clear();
    s.scaled.take(now, s.came);
    s.realtime.take(Time::unscaledTime(), s.came);
    if (s.polling) {
        // Frame and condition waits are looked at every frame: walk them all, in the order started. One
        // that suspends on them during the walk sets polling again.
        s.polling = false;
        bool polled = false;
        const std::size_t count = s.sequences.size();
        for (std::size_t i = 0; i < count; ++i) {
            Sequence& seq = *s.sequences[i];
            resumeIfReady(seq);
            if (s.epoch != epoch)
                return;
            polled = polled || (!seq.finished &&
                                (seq.wait == Sequence::Wait::Frame || seq.wait == Sequence::Wait::Condition ||
                                 seq.wait == Sequence::Wait::None));
        }
        s.polling = s.polling || polled;
    } else {
        // In the order started; a record's entries (a stale one beside its own) resume it once.
        std::sort(s.came.begin(), s.came.end(),
                  [](const Due& a, const Due& b) { return a.seq->id < b.seq->id; });
        const Sequence* last = nullptr;
        const std::size_t n = s.came.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i + 2 < n)
                prefetchSlot(*s.came[i + 2].seq);
            if (i + 1 < n)
                prefetchResumed(*s.came[i + 1].seq);
            const Due& d = s.came[i];
            if (d.seq == last)
                continue;
            last = d.seq;
            resumeIfReady(*d.seq);
            if (s.epoch != epoch)
                return;
        }
    }
    // An entry that came due for a sequence still waiting on it (suspended this very frame) stays.
    for (const Due& d : s.came) {
        const Sequence* seq = d.seq;
        if (!seq->finished && seq->due == d.at &&
            (seq->wait == Sequence::Wait::Seconds || seq->wait == Sequence::Wait::Realtime))
            (seq->wait == Sequence::Wait::Seconds ? s.scaled : s.realtime).push(d);
    }
    s.walking = false;
    sweep();
}

void sequenceSuspended(Sequence& seq) {
    SchedulerState& s = schedulerState();
    if (seq.orphaned)
        return;
    if (seq.wait == Sequence::Wait::Seconds)
        s.scaled.push({seq.due, &seq});
    else if (seq.wait == Sequence::Wait::Realtime)
        s.realtime.push({seq.due, &seq});
    else
        s.polling = true;
}

void Scheduler::clear() {
    SchedulerState& s = schedulerState();
    ++s.epoch;
    std::vector<std::unique_ptr<Sequence>> all;
    all.swap(s.sequences);
    s.calls.clear();
    s.ids.clear();
    s.spare.clear();
    s.running.clear();
    s.garbage = false;
    s.scaled.clear();
    s.realtime.clear();
    s.ended.clear();
    s.ending.clear();
    s.came.clear();
    s.deadIds.clear();
    s.sweeping = false;
    s.polling = false;
    s.walking = false;
    // A coroutine may clear the scheduler (a reset from a sequence): those on the call stack are destroyed
    // once they have returned.
    for (auto& seq : all) {
        seq->finished = true;
        seq->condition.reset();
        if (seq->resuming) {
            seq->orphaned = true;
            s.orphans.push_back(std::move(seq));
        } else {
            destroyCoroutines(*seq);
        }
    }
    if (s.resuming == 0)
        freeOrphans();
}

} // namespace engine
