#pragma once

#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

// The running state of one started sequence: its root coroutine, the innermost coroutine currently
// waiting, and what it waits for. Owned by the Scheduler; internal to the engine.
class alignas(64) Sequence {
public:
    enum class Wait : std::uint8_t { None, Seconds, Realtime, Frame, Condition };

    // One cache line: a wake-up reads the record of a sequence nothing touched for a while.
    Task::Handle root;
    std::coroutine_handle<> leaf;
    ObjectId owner;
    std::uint64_t id = 0;
    double due = 0;                                   // for Seconds (scaled) and Realtime (unscaled)
    std::int64_t suspendedFrame = 0;                  // resumes no sooner than the next frame
    std::unique_ptr<std::function<bool()>> condition; // for Condition
    Wait wait = Wait::None;
    bool finished = false;
    bool resuming = false; // its coroutine is on the call stack
    bool orphaned = false; // the scheduler was cleared while it was resuming: freed once no sequence runs
};
static_assert(sizeof(Sequence) == 64);

// Every suspension of a sequence tells the scheduler what it now waits for (`wait`, and `due` when timed).
void sequenceSuspended(Sequence& seq);

} // namespace engine
