#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/core/Fields.h"

#include <string>

namespace engine {

// A state of an animator's layer 0: the clip it plays, whether it loops, and the trigger that plays it.
// A state that does not loop returns to the animator's default state when its clip ends. Content writes
// {"name": "Attack", "clip": {"name": "Punch", "length": 1.5}, "loop": false, "trigger": "attack"}.
struct AnimatorState {
    std::string name;
    AnimationClip clip;
    bool loop = true;
    std::string trigger; // empty: only play() enters the state

    static void describe(Fields<AnimatorState>& f) {
        f("name", &AnimatorState::name)("clip", &AnimatorState::clip)("loop", &AnimatorState::loop)(
            "trigger", &AnimatorState::trigger);
    }
};

} // namespace engine
