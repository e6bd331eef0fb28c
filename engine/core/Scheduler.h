#pragma once

#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

// Named scheduled calls and running sequences of every component, in scaled game time. Components use
// it through their own invoke/startSequence; the frame loop calls runDue() once per frame. Owners are
// component ids: a call or sequence step runs with its component's HookScope open.
//
// Order: due calls run by due time, then by the order they were scheduled; then waiting sequences are
// resumed in the order they were started. A call or sequence added while runDue walks is considered
// from the next frame; one cancelled or stopped during the walk is skipped.
class Scheduler {
public:
    static void invoke(ObjectId owner, std::string_view name, double delay, double repeatRate,
                       std::function<void()> call); // repeatRate < 0: once
    static void cancel(ObjectId owner, std::string_view name);
    static void cancelAll(ObjectId owner);
    static bool isInvoking(ObjectId owner, std::string_view name);

    static std::uint64_t start(ObjectId owner, Task task);
    static void stop(std::uint64_t sequence);
    static void stopAll(ObjectId owner);
    static bool isRunning(std::uint64_t sequence);
    static std::size_t runningCount();

    static void runDue();
    static void clear();
};

} // namespace engine
