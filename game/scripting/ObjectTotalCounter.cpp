/*
 * Turns repeated CountObject calls into a single delayed completion. CountObject raises the count
 * and, when it meets the total, sets a flag and schedules CompleteCounting, which destroys the
 * flasks before it raises its events. SetNewParent does not touch the count: it holds its target
 * by Ref through its own delay and looks it up again at the end.
 */
#include "game/scripting/ObjectTotalCounter.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/flow/EventsManager.h"

#include <fmt/format.h>

namespace {
constexpr double CompletionDelaySeconds = 3.0;
constexpr double ReparentDelaySeconds = 1.0;
} // namespace

void ObjectTotalCounter::onCreate() {
    currentlyCounted = 0;
}

void ObjectTotalCounter::CountObject() {
    if (totalItemsToBeCount == 0)
        return;
    ++currentlyCounted;
    engine::Trace::record("counter",
                          fmt::format("{} {}/{}", entity().path(), currentlyCounted, totalItemsToBeCount));
    // Only the exact step matches: with a total of 3 the third call schedules the completion and a
    // fourth just raises the count to 4. The flag is not cleared afterwards, so a count that is
    // set back and meets the total again schedules nothing.
    if (currentlyCounted == totalItemsToBeCount && !completionScheduled_) {
        completionScheduled_ = true;
        invoke("CompleteCounting", CompletionDelaySeconds, [this] { CompleteCounting(); });
    }
}

void ObjectTotalCounter::CompleteCounting() {
    for (std::size_t i = 0; i < _chemicalFlasks.size(); ++i) {
        if (engine::Entity* flask = _chemicalFlasks[i].get())
            engine::World::get().destroy(*flask);
        else
            engine::Log::error(
                fmt::format("ObjectTotalCounter on {}: _chemicalFlasks[{}] is already gone; skipped",
                            entity().path(), i));
    }
    if (_is_A_Task)
        EventsManager::OnTaskCompleted.raise();
    OnAllItemsCounter.invoke();
}

void ObjectTotalCounter::SetNewParent(engine::Entity* _targetObject) {
    if (!_targetObject) {
        engine::Log::error(fmt::format("ObjectTotalCounter on {}: SetNewParent has no _targetObject; skipped",
                                       entity().path()));
        return;
    }
    // A Ref instead of the raw pointer, because the object may be destroyed before the callback
    // runs; get() then gives null.
    const engine::Ref<engine::Entity> target(*_targetObject);
    invoke("SetNewParent", ReparentDelaySeconds, [this, target] {
        engine::Entity* item = target.get();
        if (!item) {
            engine::Log::error(
                fmt::format("ObjectTotalCounter on {}: the _targetObject of SetNewParent is gone; skipped",
                            entity().path()));
            return;
        }
        item->transform().setParent(&transform(), true);
    });
}

void ObjectTotalCounter::registerType() {
    engine::Registry::add<ObjectTotalCounter>("ObjectTotalCounter")
        .field("_chemicalFlasks", &ObjectTotalCounter::_chemicalFlasks)
        .field("totalItemsToBeCount", &ObjectTotalCounter::totalItemsToBeCount)
        .field("currentlyCounted", &ObjectTotalCounter::currentlyCounted)
        .field("OnAllItemsCounter", &ObjectTotalCounter::OnAllItemsCounter)
        .field("_is_A_Task", &ObjectTotalCounter::_is_A_Task)
        .operation("CountObject", &ObjectTotalCounter::CountObject)
        .operation("SetNewParent", &ObjectTotalCounter::SetNewParent)
        .check([](const ObjectTotalCounter& c, std::vector<engine::ContentCheck>& out) {
            // A count that starts at 0 and grows could not meet a negative total. Zero passes, as
            // CountObject returns early for it.
            if (c.totalItemsToBeCount < 0)
                out.push_back({"totalItemsToBeCount", "must be 0 or more"});
        });
}
