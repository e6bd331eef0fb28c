/*
 * Swaps clips in the animator by name and keeps the clip found before a swap, so that
 * ReverseAnimationClip can register it again. The set methods call remember first and override
 * second; the footstep methods only pass the call on to the guard controller.
 */
#include "game/ai/AnimationOverrider.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"

void AnimationOverrider::onCreate() {
    aiEventManager = engine::Ref<npc::GuardController>(entity().getComponentInParent<npc::GuardController>());
}

void AnimationOverrider::onStart() {
    if (sitOnStart)
        SetSitAnimation();
}

void AnimationOverrider::remember(const std::string& clipName) {
    engine::Animator* a = animator.get();
    if (!a)
        return;
    // The name is recorded even when no clip is registered under it; previousAnimationClip then
    // keeps whatever it held before.
    previousAnimationName = clipName;
    if (auto clip = a->registeredClip(clipName))
        previousAnimationClip = *clip;
}

void AnimationOverrider::SetSitAnimation() {
    // Must come before the override: looked up afterwards, the kept clip could be the replacement
    // itself.
    remember(newAnimationName);
    if (engine::Animator* a = animator.get())
        a->overrideClip(newAnimationName, newAnimation);
}

void AnimationOverrider::SetDizzyAnimation() {
    // Clearing the flag lets ReverseAnimationClip act again after an earlier reversal.
    isAnimationReversed = false;
    remember("Zombie Idle");
    if (engine::Animator* a = animator.get())
        a->overrideClip("Zombie Idle", dizzy);
}

void AnimationOverrider::ReverseAnimationClip() {
    // A second call in a row stops here, so it does not stack another override layer.
    if (isAnimationReversed)
        return;
    if (engine::Animator* a = animator.get())
        a->overrideClip(newAnimationName, previousAnimationClip);
    remember(newAnimationName);
    isAnimationReversed = true;
}

void AnimationOverrider::WalkFootstepSound() {
    if (npc::GuardController* g = aiEventManager.get())
        g->WalkFootstepSound();
}

void AnimationOverrider::RunFootstepSound() {
    if (npc::GuardController* g = aiEventManager.get())
        g->RunFootstepSound();
}

void AnimationOverrider::registerType() {
    static const bool done = [] {
        engine::Registry::add<AnimationOverrider>("AnimationOverrider")
            .field("animator", &AnimationOverrider::animator)
            .field("newAnimation", &AnimationOverrider::newAnimation)
            .field("newAnimationName", &AnimationOverrider::newAnimationName)
            .field("dizzy", &AnimationOverrider::dizzy)
            .field("sitOnStart", &AnimationOverrider::sitOnStart)
            .operation("SetSitAnimation", &AnimationOverrider::SetSitAnimation)
            .operation("ReverseAnimationClip", &AnimationOverrider::ReverseAnimationClip)
            .operation("SetDizzyAnimation", &AnimationOverrider::SetDizzyAnimation)
            .operation("WalkFootstepSound", &AnimationOverrider::WalkFootstepSound)
            .operation("RunFootstepSound", &AnimationOverrider::RunFootstepSound);
        return true;
    }();
    (void)done;
}
