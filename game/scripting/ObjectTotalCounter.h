#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"

#include <vector>

// A collector task: a place (a table, a crate) that counts the items brought to it. When the count
// reaches `totalItemsToBeCount` exactly, the completion runs 3 seconds later, once: every object of
// `_chemicalFlasks` is destroyed (one already gone is skipped with an error line), EventsManager's
// OnTaskCompleted is raised when `_is_A_Task`, and `OnAllItemsCounter` runs. A total of 0 counts nothing.
// Items report through the content's bindings (an item's put-back calls CountObject and SetNewParent).
//
// Trace (kind "counter"): "<path> <n>/<total>" for each count taken.
//
// Every operation is safe from inside any hook or binding; main thread only. [Units: seconds of game time]
class ObjectTotalCounter : public engine::Component {
public:
    std::vector<engine::Ref<engine::Entity>> _chemicalFlasks;
    int totalItemsToBeCount = 0; // [Limit: >= 0]
    int currentlyCounted = 0;    // only grows; set to 0 when the component is created
    engine::EventList OnAllItemsCounter;
    bool _is_A_Task = false;

    void CountObject();
    // One second from now, makes `_targetObject` a child of this object, keeping its world pose. Each call
    // schedules its own re-parenting; a target gone by then is skipped with an error line.
    void SetNewParent(engine::Entity* _targetObject);

    // "ObjectTotalCounter": the fields above as content fields; CountObject and SetNewParent (object) as
    // operations content may bind.
    static void registerType();

protected:
    void onCreate() override;

private:
    void CompleteCounting();

    bool completionScheduled_ = false;
};
