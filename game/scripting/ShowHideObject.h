#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RefList.h"

namespace engine {
class Entity;
}

// A show-hide group: while enabled it follows the hub's ShowGameObject, showing or hiding every object of
// `hideObjects` (objects destroyed meanwhile are skipped). When it starts with
// `callHideObjectsEventOnStart` set it raises ShowGameObject(false), hiding every group, its own included.
// A raise allocates nothing. Trace: "show <path>" and "hide <path>" for each object it switches.
class ShowHideObject : public engine::Component {
public:
    static void registerType();

    bool callHideObjectsEventOnStart = false;
    engine::RefList<engine::Entity> hideObjects;

    void ShowObject(bool state);
    // Appends the object unless it is already in the list.
    void AddGameObject(engine::Entity* _newGameObject);

protected:
    void onEnable() override;
    void onStart() override;
    void onDisable() override;
};
