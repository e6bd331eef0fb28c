#pragma once

#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "platform/kit/Interactable.h"

namespace kit {

class Door;

// Something the player switches or uses in place: a drink, a door handle. Using it traces
// "kit activate <path>", completes the level task when `isActivateIsATask` is set (once), runs the content's
// `onActivate` list, then, for a door handle (`door` set), works the door. A handle shows its door's prompt.
class Activatable : public Interactable {
public:
    static void registerType();

    std::string_view prompt() const override;
    void interact(InteractionManager& manager) override;
    Door* door() const { return door_.get(); }

    bool isActivateIsATask = false;

private:
    engine::EventList onActivate_;
    engine::Ref<Door> door_;
};

} // namespace kit
