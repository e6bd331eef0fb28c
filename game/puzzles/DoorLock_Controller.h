#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

// Hooks level content calls after a door has opened: a lock animation and a delayed level completion.
// The completion relies on the level machinery completing a level once.
class DoorLock_Controller : public engine::Component {
public:
    engine::EventList dooropen; // wired in content; no operation invokes it
    engine::EventList lockopen;

    // Raises OnLevelCompleted 4 seconds later (the scheduled call "Waittocomp").
    void LevelComplete();
    void Lock_Anim();
    void My_Event();

    // "DoorLock_Controller": dooropen, lockopen; LevelComplete, Lock_Anim, My_Event.
    static void registerType();
};
