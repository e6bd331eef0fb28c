#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

// A trigger volume that re-routes the last created guard (AiCustomFunctions::Instance) to the stored
// waypoint set `waypointvalue`: on an "Enemy" entry when `enemy` is set (then raises `AwakeEnemyevent`),
// on a "Player" entry when `player` is set; a "Player" entry with `awakeenemy` raises `AwakeEnemyevent`.
// With no live Instance a re-route is one error line and nothing else.
class WaypointTrigger : public engine::Component {
public:
    static void registerType();

    int waypointvalue = 0;
    bool enemy = false;
    bool player = false;
    bool awakeenemy = false;
    engine::EventList AwakeEnemyevent;

protected:
    void onTrigger(engine::TriggerPhase phase, engine::Component& other) override;

private:
    bool reroute();
};
