#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/npc/GuardController.h"

#include <string>

// Replaces clips in a guard model's animator (each replacement a new override layer, so they stack) and
// relays the footstep animation events to the guard's package controller (on this object or a parent).
class AnimationOverrider : public engine::Component {
public:
    static void registerType();

    engine::Ref<engine::Animator> animator;
    engine::AnimationClip newAnimation;
    std::string newAnimationName;

    // Remembers the clip under newAnimationName, then registers newAnimation there. Run at start when
    // sitOnStart is set.
    void SetSitAnimation();
    // Puts the remembered clip back under newAnimationName, once until the next SetDizzyAnimation.
    void ReverseAnimationClip();
    // Remembers the clip under "Zombie Idle", then registers `dizzy` there.
    void SetDizzyAnimation();
    void WalkFootstepSound();
    void RunFootstepSound();

    bool reversed() const { return isAnimationReversed; }

protected:
    void onCreate() override;
    void onStart() override;

private:
    void remember(const std::string& clipName);

    std::string previousAnimationName;
    engine::AnimationClip previousAnimationClip;
    bool isAnimationReversed = false;
    engine::Ref<npc::GuardController> aiEventManager;
    engine::AnimationClip dizzy;
    bool sitOnStart = false;
};
