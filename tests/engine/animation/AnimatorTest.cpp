/*
 * Drives an Animator through parameters, triggers, clip overrides and time steps, and checks what
 * it reports back. The fixture puts one on a World entity; most tests change it, step it by hand
 * and read currentStateInfo, while misuse is checked through the text and count of Log errors and
 * state changes through Trace lines. A trigger only acts at a later step, so the order of
 * setTrigger, step and query matters throughout. The last two tests leave the fixture aside: one
 * reads clips from content values, the other reaches the animator through the Registry.
 */
#include "engine/animation/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A guard-like set-up: looping locomotion, a one-shot attack played by its trigger, an idle.
class AnimatorTest : public testing::Test {
protected:
    // Locomotion is added first and so becomes the state the animator starts in and falls back to.
    // No parameter is added for "attack": naming it as the Attack state's trigger declares it. An
    // empty last field means no trigger leads to the state.
    void SetUp() override {
        Animator::registerType();
        anim = &World::get().createEntity("Guard").addComponent<Animator>();
        anim->addParameter({"move", AnimatorParameterType::Float, 0.0f});
        anim->addParameter({"talking_Id", AnimatorParameterType::Int, 2.0f});
        anim->addParameter({"sitting", AnimatorParameterType::Bool, 1.0f});
        anim->addState({"Locomotion", {"Walk", 0.8f}, true, ""});
        anim->addState({"Attack", {"Punch", 1.5f}, false, "attack"});
        anim->addState({"Idle", {"Zombie Idle", 2.0f}, true, ""});
    }
    // Points into the entity's component; the fixture does not own it and never deletes it.
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, ParametersKeepTheirTypeAndTraceOnlyChanges) {
    EXPECT_EQ(anim->getInteger("talking_Id"), 2) << "declared default";
    EXPECT_TRUE(anim->getBool("sitting"));
    // The repeated 0.5 must leave no trace line, so these five calls yield four lines.
    anim->setFloat("move", 0.5f);
    anim->setFloat("move", 0.5f);
    anim->setFloat("move", 1.0f);
    anim->setInteger("talking_Id", 3);
    anim->setBool("sitting", false);
    EXPECT_EQ(anim->getFloat("move"), 1.0f);
    EXPECT_EQ(anim->getInteger("talking_Id"), 3);
    EXPECT_FALSE(anim->getBool("sitting"));
    EXPECT_EQ(Trace::find("anim"),
              (std::vector<std::string>{"0.000 anim Guard float move 0.5", "0.000 anim Guard float move 1",
                                        "0.000 anim Guard int talking_Id 3",
                                        "0.000 anim Guard bool sitting false"}));
    EXPECT_TRUE(anim->hasParameter("attack", AnimatorParameterType::Trigger)) << "declared by its state";
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(AnimatorTest, UndeclaredOrMistypedParametersAreReportedOnceAndChangeNothing) {
    // Three rounds of two bad calls make six attempts, yet only two errors may be logged, one for
    // each distinct mistake. Repeating them stands for game code that sets a parameter every
    // frame.
    for (int frame = 0; frame < 3; ++frame) {
        anim->setFloat("speed", 2.0f);
        anim->setInteger("move", 4);
    }
    EXPECT_EQ(anim->getFloat("speed"), 0.0f);
    EXPECT_EQ(anim->getFloat("move"), 0.0f);
    EXPECT_TRUE(Log::contains(
        "Animator Guard: no Float parameter \"speed\"; declare it in the animator's parameters"));
    EXPECT_TRUE(Log::contains("Animator Guard: parameter \"move\" is a Float, not a Int"));
    EXPECT_EQ(Log::errorCount(), 2u);
    EXPECT_TRUE(Trace::find("anim").empty());
}

TEST_F(AnimatorTest, TriggerPlaysItsStateAtTheNextStepWhichReturnsToTheDefaultWhenItsClipEnds) {
    auto info = anim->currentStateInfo(0);
    EXPECT_EQ(info.name, "Locomotion");
    EXPECT_FLOAT_EQ(info.length, 0.8f);

    // 0.2 s into the 0.8 s walk gives a normalized time of 0.25.
    anim->step(0.2f);
    EXPECT_FLOAT_EQ(anim->currentStateInfo().normalizedTime, 0.25f);
    anim->setTrigger("attack");
    EXPECT_EQ(anim->currentStateInfo().name, "Locomotion") << "a trigger acts at the animator's step";
    EXPECT_TRUE(anim->isTriggerSet("attack"));

    // The step that consumes the trigger enters Attack at time zero; its own 0.1 s is not spent on
    // the new clip.
    anim->step(0.1f);
    info = anim->currentStateInfo();
    EXPECT_EQ(info.name, "Attack");
    EXPECT_FLOAT_EQ(info.length, 1.5f);
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f);
    EXPECT_FALSE(info.loop);
    EXPECT_FALSE(anim->isTriggerSet("attack")) << "consumed";

    // Attack is 1.4 s into its 1.5 s clip here and must still be playing; the next 0.1 s reaches
    // the end, and that same step goes back to Locomotion.
    anim->step(1.4f);
    EXPECT_EQ(anim->currentStateInfo().name, "Attack");
    anim->step(0.1f);
    EXPECT_EQ(anim->currentStateInfo().name, "Locomotion");
    EXPECT_EQ(
        Trace::find("anim", "Guard state"),
        (std::vector<std::string>{"0.000 anim Guard state Attack", "0.000 anim Guard state Locomotion"}));

    // Locomotion was re-entered at zero, so 2.0 / 0.8 gives exactly 2.5. The whole part counts
    // finished loops, so it is not wrapped into 0 to 1.
    anim->step(2.0f);
    EXPECT_FLOAT_EQ(anim->currentStateInfo().normalizedTime, 2.5f) << "a looping state keeps counting";
}

// The step looks for a trigger to play only while one is set: every way of setting and clearing one counts.
TEST_F(AnimatorTest, EveryWayATriggerIsSetOrClearedDecidesTheNextStep) {
    anim->addState({"Wave", {"Wave", 1.0f}, false, "wave"});
    // The step is kept far shorter than either one-shot clip, so a state change seen here comes
    // from a trigger or play, not from a clip running out.
    auto stepAndName = [&] {
        anim->step(0.01f);
        return anim->currentStateInfo().name;
    };
    anim->setTrigger("attack");
    anim->resetTrigger("attack");
    EXPECT_EQ(stepAndName(), "Locomotion") << "reset before the step";

    anim->resetTrigger("attack"); // clearing one that is not set changes nothing
    anim->setTrigger("attack");
    anim->setTrigger("attack"); // set twice, played once
    EXPECT_EQ(stepAndName(), "Attack");
    // Leaves Attack long before its end. If the second setTrigger had been counted separately, the
    // next step would enter Attack again.
    anim->play("Locomotion");
    EXPECT_EQ(stepAndName(), "Locomotion");

    // Both triggers are set before one step. Attack was added in SetUp, ahead of Wave, so it is
    // taken first; Wave then cuts it short on the following step without waiting for its clip to
    // end.
    anim->setTrigger("attack");
    anim->setTrigger("wave");
    EXPECT_EQ(stepAndName(), "Attack") << "the first state's trigger wins";
    EXPECT_TRUE(anim->isTriggerSet("wave"));
    EXPECT_EQ(stepAndName(), "Wave") << "the other waits for the next step";
    anim->play("Locomotion");
    EXPECT_EQ(stepAndName(), "Locomotion");

    anim->setTrigger("wave");
    // Adding a parameter puts the values back to their defaults, which also drops the pending
    // "wave". The step must agree with isTriggerSet and play nothing.
    anim->addParameter({"speed", AnimatorParameterType::Float, 0.0f}); // values reset
    EXPECT_FALSE(anim->isTriggerSet("wave"));
    EXPECT_EQ(stepAndName(), "Locomotion");
    anim->setTrigger("wave");
    EXPECT_EQ(stepAndName(), "Wave") << "set again after the rebuild";

    // The refused call must not set the trigger either, or the step below would enter Wave instead
    // of staying in Locomotion.
    anim->setBool("wave", true); // a trigger is not a Bool
    EXPECT_TRUE(Log::contains("Animator Guard: parameter \"wave\" is a Trigger, not a Bool"));
    anim->play("Locomotion");
    EXPECT_EQ(stepAndName(), "Locomotion");
}

TEST_F(AnimatorTest, LateFrameHookStepsWithTheFrameTime) {
    anim->setTrigger("attack");
    // The animator is not stepped directly here; the world's frame does it. This first frame only
    // enters Attack at zero, so the full 1.5 s must still pass: six frames of 0.25 s.
    World::get().step(0.25f);
    EXPECT_EQ(anim->currentStateInfo().name, "Attack");
    World::get().advance(1.5, 0.25f);
    EXPECT_EQ(anim->currentStateInfo().name, "Locomotion");
}

TEST_F(AnimatorTest, PlayEntersAStateAtANormalizedTimeAndRefusesUnknownOnes) {
    // Unlike a trigger, play takes effect at once, with no step in between.
    anim->play("Idle", 0, 0.5f);
    auto info = anim->currentStateInfo();
    EXPECT_EQ(info.name, "Idle");
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(info.length, 2.0f);

    // Both calls are refused, one for its state and one for its layer, and Idle keeps playing.
    // Asking about a missing layer gives an info with an empty name.
    anim->play("SittingOnFloor");
    anim->play("Locomotion", 1);
    EXPECT_EQ(anim->currentStateInfo().name, "Idle");
    EXPECT_TRUE(Log::contains("Animator Guard: no state \"SittingOnFloor\" on layer 0"));
    EXPECT_TRUE(Log::contains("Animator Guard: no layer 1; the animator has layer 0 only"));
    EXPECT_EQ(anim->currentStateInfo(2).name, "");
}

TEST_F(AnimatorTest, ClipOverridesStackAndTheTopOneWins) {
    anim->step(0.4f); // half of the walk
    // Overrides are keyed by the state's own clip name. The normalized time is what survives the
    // swap: 0.5 was 0.4 s of the walk and is now 2 s of the 4 s clip.
    anim->overrideClip("Walk", {"Sit", 4.0f});
    EXPECT_EQ(anim->registeredClip("Walk")->name, "Sit");
    auto info = anim->currentStateInfo();
    EXPECT_EQ(info.clip, "Sit");
    EXPECT_FLOAT_EQ(info.length, 4.0f);
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f) << "the playing state keeps its place";

    anim->overrideClip("Walk", {"Walk", 0.8f}); // restoring is one more layer
    anim->overrideClip("Zombie Idle", {"Dizzy", 3.0f});
    EXPECT_EQ(anim->overrideCount(), 3u);
    EXPECT_EQ(anim->registeredClip("Walk")->name, "Walk");
    EXPECT_EQ(anim->registeredClip("Zombie Idle")->name, "Dizzy");
    EXPECT_EQ(anim->registeredClip("Punch")->name, "Punch") << "never overridden";
    // Idle still refers to "Zombie Idle", but its length comes from the override on top, 3.0
    // instead of 2.0.
    anim->play("Idle");
    EXPECT_FLOAT_EQ(anim->currentStateInfo().length, 3.0f);

    // "Sit" is known only as a replacement, not as the clip of a state, so it is refused, the
    // count stays at 3 and the lookup comes back empty. Check a lookup before dereferencing it
    // when the name may be unknown.
    anim->overrideClip("Sit", {"Other", 1.0f});
    EXPECT_EQ(anim->overrideCount(), 3u) << "only a base clip's name takes an override";
    EXPECT_FALSE(anim->registeredClip("Sit"));
    EXPECT_TRUE(Log::contains("Animator Guard: no clip \"Sit\" to override"));
}

TEST_F(AnimatorTest, AnAnimatorWithoutStatesPlaysNothing) {
    Animator& empty = World::get().createEntity("Empty").addComponent<Animator>();
    empty.step(1.0f);
    EXPECT_EQ(empty.currentStateInfo().name, "");
    EXPECT_EQ(empty.currentStateInfo().length, 0.0f);
}

TEST_F(AnimatorTest, ZeroLengthOneShotEndsAtTheFirstStep) {
    anim->addState({"Flinch", {"Flinch", 0.0f}, false, "hit"});
    anim->setTrigger("hit");
    // With a length of zero there is no ratio to compute, so the clip counts as finished, 1.0, on
    // entry. Flinch is still visible for one step, and the next one leaves it even though no time
    // passes.
    anim->step(0.01f);
    EXPECT_EQ(anim->currentStateInfo().name, "Flinch");
    EXPECT_FLOAT_EQ(anim->currentStateInfo().normalizedTime, 1.0f);
    anim->step(0.0f);
    EXPECT_EQ(anim->currentStateInfo().name, "Locomotion");
}

// Keeps each reported error as "pointer: message" so a test can compare the exact text. The
// resolve and event hooks do nothing, as a clip of a name and a length refers to no entity,
// component or event.
class CollectErrors : public ReadContext {
public:
    void error(const Value& at, std::string message) override {
        errors.push_back(at.pointer() + ": " + message);
    }
    void resolveEntity(const Value&, std::string, std::function<void(Entity&)>) override {}
    void resolveComponent(const Value&, std::string, std::string, std::function<bool(Component&)>) override {}
    void readEventList(const Value&, EventList&) override {}
    std::vector<std::string> errors;
};

TEST(AnimationClipContent, ReadsNameAndLengthAndRefusesBadValues) {
    struct Case {
        Value value;
        bool ok;
        std::string error;
    };
    // These values are built in code, so their pointers are set by hand; the expected messages
    // begin with them.
    auto clip = [](Value name, Value length) {
        name.setPointer("/clip/name");
        length.setPointer("/clip/length");
        return Value(Value::Object{{"name", name}, {"length", length}});
    };
    // Name and length are absent here as well, yet the unknown field must be the one error
    // reported.
    Value unknown(Value::Object{{"speed", Value(2)}});
    unknown.asObject()[0].second.setPointer("/clip/speed");
    const std::vector<Case> cases = {
        {clip("Walk", 1.25), true, ""},
        {clip("Walk", -1.0), false, "/clip/length: a clip length must not be negative"},
        {clip("Walk", "long"), false, "/clip/length: expected a number, found a string"},
        {unknown, false, "/clip/speed: unknown field \"speed\""},
    };
    for (const Case& c : cases) {
        CollectErrors ctx;
        // Starts from recognizable values to catch a partial write: in two refused cases the name
        // "Walk" is valid by itself and still must not replace "Old".
        AnimationClip out{"Old", 9.0f};
        EXPECT_EQ(Codec<AnimationClip>::read(c.value, out, &ctx), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, (AnimationClip{"Walk", 1.25f}));
            EXPECT_TRUE(ctx.errors.empty());
        } else {
            EXPECT_EQ(out, (AnimationClip{"Old", 9.0f})) << "a refused clip changes nothing";
            ASSERT_EQ(ctx.errors.size(), 1u);
            EXPECT_EQ(ctx.errors[0], c.error);
        }
    }
}

TEST(AnimatorRegistration, ContentFieldsAndOperationsAreRegistered) {
    Animator::registerType();
    // Registering again must do no harm, since the fixture also does it before each of its tests.
    Animator::registerType();
    const ComponentInfo* info = Registry::find("Animator");
    ASSERT_NE(info, nullptr);
    for (const char* field : {"parameters", "states", "defaultState"})
        EXPECT_NE(info->field(field), nullptr) << field;
    Entity& e = World::get().createEntity("Npc");
    Animator& a = e.addComponent<Animator>();
    a.addState({"Stand", {"Stand", 1.0f}, true, ""});
    a.addState({"SittingOnFloor", {"Sit", 1.0f}, true, "sit"});
    // The registered operation names are capitalized, unlike the C++ methods, and the call returns
    // true when it went through.
    EXPECT_TRUE(Registry::call(a, "Play", Argument(std::string("SittingOnFloor"))));
    EXPECT_EQ(a.currentStateInfo().name, "SittingOnFloor");
    // No step follows, so the trigger is still pending and can be read back.
    EXPECT_TRUE(Registry::call(a, "SetTrigger", Argument(std::string("sit"))));
    EXPECT_TRUE(a.isTriggerSet("sit"));
}

} // namespace
} // namespace engine
