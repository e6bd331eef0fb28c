/*
 * Plays firecrackers from fuse to removal and checks what they do to guards, the player, the sound
 * trace and the world. ActivateCracker() runs the fuse, after which the inactive Effect child is
 * switched on and its trigger can catch a guard. For the silent types the effect lasts impactTime
 * until its end step, and the cracker's entity is removed at or after that step. Timings are
 * checked by running the world to just before and just after a step. Crackers share one name and
 * fixed paths, so a test destroys one before loading another.
 */
#include "engine/audio/AudioComponents.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/ui/UiComponents.h"
#include "game/ai/AiCustomFunctions.h"
#include "game/ai/FireCrackers.h"
#include "game/ai/OnGuardAiTriggered.h"
#include "game/ai/RegisterAi.h"
#include "game/flow/EventsManager.h"
#include "platform/kit/PlayerController.h"
#include "platform/kit/RegisterKit.h"
#include "tests/platform/npc/NpcFixture.h"
#include "tests/support/TempContent.h"

#include <fmt/format.h>

using Guard = npc::GuardController;

namespace {

class DistractionTest : public NpcFixture {
public:
    // The scene is loaded from JSON, which needs its component types registered by name
    // beforehand: physics, UI, audio, kit and AI.
    void SetUp() override {
        NpcFixture::SetUp();
        engine::registerPhysics();
        engine::registerUiComponents();
        engine::registerAudioComponents();
        kit::registerKit();
        registerAi();
    }

    TempContent content;

    // A cracker at the origin with its effect trigger (a 2 m box) as an inactive child.
    FireCrackers& cracker(const std::string& type, float fuse, float impactTime, float waitTime,
                          const std::string& options = "") {
        // Doubled braces are literal ones for fmt. The type {0} goes into both the cracker and its
        // effect so that they agree. {4} is pasted after the last field of OnGuardAiTriggered,
        // which is why `options` has to begin with a comma.
        content.write("Scenes/Cracker.json", fmt::format(R"({{"scene": "Cracker", "objects": [
          {{"name": "Cracker", "components": [
             {{"type": "RigidBody", "fields": {{"isKinematic": true}}}},
             {{"type": "InventoryItem"}}, {{"type": "AudioSource"}},
             {{"type": "FireCrackers", "fields": {{"mCracker": "{0}", "activateTimer": {1},
               "guardAiTriggered": "Cracker/Effect", "crackerTimerTxt": "Cracker/Display/Figure",
               "crackerTimerCanvas": "Cracker/Display", "currentMeshObject": "Cracker/Intact",
               "blastedMeshObject": "Cracker/Spent", "fireClip": {{"name": "Bang", "length": 0.5}}}}}}],
           "children": [
             {{"name": "Display", "active": false, "children": [{{"name": "Figure", "components": [{{"type": "Text"}}]}}]}},
             {{"name": "Intact"}}, {{"name": "Spent", "active": false}},
             {{"name": "Effect", "active": false, "components": [
               {{"type": "BoxCollider", "fields": {{"size": [2, 2, 2], "isTrigger": true}}}}, {{"type": "AudioSource"}},
               {{"type": "OnGuardAiTriggered", "fields": {{"mCrackerType": "{0}", "impactTime": {2},
                 "waitTime": {3}, "mSource": "Cracker/Effect",
                 "impactSound": {{"name": "Puff", "length": 0.5}}{4}}}}}]}}]}}]}})",
                                                         type, fuse, impactTime, waitTime, options));
        const auto loaded = engine::Content::loadScene(content.dir() / "Scenes/Cracker.json");
        // The conditional keeps front() from being called on an empty fault list when the load
        // went well.
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.faults.front().text());
        return *world.find("Cracker")->getComponent<FireCrackers>();
    }

    // A guard that can take commands, built in one batch. It starts on Waypoint so that a switch
    // to Stationary would be noticed, and its capsule is what the effect's trigger box meets.
    AiCustomFunctions& commanded(const std::string& name, glm::vec3 at) {
        world.beginBatch();
        Guard& g = guard(name, at, [](Guard& x) {
            x.targetMask = 0;
            x.wanderType = Guard::WanderType::Waypoint;
        });
        auto& capsule = g.entity().addComponent<engine::CapsuleCollider>();
        capsule.setCenter({0, 0.9f, 0});
        auto& a = g.entity().addComponent<AiCustomFunctions>();
        world.endBatch();
        return a;
    }

    // Stands at (10, 10) on the ground, far outside the 2 m effect box, so the cracker affects the
    // player through the guard's commands and not by touch.
    engine::Entity& kitPlayer() {
        engine::Entity& p = player({10, 0, 10});
        p.addComponent<kit::PlayerController>();
        return p;
    }

    static OnGuardAiTriggered& effect(FireCrackers& c) {
        return *c.entity().transform().find("Effect")->entity().getComponent<OnGuardAiTriggered>();
    }
    bool alive(const std::string& name) const { return world.find(name) != nullptr; }
};

TEST_F(DistractionTest, BlastCountsDownThenExplodesAndShortFusesExplodeAtOnce) {
    int alerted = 0;
    engine::Entity& listener = world.createEntity("Listener");
    EventsManager::OnAlerted.subscribe(listener, &alerted, [&](engine::Entity*) { ++alerted; });
    FireCrackers& c = cracker("Blast", 1.0f, 1, 3);
    c.ActivateCracker();
    EXPECT_EQ(alerted, 1); // at once, without a figure
    EXPECT_EQ(world.findByPath("Cracker/Display/Figure")->getComponent<engine::Text>()->text(), "");
    EXPECT_TRUE(world.findByPath("Cracker/Effect")->activeSelf());
    EXPECT_TRUE(world.findByPath("Cracker/Spent")->activeSelf());
    EXPECT_FALSE(world.findByPath("Cracker/Intact")->activeSelf());
    c.ActivateCracker(); // used once
    EXPECT_EQ(alerted, 1);
    // Frees the name "Cracker", so the path lookups below find the new one.
    world.destroyImmediate(c.entity());

    FireCrackers& five = cracker("Blast", 5.0f, 1, 3);
    const double start = engine::Time::time();
    five.ActivateCracker();
    EXPECT_TRUE(world.findByPath("Cracker/Display")->activeSelf());
    // The countdown ends one second short of the fuse: a fuse of 5 goes off after 4 s, between 3.9
    // and 4.1, just as the fuse of 1 above went off at once.
    run(3.9);
    EXPECT_EQ(alerted, 1);
    run(0.2);
    EXPECT_EQ(alerted, 2);
    EXPECT_GE(engine::Time::time() - start, 4.0);
    EXPECT_FALSE(world.findByPath("Cracker/Display")->activeSelf());
    EXPECT_EQ(five.entity().getComponent<kit::InventoryItem>(), nullptr);
}

TEST_F(DistractionTest, DizzlingStopsTheGuardHidesThePlayerThenItHuntsAgain) {
    engine::Entity& p = kitPlayer();
    // Six metres away, outside the effect box, so the guard can be brought in at a known moment
    // once the effect is on.
    AiCustomFunctions& a = commanded("G", {0, 0, 6});
    FireCrackers& c = cracker("Dizzling", 0.5f, 3, 1);
    run(0.1);
    c.ActivateCracker();
    run(0.6);
    ASSERT_TRUE(world.findByPath("Cracker/Effect")->activeSelf());
    a.entity().transform().setPosition({0, 0, 0});
    // The start comes in two stages. The relation and the ignore list change on contact, while
    // hiding the player, stopping the guard and the dizzy loop follow within the next 0.2 s.
    run(0.05);
    Guard& g = *a.controller();
    EXPECT_TRUE(effect(c).guardAffected());
    EXPECT_EQ(g.playerRelation, Guard::Relation::Neutral);
    EXPECT_TRUE(g.isIgnored(p));
    EXPECT_FALSE(p.getComponent<npc::NpcPlayer>()->IsDead);
    run(0.2);
    EXPECT_TRUE(p.getComponent<npc::NpcPlayer>()->IsDead);
    EXPECT_TRUE(agent(g).isStopped());
    EXPECT_EQ(g.loopingEmote(), 1);
    run(2.8); // the end step, 3 s after the activation
    EXPECT_TRUE(effect(c).impactFinished());
    EXPECT_FALSE(p.getComponent<npc::NpcPlayer>()->IsDead);
    EXPECT_FALSE(agent(g).isStopped());
    EXPECT_EQ(g.playerRelation, Guard::Relation::Enemy);
    EXPECT_FALSE(g.isIgnored(p));
    EXPECT_EQ(g.loopingEmote(), 0);
    EXPECT_TRUE(alive("Cracker"));
    // The cracker outlives its end step by waitTime, here 1 s, and then goes.
    run(1.1);
    EXPECT_FALSE(alive("Cracker"));
}

TEST_F(DistractionTest, OnlyTheFirstGuardIsAffectedAndOneWithoutCommandsLeavesItArmed) {
    kitPlayer();
    FireCrackers& c = cracker("Smoky", 0.1f, 5, 1);
    c.ActivateCracker();
    run(0.3);
    // Tagged as an enemy but without AiCustomFunctions: the effect logs one error and stays ready
    // for the next guard.
    engine::Entity& plain = world.createEntity("Plain");
    plain.setTag("Enemy");
    plain.addComponent<engine::CapsuleCollider>();
    const std::size_t errors = engine::Log::errorCount();
    run(0.1);
    EXPECT_EQ(engine::Log::errorCount(), errors + 1);
    EXPECT_FALSE(effect(c).guardAffected());
    world.destroyImmediate(plain);
    // The first guard with commands uses the effect up. The second arrives 0.1 s later while
    // impactTime, 5 s, is still running, so it is left out because the effect is taken and not
    // because it is over.
    AiCustomFunctions& first = commanded("First", {0, 0, 0});
    run(0.1);
    AiCustomFunctions& second = commanded("Second", {0.5f, 0, 0});
    run(0.5);
    EXPECT_EQ(first.controller()->loopingEmote(), 2);
    EXPECT_EQ(first.controller()->playerRelation, Guard::Relation::Neutral);
    EXPECT_EQ(second.controller()->loopingEmote(), 0);
    EXPECT_EQ(second.controller()->playerRelation, Guard::Relation::Enemy);
}

TEST_F(DistractionTest, GuardOptionsNeverRunWhenTheCrackerGoesFirst) {
    kitPlayer();
    // The removal comes 1 s of impact plus 1 s later, before waitTime, 3 s, is over. The change to
    // Stationary therefore never happens, and the guard keeps its Waypoint type.
    FireCrackers& c = cracker("Allergic", 0.1f, 1, 3, R"(, "changeBehaviourToStationary": true)");
    AiCustomFunctions& a = commanded("G", {0, 0, 0});
    c.ActivateCracker();
    run(5.0);
    EXPECT_FALSE(alive("Cracker")); // removed 2 s after the activation
    EXPECT_EQ(a.controller()->wanderType, Guard::WanderType::Waypoint);
}

TEST_F(DistractionTest, HideStateStaysAfterAllergicAndALateGuardGetsOnlyTheStart) {
    engine::Entity& p = kitPlayer();
    FireCrackers& c = cracker("Allergic", 0.1f, 1, 3, R"(, "changeBehaviourToStationary": true)");
    AiCustomFunctions& a = commanded("G", {0, 0, 6});
    c.ActivateCracker();
    // The fuse of 0.1 s and the impact of 1 s put the end step at about 1.1 s and the removal at
    // about 2.1 s. The guard walks in at 1.2 s, between the two.
    run(1.2); // past the end step, within the second before the removal
    EXPECT_TRUE(effect(c).impactFinished());
    a.entity().transform().setPosition({0, 0, 0});
    run(0.3);
    EXPECT_EQ(a.controller()->playerRelation, Guard::Relation::Neutral);
    // The start still works after the end step, but the step that would undo it has passed, so the
    // player stays hidden even after the cracker is gone.
    EXPECT_TRUE(p.getComponent<npc::NpcPlayer>()->IsDead);
    run(1.0);
    EXPECT_FALSE(alive("Cracker"));
    EXPECT_EQ(a.controller()->playerRelation, Guard::Relation::Neutral); // no end for it
    EXPECT_TRUE(p.getComponent<npc::NpcPlayer>()->IsDead);
    EXPECT_EQ(a.controller()->wanderType, Guard::WanderType::Waypoint); // its options died with the cracker
}

TEST_F(DistractionTest, AGuardDestroyedMidEffectIsSkippedAndTheCrackerStillGoes) {
    kitPlayer();
    FireCrackers& c = cracker("Smoky", 0.1f, 1.0f, 3);
    AiCustomFunctions& a = commanded("G", {0, 0, 0});
    c.ActivateCracker();
    run(0.5);
    ASSERT_TRUE(effect(c).guardAffected());
    // Destroys the guard while the effect still has it as its target; `a` must not be used after
    // this. The remaining steps have to cope with the missing guard and still reach the removal.
    world.destroyImmediate(a.entity());
    run(2.0);
    EXPECT_FALSE(alive("Cracker"));
}

TEST_F(DistractionTest, OnlyAllergicAndSmokyBangWhenTheyGoOffAndEverySilentOnePuffs) {
    for (const char* type : {"Allergic", "Dizzling", "Smoky"}) {
        SCOPED_TRACE(type);
        // The trace is shared by the three rounds, so it is emptied to make each count belong to
        // one type.
        engine::Trace::clear();
        FireCrackers& c = cracker(type, 0.1f, 1, 3);
        c.ActivateCracker();
        run(0.3);
        // Bang is the cracker's own fireClip and Puff the effect's impactSound, each traced under
        // the path of its source. Wrapping `type` in std::string compares the text and not the
        // pointers.
        EXPECT_EQ(engine::Trace::find("sound", "oneshot Cracker Bang").size(),
                  std::string(type) == "Dizzling" ? 0u : 1u);
        EXPECT_EQ(engine::Trace::find("sound", "oneshot Cracker/Effect Puff").size(), 1u);
        world.destroyImmediate(c.entity());
    }
}

TEST_F(DistractionTest, UnaffectedSilentCrackersAreRemovedAtTheirEndStep) {
    // Times count from ActivateCracker(). `stillThere` is the last moment at which the cracker
    // must exist, and `removedBy` the moment by which it must be gone.
    struct Case {
        const char* type;
        double removedBy, stillThere;
    };
    // Fuse 0.1 plus impact 1 puts the end step at about 1.1 s, between 1.0 and 1.3, where Dizzling
    // and Smoky go when no guard was caught. Allergic stays one second more, to about 2.1 s,
    // between 1.9 and 2.2.
    for (const Case& k : {Case{"Allergic", 2.2, 1.9}, Case{"Dizzling", 1.3, 1.0}, Case{"Smoky", 1.3, 1.0}}) {
        SCOPED_TRACE(k.type);
        FireCrackers& c = cracker(k.type, 0.1f, 1, 3);
        c.ActivateCracker();
        run(k.stillThere);
        EXPECT_TRUE(alive("Cracker"));
        // Runs just the difference, so the total since activation is removedBy: for Allergic 1.9 +
        // 0.3 = 2.2 s.
        run(k.removedBy - k.stillThere);
        EXPECT_FALSE(alive("Cracker"));
    }
}

} // namespace
