/*
 * Plays the bottle-pouring puzzle in a stepped world and checks liquid weights, hub events, trace
 * rows and timings. The fixture builds the large bottle with its liquid and drop points; a test
 * then sets the solution order in `result` and adds small bottles before the first frame. Most
 * tests call Pick and Drop directly, while one sends scripted taps through a camera. Progress
 * lives in static members shared between bottles, such as LabBottle::inUse and
 * ChemicalLargeBottle::counter, so a float or pour has to run out in game time before the next
 * request is accepted.
 */
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Screen.h"
#include "game/flow/EventsManager.h"
#include "game/puzzles/BottleRaycastDetector.h"
#include "game/puzzles/ChemicalBottle.h"
#include "game/puzzles/ChemicalLargeBottle.h"
#include "game/puzzles/DummyRandomBottleEnabler.h"
#include "tests/support/Frame.h"
#include "tests/support/TempContent.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using engine::World;

// Records the hub events the puzzle raises, with the game time of each.
class PuzzleHubLog : public engine::Component {
public:
    // Entries stay in the order of raising. ShowGameObject entries carry 0 instead of a time, so
    // only the task and level entries can be used for timing.
    std::vector<std::pair<std::string, double>> raised;
    void task() { raised.emplace_back("OnTaskCompleted", engine::Time::time()); }
    void failed() { raised.emplace_back("OnLevelFailed", engine::Time::time()); }
    void show(bool state) { raised.emplace_back(state ? "ShowGameObject true" : "ShowGameObject false", 0); }

protected:
    // Each subscription here has its counterpart in onDisable; a new event must be added to both,
    // or a disabled log would go on recording it.
    void onEnable() override {
        EventsManager::OnTaskCompleted.subscribe<&PuzzleHubLog::task>(*this);
        EventsManager::OnLevelFailed.subscribe<&PuzzleHubLog::failed>(*this);
        EventsManager::ShowGameObject.subscribe<&PuzzleHubLog::show>(*this);
    }
    void onDisable() override {
        EventsManager::OnTaskCompleted.unsubscribe<&PuzzleHubLog::task>(*this);
        EventsManager::OnLevelFailed.unsubscribe<&PuzzleHubLog::failed>(*this);
        EventsManager::ShowGameObject.unsubscribe<&PuzzleHubLog::show>(*this);
    }
};

// Holds pointers to the parts the tests inspect, so a check can read the liquid or the hub log
// without searching the world for it.
class ChemistryPuzzleTest : public testing::Test {
protected:
    ChemistryPuzzleTest() {
        hub = &world.createEntity("Hub").addComponent<PuzzleHubLog>();
        engine::Entity& l = world.createEntity("Large");
        l.transform().setPosition({0, 0, 5});
        l.addComponent<engine::BoxCollider>();
        large = &l.addComponent<ChemicalLargeBottle>();
        engine::Entity& liquid = world.createEntity("Liquid", &l);
        largeLiquid = &liquid.addComponent<engine::SkinnedMeshRenderer>();
        // Weight 1 starts at 100 and weight 0 is left at its starting value of 0. The expected
        // weights in the tests count from this pair.
        largeLiquid->setBlendShapeCount(2);
        largeLiquid->setBlendShapeWeight(1, 100);
        // The two drop points sit half a unit to each side of the large bottle at x = 0 and half a
        // unit above it.
        large->leftDropPoint = &world.createEntity("LeftPoint");
        large->leftDropPoint->transform().setPosition({-0.5f, 0.5f, 5});
        large->rightDropPoint = &world.createEntity("RightPoint");
        large->rightDropPoint->transform().setPosition({0.5f, 0.5f, 5});
        // Counts the large bottle's own completion event, apart from the hub events that
        // PuzzleHubLog records.
        large->ChemicalGameCompletedEvent.add([this] { ++completedEvents; });
    }
    // The sign of `x` decides the side: a positive x makes a right-side bottle. The pointer kept
    // in `bottles` is good only until that bottle has been poured and returned, because its
    // component is then gone; after that, look the object up by its name, for example "Bottle5".
    ChemicalBottle& bottle(int id, float x) {
        engine::Entity& e = world.createEntity("Bottle" + std::to_string(id));
        e.transform().setPosition({x, 0, 5});
        e.addComponent<engine::BoxCollider>();
        ChemicalBottle& b = e.addComponent<ChemicalBottle>();
        b.id = id;
        // Bottles rest at y = 0, so a lifted one ends at y = 0.2, which the float test checks.
        b.maxUp = 0.2f;
        b.isRightSide = x > 0;
        b.bubbleParticleEffect = &world.createEntity("Bubbles", &e);
        world.createEntity("Liquid", &e).addComponent<engine::SkinnedMeshRenderer>().setBlendShapeCount(1);
        bottles[id] = &b;
        return b;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kFrame);
    }
    void seconds(double s) { world.advance(s, kFrame); }
    // Lifts bottle `id`, waits for the float, pours it and waits until it is back and inert.
    void pour(int id) {
        // An ASSERT that fails in here leaves only this helper, not the calling test, so the
        // caller's later checks still run and may fail as a consequence.
        ChemicalBottle& b = *bottles[id];
        b.Pick();
        // The float is over within 0.5 s, so 0.6 s leaves a margin; a pour requested earlier would
        // be ignored.
        seconds(0.6);
        ASSERT_FALSE(LabBottle::inUse);
        large->Drop();
        ASSERT_TRUE(LabBottle::inUse);
        // The limit of 600 frames makes a pour that never ends fail at the next assertion instead
        // of hanging the run.
        for (int i = 0; i < 60 * 10 && LabBottle::inUse; ++i)
            frames(1);
        ASSERT_FALSE(LabBottle::inUse);
        // One more step after the flag drops, so the caller sees the settled state with the
        // bottle's component removed.
        frames(1);
    }
    World& world = World::get();
    PuzzleHubLog* hub = nullptr;
    ChemicalLargeBottle* large = nullptr;
    engine::SkinnedMeshRenderer* largeLiquid = nullptr;
    std::map<int, ChemicalBottle*> bottles;
    int completedEvents = 0;
};

TEST_F(ChemistryPuzzleTest, TheRightOrderFillsTheLargeBottleAndCompletesOnce) {
    // Bottle 7 is created below but is not part of the solution, which leaves one unpoured bottle
    // to try once the puzzle is complete.
    large->result = {2, 5, 1};
    for (auto [id, x] : {std::pair{2, -1.0f}, {5, 1.0f}, {1, -2.0f}, {7, 2.0f}})
        bottle(id, x);
    frames(1);
    // Taken as a copy before any pour, since bottles[5] can no longer be read once that bottle is
    // back.
    const glm::vec3 home = bottles[5]->transform().position();
    pour(2);
    // The expected step is 100 / (3 - 1) = 50 for a solution of three: weight 0 goes 0, 50, 100
    // while weight 1 goes 100, 50, 0. The third pour follows its own rule.
    EXPECT_NEAR(largeLiquid->getBlendShapeWeight(0), 50.0f, 1e-3f);
    EXPECT_NEAR(largeLiquid->getBlendShapeWeight(1), 50.0f, 1e-3f);
    EXPECT_EQ(ChemicalLargeBottle::counter, 1);
    EXPECT_TRUE(hub->raised.empty());
    pour(5);
    EXPECT_NEAR(largeLiquid->getBlendShapeWeight(0), 100.0f, 1e-3f);
    EXPECT_NEAR(largeLiquid->getBlendShapeWeight(1), 0.0f, 1e-3f);
    EXPECT_EQ(world.find("Bottle5")->getComponent<ChemicalBottle>(), nullptr) << "inert once back";
    EXPECT_LT(glm::length(world.find("Bottle5")->transform().position() - home), 1e-4f);
    EXPECT_EQ(ChemicalBottle::usedBottles, 2);
    EXPECT_TRUE(hub->raised.empty());
    pour(1);
    // The last pour takes 100 off weight 0, so 100 - 100 = 0, and the two liquid weights end
    // level.
    EXPECT_NEAR(largeLiquid->getBlendShapeWeight(0), 0.0f, 1e-3f) << "down by 100 on the last pour";
    EXPECT_NEAR(largeLiquid->getBlendShapeWeight(1), 0.0f, 1e-3f) << "weight 1 untouched on the last pour";
    // The order matters: the completion event hangs on ShowGameObject true, which has to come
    // before the task is reported.
    ASSERT_EQ(hub->raised.size(), 2u);
    EXPECT_EQ(hub->raised[0].first, "ShowGameObject true");
    EXPECT_EQ(hub->raised[1].first, "OnTaskCompleted");
    EXPECT_EQ(completedEvents, 1);
    EXPECT_TRUE(LabBottle::isGameCompleted);
    // Bottle 7 was never poured, so its pointer is still good, and only the finished game can be
    // what refuses the lift.
    bottles[7]->Pick();
    EXPECT_FALSE(LabBottle::isPicked) << "nothing is lifted after the puzzle";
    // Leaves time for a late second completion to show up before the count is checked again.
    seconds(5);
    EXPECT_EQ(hub->raised.size(), 2u);
}

TEST_F(ChemistryPuzzleTest, AWrongBottleIsPouredThenFailsTheLevel) {
    TempContent content;
    // The prefab path below names this file without its extension; the file has to exist before
    // the effect is spawned.
    content.write("Effects/WrongPick.json", R"({"template": {"name": "WrongPick"}})");
    large->result = {2, 5, 1};
    large->wrongPickParticleEffectPrefab.path = "Effects/WrongPick";
    bottle(2, -1);
    // Bottle 5 belongs to the solution but comes second, so this shows that the order counts and
    // not just membership.
    ChemicalBottle& five = bottle(5, 1);
    frames(1);
    five.Pick();
    seconds(0.6);
    // Read before Drop, so every later time is measured from the tap itself.
    const double tap = engine::Time::time();
    large->Drop();
    EXPECT_TRUE(LabBottle::isWrongPicked);
    // A wrong pour leaves the counter alone; a right one raises it.
    EXPECT_EQ(ChemicalLargeBottle::counter, 0);
    EXPECT_FALSE(bottles[5]->bubbleParticleEffect->activeSelf());
    bottles[2]->Pick();
    EXPECT_NE(LabBottle::currentPickedID, 2) << "no lift during or after a wrong pour";
    // 3.9 s and then 0.2 s more bracket the 4 s mark: no effect at 3.9 s, an effect by 4.1 s.
    seconds(3.9);
    EXPECT_EQ(world.find("WrongPick"), nullptr);
    seconds(0.2);
    ASSERT_NE(world.find("WrongPick"), nullptr) << "effect 4 s after the tap";
    // The effect appears at the large bottle's position, not at the bottle that was poured.
    EXPECT_EQ(world.find("WrongPick")->transform().position(), glm::vec3(0, 0, 5));
    // Stops at the first raise so that its time can be checked; the frame limit ends the wait if
    // the level never fails.
    for (int i = 0; i < 600 && hub->raised.empty(); ++i)
        frames(1);
    ASSERT_EQ(hub->raised.size(), 1u);
    EXPECT_EQ(hub->raised[0].first, "OnLevelFailed");
    const double fail = hub->raised[0].second - tap;
    // Fly 1 s, tilt 1 s, pour about 2 s, upright 1 s, then the fly back.
    EXPECT_GT(fail, 5.0);
    EXPECT_LT(fail, 6.0);
    EXPECT_EQ(ChemicalLargeBottle::counter, 0);
    EXPECT_EQ(completedEvents, 0);
    // The rows also fix the sequence: the effect spawns while the bottle is still away, before its
    // return is traced.
    const auto rows = engine::Trace::find("puzzle");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_NE(rows[0].find("Bottle5 lifted"), std::string::npos);
    EXPECT_NE(rows[1].find("Bottle5 pour"), std::string::npos);
    EXPECT_NE(rows[2].find("Large spawned Effects/WrongPick"), std::string::npos);
    EXPECT_NE(rows[3].find("Bottle5 returned"), std::string::npos);
}

TEST_F(ChemistryPuzzleTest, LiftingAnotherBottleLowersTheFirstAndTapsWaitForTheFloat) {
    large->result = {2, 5, 1};
    ChemicalBottle& a = bottle(2, -1);
    ChemicalBottle& b = bottle(5, 1);
    frames(1);
    a.Pick();
    EXPECT_TRUE(LabBottle::inUse);
    // Refused because the float of `a` still holds inUse; the same flag turns away the pour
    // request below.
    b.Pick();
    EXPECT_EQ(LabBottle::currentPickedID, 2) << "a second lift waits for the first float";
    large->Drop();
    EXPECT_EQ(ChemicalLargeBottle::counter, 0) << "a pour cannot start during a float";
    seconds(0.5);
    EXPECT_FLOAT_EQ(a.transform().position().y, 0.2f) << "ends exactly on the target";
    EXPECT_FALSE(LabBottle::inUse);
    // With the float over, one call both raises `b` and sends `a` back down.
    b.Pick();
    EXPECT_EQ(LabBottle::currentPickedID, 5);
    EXPECT_EQ(ChemicalBottle::currentlyPickedBottle.get(), &b);
    EXPECT_EQ(a.bottle, LabBottle::BottleType::Pick);
    EXPECT_EQ(b.bottle, LabBottle::BottleType::Drop);
    // 0.3 s is partway through the float, so both heights must lie strictly between their ends.
    seconds(0.3);
    EXPECT_GT(b.transform().position().y, 0.0f);
    EXPECT_LT(a.transform().position().y, 0.2f) << "both move at the same time";
    seconds(0.3);
    EXPECT_FLOAT_EQ(a.transform().position().y, 0.0f);
    EXPECT_FLOAT_EQ(b.transform().position().y, 0.2f);
    // Drop on a small bottle lowers it again, whereas Drop on the large bottle asks for a pour.
    b.Drop();
    seconds(0.6);
    EXPECT_FALSE(LabBottle::isPicked);
    // An id of 0 means that nothing is lifted, so a real bottle should not use 0 as its id.
    EXPECT_EQ(LabBottle::currentPickedID, 0);
    large->Drop();
    EXPECT_FALSE(LabBottle::inUse) << "a pour request with nothing lifted is ignored";
}

TEST_F(ChemistryPuzzleTest, ASingleBottleSolutionPoursWithoutDividing) {
    large->result = {3};
    bottle(3, 1);
    frames(1);
    pour(3);
    // With one bottle the step 100 / (size - 1) would divide by zero. The only pour is also the
    // last one, so weight 0 goes from 0 to -100 and weight 1 keeps its 100.
    EXPECT_NEAR(largeLiquid->getBlendShapeWeight(0), -100.0f, 1e-3f);
    EXPECT_NEAR(largeLiquid->getBlendShapeWeight(1), 100.0f, 1e-3f);
    ASSERT_EQ(hub->raised.size(), 2u);
    EXPECT_EQ(completedEvents, 1);
}

TEST_F(ChemistryPuzzleTest, AnEmptySolutionTakesNoPour) {
    // `result` is left unset on purpose; the warning is expected once the first frame has run.
    bottle(3, 1);
    frames(1);
    EXPECT_TRUE(
        engine::Log::contains("ChemicalLargeBottle Large: result is empty; the bottle takes no pour"));
    bottles[3]->Pick();
    seconds(0.6);
    large->Drop();
    // The request is dropped before the order is judged, so an empty solution counts neither as a
    // pour nor as a wrong pick.
    EXPECT_FALSE(LabBottle::inUse);
    EXPECT_FALSE(LabBottle::isWrongPicked);
}

TEST_F(ChemistryPuzzleTest, EveryShowGameObjectTrueRunsTheCompletionEvent) {
    large->result = {1};
    // The first frame lets the large bottle start before the hub event is raised by hand.
    frames(1);
    EventsManager::ShowGameObject.raise(true);
    EventsManager::ShowGameObject.raise(false);
    EventsManager::ShowGameObject.raise(true);
    // Two raises of true and one of false give 2: false does not count, and a repeat of true is
    // not filtered out.
    EXPECT_EQ(completedEvents, 2);
    // A disabled large bottle no longer reacts to the hub, so the count stays at 2.
    large->setEnabled(false);
    EventsManager::ShowGameObject.raise(true);
    EXPECT_EQ(completedEvents, 2);
}

TEST_F(ChemistryPuzzleTest, TapsGoThroughTheDetectorsCamera) {
    large->result = {2};
    bottle(2, -1);
    // Set before any projection, because worldToScreenPoint depends on the screen size.
    engine::Screen::setSize(800, 600);
    engine::Entity& cam = world.createEntity("BenchCamera");
    engine::Camera& camera = cam.addComponent<engine::Camera>();
    // The camera is added first, since the detector looks for one on its own object.
    cam.addComponent<BottleRaycastDetector>();
    frames(1);
    const engine::Camera::ScreenPoint onBottle = camera.worldToScreenPoint({-1, 0, 5});
    // A point behind the camera has no usable screen position, so the test stops here instead of
    // tapping somewhere meaningless.
    ASSERT_TRUE(onBottle.inFront);
    engine::ScriptedInput::tap(onBottle.position);
    frames(3);
    EXPECT_EQ(LabBottle::currentPickedID, 2);
    seconds(0.6);
    engine::ScriptedInput::tap(camera.worldToScreenPoint({0, 0, 5}).position);
    frames(3);
    EXPECT_TRUE(LabBottle::inUse) << "the tap on the large bottle started the pour";
    // The counter is already 1 while the bottle is still in use, so a right pour is counted when
    // it starts, not when the bottle returns.
    EXPECT_EQ(ChemicalLargeBottle::counter, 1);

    // No frame is stepped after this, so the missing camera must be reported while the component
    // is being added.
    engine::Entity& blind = world.createEntity("Blind");
    blind.addComponent<BottleRaycastDetector>();
    EXPECT_TRUE(engine::Log::contains(
        "BottleRaycastDetector Blind: rayCam: no Camera on the object; taps are ignored"));
}

TEST_F(ChemistryPuzzleTest, DecoysShowOneAtATimeAndAnEmptyListDoesNothing) {
    engine::Entity& holder = world.createEntity("Decoys");
    // Adding the component to an inactive object and then activating it runs the enabler with an
    // empty list, which covers the second half of the test name.
    holder.setActive(false);
    DummyRandomBottleEnabler& d = holder.addComponent<DummyRandomBottleEnabler>();
    holder.setActive(true);
    for (int i = 0; i < 3; ++i)
        d.dummyBottleObjs.push_back(&world.createEntity("Decoy" + std::to_string(i)));
    std::vector<int> shown(3, 0);
    for (int round = 0; round < 60; ++round) {
        // Each switch from inactive to active makes one new draw.
        holder.setActive(false);
        holder.setActive(true);
        int active = 0;
        for (int i = 0; i < 3; ++i)
            if (d.dummyBottleObjs[std::size_t(i)]->activeSelf()) {
                ++active;
                ++shown[std::size_t(i)];
            }
        ASSERT_EQ(active, 1);
    }
    // 60 rounds over 3 decoys average 20 each, so a floor of more than 5 allows for chance but
    // catches a decoy that is hardly ever drawn.
    for (int n : shown)
        EXPECT_GT(n, 5);
}

} // namespace
