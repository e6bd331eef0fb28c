/*
 * Plays scale and rotation tweens on one entity in fixed 0.1 s frames and compares the transform
 * with values worked out by hand. The cases cover completion, delay, easing, stopped time, a
 * replay started from the completion callback, and setup by name through the component registry. A
 * last test checks the ease functions on their own.
 */
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "platform/tween/RotationTween.h"
#include "platform/tween/ScaleTween.h"
#include "platform/tween/TweenComponents.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace tween {
namespace {

// Durations in the tests are multiples of 0.1 s, so a 0.5 s tween takes exactly five frames.
void frames(int n) {
    for (int i = 0; i < n; ++i)
        engine::World::get().step(0.1f);
}

class Tweens : public testing::Test {
protected:
    engine::Entity& entity = engine::World::get().createEntity("HandbookButton");
    int completions = 0;
};

TEST_F(Tweens, AScaleTweenCompletesAfterItsTime) {
    auto& tween = entity.addComponent<ScaleTween>();
    tween.setFrom(glm::vec3(1));
    tween.setTo(glm::vec3(2));
    tween.setDuration(0.5f);
    tween.onComplete().add([this] { ++completions; });
    // A scale that is neither `from` nor `to`, so the check after playForward proves that the
    // tween itself set the start value.
    entity.transform().setLocalScale(glm::vec3(5));
    tween.playForward();
    EXPECT_EQ(entity.transform().localScale(), glm::vec3(1)); // at `from` at once
    frames(4);
    EXPECT_TRUE(tween.isPlaying());
    EXPECT_EQ(completions, 0);
    // 0.4 s of 0.5 s is 0.8 of the way from 1 to 2, hence 1.8.
    EXPECT_NEAR(entity.transform().localScale().x, 1.8f, 1e-5f);
    frames(1);
    EXPECT_FALSE(tween.isPlaying());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(entity.transform().localScale(), glm::vec3(2));
    frames(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(Tweens, DelayEaseFrozenTimeAndReplayFromTheCompletion) {
    auto& tween = entity.addComponent<ScaleTween>();
    tween.setFrom(glm::vec3(0));
    tween.setTo(glm::vec3(1));
    tween.setDuration(0.4f);
    tween.setDelay(0.2f);
    tween.setEase(Ease::InQuad);
    // Replays on the first completion only; without the count the tween would start again each
    // time it ended.
    tween.onComplete().add([&] {
        if (++completions == 1)
            tween.playForward();
    });
    tween.playForward();
    frames(2);
    EXPECT_EQ(entity.transform().localScale().x, 0.0f); // still in the delay
    frames(2);
    // 0.2 s past the delay is half of 0.4 s, and InQuad squares it: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(entity.transform().localScale().x, 0.25f, 1e-5f); // half the time, eased
    // At time scale 0 the ten frames must not move the tween; the two frames after the scale
    // returns to 1 cover the 0.2 s still left.
    engine::Time::setTimeScale(0);
    frames(10);
    EXPECT_NEAR(entity.transform().localScale().x, 0.25f, 1e-5f);
    engine::Time::setTimeScale(1);
    frames(2);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tween.isPlaying()); // played again by its own completion
    EXPECT_EQ(entity.transform().localScale().x, 0.0f);
    // The replay waits out its delay again: 0.2 s + 0.4 s is six frames.
    frames(6);
    EXPECT_EQ(completions, 2);
}

TEST_F(Tweens, ARotationTurnsThroughItsAnglesAndContentSetsItUp) {
    // Called twice to check that repeating the registration leaves the lookups below working.
    registerTweenComponents();
    registerTweenComponents();
    auto& tween = entity.addComponent<RotationTween>();
    const engine::ComponentInfo* info = engine::Registry::find("RotationTween");
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->field("to")->read(tween, engine::Value(engine::Value::Array{0, 0, 1080}), nullptr));
    EXPECT_TRUE(info->field("duration")->read(tween, engine::Value(1.0), nullptr));
    EXPECT_TRUE(info->field("ease")->read(tween, engine::Value("Linear"), nullptr));
    // An unknown ease name is refused, and the angle checked halfway through shows that the tween
    // still runs linearly.
    EXPECT_FALSE(info->field("ease")->read(tween, engine::Value("Wobbly"), nullptr));
    std::string why;
    ASSERT_TRUE(engine::Registry::call(tween, "PlayForward", {}, &why)) << why;
    frames(5); // 540 degrees: half a turn past a full one and a half
    const glm::quat halfTurn = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(entity.transform().localRotation(), halfTurn)), 1.0f, 1e-4f);
    frames(5);
    EXPECT_FALSE(tween.isPlaying());
    // 1080 degrees is three whole turns, which ends at the identity rotation.
    EXPECT_NEAR(std::abs(glm::dot(entity.transform().localRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-4f);
    EXPECT_TRUE(engine::Registry::find("ScaleTween"));
}

TEST(Ease, EveryEaseRunsFromZeroToOne) {
    // Walks the enum by value, so an ease declared after OutBack would not be covered until this
    // bound moves.
    for (int e = int(Ease::Linear); e <= int(Ease::OutBack); ++e) {
        EXPECT_NEAR(applyEase(Ease(e), 0.0f), 0.0f, 1e-6f) << e;
        EXPECT_NEAR(applyEase(Ease(e), 1.0f), 1.0f, 1e-6f) << e;
        // Input past the end is held at 1.
        EXPECT_NEAR(applyEase(Ease(e), 2.0f), 1.0f, 1e-6f) << e;
    }
    // 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_FLOAT_EQ(applyEase(Ease::OutQuad, 0.5f), 0.75f);
    // OutBack overshoots its target before settling, so values above 1 on the way are right.
    EXPECT_GT(applyEase(Ease::OutBack, 0.8f), 1.0f);
}

} // namespace
} // namespace tween
