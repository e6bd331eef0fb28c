#pragma once

#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <functional>

namespace engine {

// The running state of one started sequence: its root coroutine, the innermost coroutine currently
// waiting, and what it waits for. Owned by the Scheduler; internal to the engine.
class Sequence {
public:
    enum class Wait { None, Seconds, Realtime, Frame, Condition };

    Task::Handle root;
    std::coroutine_handle<> leaf;
    ObjectId owner;
    std::uint64_t id = 0;
    Wait wait = Wait::None;
    double due = 0;                  // for Seconds (scaled) and Realtime (unscaled)
    std::int64_t suspendedFrame = 0; // resumes no sooner than the next frame
    std::function<bool()> condition;
    bool finished = false;
};

// Every suspension of a sequence tells the scheduler what it now waits for (`wait`, and `due` when timed).
void sequenceSuspended(Sequence& seq);

} // namespace engine
