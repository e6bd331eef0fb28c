/*
 * Follows the clip registered under "Walk" while AnimationOverrider replaces and restores it. Each
 * change adds a layer of overrides on the Animator, and a restore adds one as well instead of
 * removing any. The reversed flag blocks a second restore until SetDizzyAnimation() clears it.
 */
#include "game/ai/AnimationOverrider.h"

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "game/ai/RegisterAi.h"

#include <gtest/gtest.h>

namespace {

TEST(AnimationOverriderTest, ReverseRestoresOnceUntilTheDizzyClipGoesIn) {
    registerAi();
    engine::World& world = engine::World::get();
    engine::Entity& model = world.createEntity("Model");
    auto& anim = model.addComponent<engine::Animator>();
    anim.addState({"Idle", {"Zombie Idle", 1.0f}, true, ""});
    anim.addState({"Walk", {"Walk", 1.2f}, true, ""});
    auto& o = model.addComponent<AnimationOverrider>();
    o.animator = engine::Ref<engine::Animator>(anim);
    o.newAnimation = {"Sit", 2.0f};
    // Names the registered clip to replace, which here is also the name of the state.
    o.newAnimationName = "Walk";
    o.SetSitAnimation();
    EXPECT_EQ(anim.registeredClip("Walk")->name, "Sit");
    o.ReverseAnimationClip();
    EXPECT_EQ(anim.registeredClip("Walk")->name, "Walk");
    const std::size_t layers = anim.overrideCount();
    o.ReverseAnimationClip(); // the second call does nothing
    // An unchanged layer count proves that the repeated call added nothing.
    EXPECT_EQ(anim.overrideCount(), layers);
    EXPECT_TRUE(o.reversed());
    o.SetDizzyAnimation();
    EXPECT_FALSE(o.reversed());
    EXPECT_EQ(anim.overrideCount(), layers + 1); // replacements stack
    o.ReverseAnimationClip();
    // One layer from the dizzy clip and one from this restore.
    EXPECT_EQ(anim.overrideCount(), layers + 2);
    EXPECT_EQ(anim.registeredClip("Walk")->name, "Zombie Idle"); // the clip remembered last
}

} // namespace
