/*
 * Ties a list of objects to the ShowGameObject event, so that one raise switches the groups
 * subscribed at that moment. The subscription follows enabling and disabling: a disabled group
 * misses raises and does not catch up when enabled again. AddGameObject extends the list at run
 * time, but leaves the new object's state alone until the next switch.
 */
#include "game/scripting/ShowHideObject.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Visibility.h"
#include "game/flow/EventsManager.h"

void ShowHideObject::onEnable() {
    EventsManager::ShowGameObject.subscribe<&ShowHideObject::ShowObject>(*this);
}

void ShowHideObject::onDisable() {
    EventsManager::ShowGameObject.unsubscribe<&ShowHideObject::ShowObject>(*this);
}

void ShowHideObject::onStart() {
    // Raised through the event instead of calling ShowObject, so that the other subscribed groups
    // hide their objects too.
    if (callHideObjectsEventOnStart)
        EventsManager::ShowGameObject.raise(false);
}

void ShowHideObject::ShowObject(bool state) {
    // By index: a hook of a switched object may add to the list.
    for (std::size_t i = 0; i < hideObjects.size(); ++i)
        if (engine::Entity* e = hideObjects.get(i))
            engine::Visibility::setActive(*e, state);
}

void ShowHideObject::AddGameObject(engine::Entity* _newGameObject) {
    if (!_newGameObject)
        return;
    const engine::Ref<engine::Entity> added(_newGameObject);
    if (!hideObjects.contains(added))
        hideObjects.push_back(added);
}

void ShowHideObject::registerType() {
    engine::Registry::add<ShowHideObject>("ShowHideObject")
        .field("callHideObjectsEventOnStart", &ShowHideObject::callHideObjectsEventOnStart)
        .field("hideObjects", &ShowHideObject::hideObjects)
        .operation("ShowObject", &ShowHideObject::ShowObject)
        .operation("AddGameObject", &ShowHideObject::AddGameObject);
}
