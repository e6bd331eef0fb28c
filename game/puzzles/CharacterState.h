/*
 * Holds an NPC's pose, kind of conversation and talking flag as plain data, and lists the three by
 * name for the engine's field visitor.
 */
#pragma once

#include "engine/core/Fields.h"
#include "game/puzzles/ChatScriptable.h"

// An NPC's pose; also the name of its animation state.
enum class CharacterMovementType {
    // These values index kMovementNames in ChatSystem.cpp, so both lists must keep the same order.
    Idle = 0,
    Talk = 1,
    Sitting = 2,
    SittingOnFloor = 3,
    Walk = 4,
    Fighter = 5,
    Dance = 6,
    Celebration = 7
};

struct CharacterState {
    CharacterMovementType characterMovementType = CharacterMovementType::Idle;
    DialogsType CharacterConversationType = DialogsType::Greeting;
    bool isTalking = false;

    static void describe(engine::Fields<CharacterState>& f) {
        f("characterMovementType", &CharacterState::characterMovementType)(
            "CharacterConversationType",
            &CharacterState::CharacterConversationType)("isTalking", &CharacterState::isTalking);
    }
};
