/*
 * Runs the scripting relays against a real world: components that pass a call or an enabling on to
 * event lists, shared events, the player or the HUD. Most tests set a component up on an inactive
 * object, switch it on, then step time at sixty frames a second. Results are read from the objects
 * and from trace rows, whose order shows which step ran first. Two small helper components change
 * the world from inside a group's walk, to check that the walk survives it.
 */
#include "../../support/TempContent.h"
#include "engine/animation/Animator.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Text.h"
#include "game/flow/EventsManager.h"
#include "game/scripting/Chnageplayerposition.h"
#include "game/scripting/DestroyAfter.h"
#include "game/scripting/DistanceEventTrigger.h"
#include "game/scripting/LevelFailOnAttack.h"
#include "game/scripting/OnEnableEvent.h"
#include "game/scripting/Play_Animation.h"
#include "game/scripting/PlayerTeleporter.h"
#include "game/scripting/RegisterScripting.h"
#include "game/scripting/ShowHideObject.h"
#include "game/scripting/Spawn_CaptureScene.h"
#include "game/scripting/VEXEventSystem.h"
#include "game/ui/UIManager.h"
#include "platform/kit/PlayerController.h"
#include "platform/waypoints/splineMove.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// When first switched off, adds objects to a show-hide group: the group's list grows while it is walked.
class GroupFeeder : public engine::Component {
public:
    engine::Ref<ShowHideObject> group;
    int added = 0;

protected:
    // Runs in the middle of the group's loop, because the group switches this object off and the
    // hook is called before the loop moves on. The twenty additions therefore land in the list
    // being walked.
    void onDisable() override {
        ShowHideObject* g = group.get();
        if (g && added == 0) // once: not again when the world is torn down
            for (int i = 0; i < 20; ++i, ++added)
                g->AddGameObject(&engine::World::get().createEntity("Fed" + std::to_string(added)));
    }
};

// When switched off, destroys another object at once: a group's walk meets an object gone since it began.
class GroupBreaker : public engine::Component {
public:
    engine::Ref<engine::Entity> victim;

protected:
    // The reference is read at the moment of switching off, so a victim that is already gone is
    // simply passed over, also when the world is torn down.
    void onDisable() override {
        if (engine::Entity* e = victim.get())
            engine::World::get().destroyImmediate(*e);
    }
};

// Trace rows of `kinds`, without their times, in order.
Lines relayRows(std::initializer_list<std::string_view> kinds) {
    // Kinds are matched as whole first words, so asking for "hide" does not pick up a longer word
    // that begins with it. Rows keep the order in which they were recorded, which lets a test
    // compare several kinds as one sequence.
    Lines out;
    for (const std::string& line : engine::Trace::lines()) {
        // Cuts everything up to the first space, the time, so that expected rows need not know
        // when they happened.
        const std::string rest = line.substr(line.find(' ') + 1);
        for (std::string_view kind : kinds)
            if (rest.starts_with(std::string(kind) + " "))
                out.push_back(rest);
    }
    return out;
}

class RelaysTest : public testing::Test {
public:
    engine::World& world = engine::World::get();
    void SetUp() override { registerScripting(); }
    void run(double s) { world.advance(s, 1.0 / 60.0); }

    // Builds what the player-seeking components look for: the tag plus both controllers. The
    // first-person lookups fail with a log line when no such player exists.
    engine::Entity& player(glm::vec3 at) {
        engine::Entity& e = world.createEntity("Player");
        e.setTag("Player");
        e.transform().setPosition(at);
        e.addComponent<engine::CharacterController>();
        e.addComponent<kit::PlayerController>();
        return e;
    }
};

TEST_F(RelaysTest, TriggerEventRunsTheListThenShowsTheGroupsThenOpensTheHud) {
    engine::Entity& managers = world.createEntity("UIManager");
    auto& ui = managers.addComponent<UIManager>();
    engine::Entity& hud = world.createEntity("HUD", &managers);
    hud.setActive(false);
    ui._Popups.push_back({"HUD", engine::Ref<engine::Entity>(hud), Popups::HUD});
    engine::Entity& relay = world.createEntity("Relay");
    relay.setActive(false);
    auto& vex = relay.addComponent<VEXEventSystem>();
    // The listener writes a trace row, so its place among the event and popup rows can be
    // compared.
    vex.Events.add([] { engine::Trace::record("log", "list"); });
    relay.setActive(true);
    run(0.05); // starts: the groups are hidden
    EXPECT_EQ(relayRows({"event"}), (Lines{"event ShowGameObject false"}));
    // Drops the row written at the start, which would otherwise stand in front of the sequence
    // under test.
    engine::Trace::clear();
    vex.TriggerEvent();
    const Lines order = relayRows({"log", "event", "ui"});
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], "log list");
    EXPECT_EQ(order[1], "event ShowGameObject true");
    EXPECT_EQ(order[2], "ui popup HUD");
    EXPECT_TRUE(hud.activeSelf());

    engine::Trace::clear();
    // Runs the list alone: the rows below hold no "ShowGameObject true" after it, and the "false"
    // comes from the next call.
    vex.JustTriggerEvent();
    vex.Show_InGameplayUI(false);
    vex.BgMusicDelayTime = 2;
    // The 4.5 in the expected row is this argument and the 2 after it is BgMusicDelayTime, which
    // StopBgMusic sends as well.
    vex.PlayerBgMusic(4.5f);
    vex.StopBgMusic();
    EXPECT_EQ(relayRows({"log", "event"}),
              (Lines{"log list", "event ShowGameObject false", "event currentBgMusicEvent 0 4.5 2",
                     "event StopBgMusic 2"}));
    engine::Trace::clear();
    vex.OnTaskCompleteEvent();
    vex.OnLevelCompleteEvent();
    vex.OnLevelFailedEvent();
    EXPECT_EQ(relayRows({"event"}),
              (Lines{"event OnTaskCompleted", "event OnLevelCompleted", "event OnLevelFailed"}));
}

TEST_F(RelaysTest, ShowHideGroupsFollowTheHubWhileEnabledAndTheStartFlagHidesEveryGroup) {
    // Builds a group of two objects on an inactive root, so the start flag and the list are in
    // place before it is switched on.
    auto group = [&](const char* name, bool hideOnStart) -> ShowHideObject& {
        engine::Entity& root = world.createEntity(name);
        root.setActive(false);
        auto& g = root.addComponent<ShowHideObject>();
        g.callHideObjectsEventOnStart = hideOnStart;
        for (int i = 0; i < 2; ++i)
            g.AddGameObject(&world.createEntity(std::string(name) + std::to_string(i)));
        // A duplicate on purpose: the object is found by name and offered again, and the list must
        // stay at two entries.
        g.AddGameObject(world.find(std::string(name) + "0")); // already there
        root.setActive(true);
        return g;
    };
    // Only A carries the start flag. Its hiding goes out through the shared event, so B's objects
    // are hidden too.
    ShowHideObject& a = group("A", true);
    ShowHideObject& b = group("B", false);
    EXPECT_EQ(a.hideObjects.size(), 2u);
    run(0.05);
    EXPECT_EQ(relayRows({"hide"}), (Lines{"hide A0", "hide A1", "hide B0", "hide B1"}));
    b.setEnabled(false);
    EventsManager::ShowGameObject.raise(true);
    EXPECT_TRUE(world.findByPath("A1")->activeSelf());
    EXPECT_FALSE(world.findByPath("B1")->activeSelf()) << "a disabled group does not listen";
    world.destroyImmediate(*world.findByPath("A0"));
    EventsManager::ShowGameObject.raise(false); // the gone object is skipped
    EXPECT_FALSE(world.findByPath("A1")->activeSelf());

    // An object whose switching adds to the list: the walk goes on safely and takes the new ones too.
    EventsManager::ShowGameObject.raise(true);
    // A1 is the last entry, so the additions begin when the walk is on its final step and must
    // still be reached.
    auto& feeder = world.findByPath("A1")->addComponent<GroupFeeder>();
    feeder.group = engine::Ref<ShowHideObject>(a);
    EventsManager::ShowGameObject.raise(false);
    EXPECT_EQ(feeder.added, 20);
    // Two first entries plus twenty. The destroyed A0 still holds its place, otherwise the count
    // would be 21.
    EXPECT_EQ(a.hideObjects.size(), 22u);
    EXPECT_FALSE(world.findByPath("Fed19")->activeSelf());
}

TEST_F(RelaysTest, AShowHideGroupSkipsWhatAHookOfASwitchedObjectDestroysDuringTheRaise) {
    engine::Entity& root = world.createEntity("G");
    auto& g = root.addComponent<ShowHideObject>();
    std::vector<engine::Entity*> items;
    for (const char* name : {"G0", "G1", "G2", "G3"}) {
        // The pointers are kept for wiring up the breakers and comparing later; those to G0 and G2
        // dangle after the raise and must not be followed.
        items.push_back(&world.createEntity(name));
        g.AddGameObject(items.back());
    }
    // Hiding G0 destroys G2, which the walk has not reached yet; hiding G1 destroys G0, already passed.
    items[0]->addComponent<GroupBreaker>().victim = items[2];
    items[1]->addComponent<GroupBreaker>().victim = items[0];
    // The walk goes G0, G1, then the emptied place of G2, then G3. G0 has its row because it was
    // hidden before it was destroyed.
    EventsManager::ShowGameObject.raise(false);
    EXPECT_EQ(relayRows({"hide"}), (Lines{"hide G0", "hide G1", "hide G3"}));
    EXPECT_EQ(world.findByPath("G2"), nullptr);
    EXPECT_EQ(world.findByPath("G0"), nullptr);
    // Destroyed objects leave empty places instead of closing the gap, so G3 is still at index 3.
    ASSERT_EQ(g.hideObjects.size(), 4u);
    EXPECT_EQ(g.hideObjects.get(0), nullptr);
    EXPECT_EQ(g.hideObjects.get(2), nullptr);
    EXPECT_EQ(g.hideObjects.get(3), items[3]);
    // A second raise walks the same list with its two empty places and reaches only the survivors.
    EventsManager::ShowGameObject.raise(true);
    EXPECT_EQ(relayRows({"show"}), (Lines{"show G1", "show G3"}));
}

TEST_F(RelaysTest, AShowHideGroupReadsItsListAsEntityPathsOrNullsAndFaultsAnythingElseAtItsPointer) {
    TempContent content;
    content.write("Scenes/Groups.json", R"({"scene": "Groups", "objects": [
      {"name": "Group", "components": [{"type": "ShowHideObject", "fields": {
        "hideObjects": ["Group/A", null, "Group/B"]}}],
       "children": [{"name": "A"}, {"name": "B"}]}]})");
    // The paths name children of the very object that carries the component, so they must resolve
    // although the children come later in the file.
    const engine::Content::Result good = engine::Content::loadScene("Scenes/Groups.json");
    ASSERT_TRUE(good.faults.empty()) << good.faults.front().text();
    const auto* g = world.findByPath("Group")->getComponent<ShowHideObject>();
    // The null counts as an entry and keeps its index; only the raise below passes it over.
    ASSERT_EQ(g->hideObjects.size(), 3u);
    EXPECT_EQ(g->hideObjects.get(0), world.findByPath("Group/A"));
    EXPECT_EQ(g->hideObjects.get(1), nullptr);
    EXPECT_EQ(g->hideObjects.get(2), world.findByPath("Group/B"));
    EventsManager::ShowGameObject.raise(false);
    EXPECT_EQ(relayRows({"hide"}), (Lines{"hide Group/A", "hide Group/B"}));

    content.write("Scenes/Bad.json", R"({"scene": "Bad", "objects": [
      {"name": "Broken", "components": [{"type": "ShowHideObject", "fields": {
        "hideObjects": ["Broken", 3, "Nowhere"]}}]}]})");
    // The first entry is valid, the number has the wrong type and the last path leads to no
    // object, which makes two faults, each pointing at its own index.
    const engine::Content::Result bad = engine::Content::loadScene("Scenes/Bad.json");
    ASSERT_EQ(bad.faults.size(), 2u);
    EXPECT_NE(
        bad.faults[0].text().find("/objects/0/components/0/fields/hideObjects/1: expected an entity path "
                                  "string or null, found"),
        std::string::npos)
        << bad.faults[0].text();
    EXPECT_NE(bad.faults[1].text().find("/hideObjects/2"), std::string::npos) << bad.faults[1].text();
    EXPECT_EQ(world.find("Broken"), nullptr) << "a file with faults loads nothing";
}

TEST_F(RelaysTest, DestroyAfterDisabledEarlyDoesNothingAndReEnablingWaitsTheWholeDelay) {
    engine::Entity& smoke = world.createEntity("Smoke");
    smoke.setActive(false);
    auto& timer = smoke.addComponent<DestroyAfter>();
    timer.Delay = 2;
    smoke.setActive(true);
    run(1.5);
    smoke.setActive(false);
    // 1.5 s and 1.0 s add up to more than the two-second delay, so a timer that ran on while the
    // object was off would have fired here.
    run(1.0);
    EXPECT_NE(world.findByPath("Smoke"), nullptr);
    EXPECT_FALSE(smoke.isDestroying());
    smoke.setActive(true);
    run(1.9);
    EXPECT_FALSE(smoke.isDestroying()) << "the delay starts again in full";
    run(0.2);
    EXPECT_EQ(world.findByPath("Smoke"), nullptr);
    EXPECT_EQ(relayRows({"destroy"}), (Lines{"destroy Smoke"}));

    engine::Entity& sign = world.createEntity("Sign");
    sign.setActive(false);
    auto& hide = sign.addComponent<DestroyAfter>();
    hide.Delay = 0.5f;
    // With this flag the end of the delay switches the object off and leaves it in the world.
    hide.HideOnly = true;
    sign.setActive(true);
    run(0.6);
    EXPECT_FALSE(sign.activeSelf());
    EXPECT_FALSE(sign.isDestroying());
}

TEST_F(RelaysTest, PlayAnimationCyclesTheTalkingParameterBackToOne) {
    engine::Entity& npc = world.createEntity("Talker");
    npc.setActive(false);
    auto& animator = npc.addComponent<engine::Animator>();
    // The animator needs the parameter declared before the component can set it by name.
    animator.addParameter({"talking_Id", engine::AnimatorParameterType::Int});
    auto& cycle = npc.addComponent<Play_Animation>();
    cycle.totalanims = 3;
    cycle.Anim_number = 1;
    npc.setActive(true);
    run(0.05);
    std::vector<int> seen{animator.getInteger("talking_Id")};
    // Starting from 1 with three animations, the calls give 2, then 3, then wrap to 1; zero is not
    // part of the cycle.
    for (int i = 0; i < 3; ++i) {
        cycle.Animchange();
        seen.push_back(animator.getInteger("talking_Id"));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1}));
    cycle.Anim_number = 7; // past the count
    // A number beyond the count also goes back to 1, not on to 8.
    cycle.Animchange();
    EXPECT_EQ(animator.getInteger("talking_Id"), 1);

    auto& bare = world.createEntity("Statue").addComponent<Play_Animation>();
    bare.Animchange();
    EXPECT_TRUE(engine::Log::contains("Play_Animation Statue: no Animator on its object"));
}

TEST_F(RelaysTest, TheTeleporterMovesAndTurnsThePlayerThenGivesItBackAndRemovesItself) {
    engine::Entity& p = player({0, 1, 0});
    // Lets the player get through its first frames before the teleporter appears and looks for it.
    run(0.05);
    engine::Entity& pad = world.createEntity("Teleporter");
    pad.setActive(false);
    pad.transform().setPosition({10, 1, 5});
    // Pitched by 20 degrees as well as turned by 90, so that copying the whole rotation would tilt
    // the player's forward direction.
    pad.transform().setRotation(glm::quat(glm::radians(glm::vec3(20, 90, 0))));
    pad.addComponent<PlayerTeleporter>();
    engine::Trace::clear();
    // The move happens within this call: with no time stepped, the player is already switched off,
    // in place and turned.
    pad.setActive(true);
    EXPECT_FALSE(p.activeSelf());
    EXPECT_EQ(p.transform().position(), glm::vec3(10, 1, 5));
    const glm::vec3 f = p.transform().forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-4f);
    EXPECT_NEAR(f.y, 0.0f, 1e-4f) << "the heading only: no pitch";
    EXPECT_EQ(relayRows({"hide", "teleport"}),
              (Lines{"hide Player", "teleport Player 10.00 1.00 5.00 90.0"}));
    // The player comes back half a second after the teleport, checked at 0.45 s and again at 0.55
    // s.
    run(0.45);
    EXPECT_FALSE(p.activeSelf());
    run(0.1);
    EXPECT_TRUE(p.activeSelf());
    // Brings the time to 2.45 s, with the pad still there; the next step, to 2.55 s, sees it gone.
    run(1.9);
    EXPECT_NE(world.find("Teleporter"), nullptr);
    run(0.1);
    EXPECT_EQ(world.find("Teleporter"), nullptr);

    // Without a player the second teleporter has to report it on being added, since no time is
    // stepped before the log is read.
    world.destroyImmediate(p);
    world.createEntity("Lonely").addComponent<PlayerTeleporter>();
    EXPECT_TRUE(
        engine::Log::contains("PlayerTeleporter Lonely: player: no first-person player in the scene"));
}

TEST_F(RelaysTest, TheGuideStaysSilentUntilThePlayerFirstGoesBeyondTheDistance) {
    engine::Entity& p = player({10, 1, 0});
    p.getComponent<kit::PlayerController>()->setEnabled(false); // no gravity: the distances stay exact
    engine::Entity& path = world.createEntity("GuidePath");
    world.createEntity("W0", &path).transform().setPosition({0, 1, 20});
    engine::Entity& guide = world.createEntity("Guide");
    guide.transform().setPosition({0, 1, 0});
    auto& walk = guide.addComponent<waypoints::splineMove>();
    walk.pathContainer = engine::Ref<engine::Entity>(path);
    // The walker starts switched off, so that finding it enabled later can only come from the
    // watcher.
    walk.setEnabled(false);
    engine::Entity& label = world.createEntity("GuideText");
    auto& text = label.addComponent<engine::Text>();
    engine::Entity& watcher = world.createEntity("Watcher");
    watcher.setActive(false);
    auto& watch = watcher.addComponent<DistanceEventTrigger>();
    watch.target = engine::Ref<engine::Entity>(guide);
    watch.Guidetext = engine::Ref<engine::Text>(text);
    int away = 0, close = 0;
    watch.AngelAway.add([&] { ++away; });
    watch.AngelClose.add([&] { ++close; });
    watcher.setActive(true);
    // Being near at the start does not count as coming close: that list waits until the player has
    // been away once.
    run(0.5);
    EXPECT_EQ(away + close, 0) << "10 m away from the start: silent";
    p.transform().setPosition({15, 1, 0}); // exactly at the distance: neither
    run(0.1);
    EXPECT_EQ(away, 0);
    p.transform().setPosition({16, 1, 0});
    // Several frames pass at 16 m, yet away is 1: the list runs on the crossing, not in each
    // frame.
    run(0.1);
    EXPECT_EQ(away, 1);
    EXPECT_EQ(text.text(), "Waiting for you. Hurry up");
    EXPECT_FALSE(walk.enabled());
    // Back at exactly 15 m, which counts as neither side, so the guide keeps waiting until the
    // player is nearer than that.
    p.transform().setPosition({15, 1, 0});
    run(0.1);
    EXPECT_EQ(close, 0);
    p.transform().setPosition({14, 1, 0});
    run(0.1);
    EXPECT_EQ(close, 1);
    EXPECT_TRUE(watch.movetopath);
    EXPECT_TRUE(walk.enabled()) << "the guide starts its path";
    // Switched off by hand, so the second round can show whether coming close would enable it
    // again.
    walk.setEnabled(false);
    // Measured from where the guide now is, since it may have walked along its path in the
    // meantime.
    p.transform().setPosition({guide.transform().position().x + 20, 1, 0});
    run(0.1);
    p.transform().setPosition(guide.transform().position());
    run(0.1);
    EXPECT_EQ(away, 2);
    EXPECT_EQ(close, 2);
    EXPECT_FALSE(walk.enabled()) << "only the first close enables the path";
    EXPECT_EQ(relayRows({"guide"}), (Lines{"guide Waiting for you. Hurry up", "guide Follow Me",
                                           "guide Waiting for you. Hurry up", "guide Follow Me"}));
    int final = 0;
    watch.AngelFinalpoint.add([&] { ++final; });
    // The final list runs three seconds after this call, tested at 2.9 s and 3.1 s.
    watch.WaitToDissapear();
    run(2.9);
    EXPECT_EQ(final, 0);
    run(0.2);
    EXPECT_EQ(final, 1);
}

TEST_F(RelaysTest, PiecesWithoutTheirPlayerManagerOrPlaceSayWhichFieldAndGoOn) {
    engine::Entity& guideOnly = world.createEntity("Guide");
    guideOnly.addComponent<DistanceEventTrigger>();
    auto& cutscene = world.createEntity("Cutscene").addComponent<Spawn_CaptureScene>();
    cutscene.Cutscene.path = "Prefabs/NpcCatch";
    cutscene.Spawn_Cutscene();
    auto& relay = world.createEntity("Relay").addComponent<OnEnableEvent>();
    engine::Entity& crate = world.createEntity("Crate");
    crate.transform().setPosition({1, 2, 3});
    // newPosition was left unset, so there is nowhere to go and the crate must stay at its place.
    relay.SetNewPosition(&crate);
    auto& fail = world.createEntity("Catch").addComponent<LevelFailOnAttack>();
    fail.LevelFail();
    // Covers the one-second wait of LevelFail, whose complaint about the manager comes only when
    // the wait ends.
    run(1.1);
    for (const char* line :
         {"DistanceEventTrigger Guide: player: no first-person player in the scene",
          "Spawn_CaptureScene Cutscene: player: no active first-person player in the scene",
          "OnEnableEvent Relay: newPosition: no object to move to",
          "LevelFailOnAttack Catch: no GamePlayManager to fail the level"})
        EXPECT_TRUE(engine::Log::contains(line)) << line;
    EXPECT_EQ(crate.transform().position(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(world.find("Cutscene") != nullptr);
}

TEST_F(RelaysTest, ChangingThePlayersPositionGoesToTheDoorWithItsTurnOrToTheBusKeepingIt) {
    // Found by its tag alone: the name is not "Player" and there is no controller on it.
    engine::Entity& p = world.createEntity("Hero");
    p.setTag("Player");
    p.transform().setRotation(glm::angleAxis(glm::radians(-30.0f), glm::vec3(0, 1, 0)));
    auto& mover = world.createEntity("Mover").addComponent<Chnageplayerposition>();
    run(0.05);
    mover.ChangepositiontoBus();
    EXPECT_EQ(p.transform().position(), glm::vec3(44, 2, 151));
    // The heading is the angle of the forward direction from the z axis towards x, which gives
    // back the -30 degrees set above.
    EXPECT_NEAR(glm::degrees(std::atan2(p.transform().forward().x, p.transform().forward().z)), -30.0f,
                0.01f);
    // This move sets the turn as well: the last figure of its row is 128.0, where the bus row
    // still shows -30.0.
    mover.Changepositiontomaindoor();
    EXPECT_EQ(p.transform().position(), glm::vec3(185, 14, 143));
    EXPECT_EQ(relayRows({"teleport"}),
              (Lines{"teleport Hero 44.00 2.00 151.00 -30.0", "teleport Hero 185.00 14.00 143.00 128.0"}));

    auto& alone = world.createEntity("Alone").addComponent<Chnageplayerposition>();
    // The tagged object goes before Alone has had a frame, so there is nothing left to find by tag
    // and the call must end in a log line.
    world.destroyImmediate(p);
    run(0.05);
    alone.ChangepositiontoBus();
    EXPECT_TRUE(engine::Log::contains(
        "Chnageplayerposition Alone: ChangepositiontoBus found no object tagged \"Player\""));
}

} // namespace
