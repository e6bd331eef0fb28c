#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
class Text;
} // namespace engine

// A guide character that waits for the player. When it starts, `player` becomes the first-person
// player (one error line when there is none; it then stays silent). Every frame, with d the distance from
// `player` to `target`: beyond `triggerDistance` while not triggered it calls TargetAway ("Waiting for
// you. Hurry up", `AngelAway`); within it while triggered, TargetClose ("Follow Me", `AngelClose`, and the
// first time the splineMove on `target` is enabled so the guide walks its path). Nothing happens until the
// player has first been farther than the distance; exactly at the distance neither fires.
// Trace: "guide <text>" each time the guide text is set. [Units: triggerDistance m]
class DistanceEventTrigger : public engine::Component {
public:
    static void registerType();

    engine::EventList AngelAway;
    engine::EventList AngelClose;
    engine::EventList AngelFinalpoint;
    engine::Ref<engine::Entity> player;
    engine::Ref<engine::Entity> target;
    float triggerDistance = 15;
    engine::Ref<engine::Text> Guidetext;
    bool hasEventTriggered = false;
    bool movetopath = false;

    void TargetAway();
    void TargetClose();
    // Invokes `AngelFinalpoint`.
    void AngelDissapear();
    // AngelDissapear three seconds later.
    void WaitToDissapear();

    DistanceEventTrigger() { wantHooks(engine::HookUpdate); }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void setGuideText(const char* text);
};
