/*
 * Checks two kinds of guidance by moving entities and stepping the world in frames of a sixtieth
 * of a second. In the first part, trigger zones create and drive one shared warning overlay,
 * reached through a static handle, whose level sets the sound volume and two alphas. In the
 * second, markers obtain indicators from a registry that may appear before or after them, and a
 * switcher points that registry at another player or camera. Much of the order of events is read
 * from trace rows, so a change to their wording or timing shows up here.
 */
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "game/flow/EventsManager.h"
#include "game/ui/AlertOnWrongDirectionTrigger.h"
#include "game/ui/ChangeDirectonalArrowPlayer.h"
#include "game/ui/DirectionalArrow.h"
#include "game/ui/RegisterUi.h"
#include "game/ui/WrongDirectionUI.h"
#include "platform/indicators/IndicatorRegistry.h"
#include "tests/support/TempContent.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

// The overlay template: a red tint and a yellow text, both transparent, and a looping warning sound.
constexpr const char* overlayTemplate = R"({"template": {"name": "WrongWay", "components": [
    {"type": "Canvas"}, {"type": "AudioSource", "fields": {"clip": {"name": "Warning", "length": 2},
     "loop": true, "playOnEnable": true, "volume": 0}},
    {"type": "WrongDirectionUI", "fields": {"fading": "WrongWay/Tint", "alertTxt": "WrongWay/Text"}}],
  "children": [
    {"name": "Tint", "components": [{"type": "UiRect"}, {"type": "Image", "fields": {"color": [0.8, 0, 0, 0]}}]},
    {"name": "Text", "components": [{"type": "UiRect"}, {"type": "Text", "fields": {"color": [1, 1, 0, 0]}}]}]}})";

class RouteGuidanceTest : public testing::Test {
protected:
    void SetUp() override {
        // The types named in the JSON templates and scenes have to be registered before content
        // can build them, so this precedes the first use of any template.
        engine::registerUiComponents();
        engine::registerAudioComponents();
        registerUi();
        content.write("Prefabs/WrongWay.json", overlayTemplate);
        // A valid template without a WrongDirectionUI, for the case where a prefab loads but
        // cannot serve as an overlay.
        content.write("Prefabs/Blank.json", R"({"template": {"name": "Blank"}})");
        player = &world().createEntity("Player");
        player->setTag("Player");
        player->addComponent<engine::CharacterController>();
        player->transform().setPosition(outside);
    }

    static engine::World& world() { return engine::World::get(); }
    static void run(double seconds) { world().advance(seconds, 1.0f / 60.0f); }

    // Builds a trigger box that reaches 2 units from its centre on each axis. A zone at the origin
    // thus covers x from -2 to 2, and one at x = 2 covers 0 to 4. The prefab path is set after the
    // component is added, so the component cannot depend on having it at that moment.
    AlertOnWrongDirectionTrigger& zone(const char* name, glm::vec3 at,
                                       const char* prefab = "Prefabs/WrongWay") {
        engine::Entity& e = world().createEntity(name);
        e.transform().setPosition(at);
        auto& box = e.addComponent<engine::BoxCollider>();
        box.setSize({4, 4, 4});
        box.setTrigger(true);
        auto& z = e.addComponent<AlertOnWrongDirectionTrigger>();
        z.WrongDirectionFadeUIPrefab.path = prefab;
        return z;
    }
    // Turns the static handle into a plain pointer that is null once the overlay is destroyed,
    // even before the next frame has run.
    static WrongDirectionUI* overlay() {
        return AlertOnWrongDirectionTrigger::currentWrongDirectionFadeUI.isAlive()
                   ? AlertOnWrongDirectionTrigger::currentWrongDirectionFadeUI.get()
                   : nullptr;
    }
    // Cuts each row after "route ", so that times do not matter, then empties the whole trace.
    // Each call therefore reports just what happened since the last one, and a bare call serves to
    // drop earlier rows.
    static Rows rows() {
        Rows out;
        for (const std::string& line : engine::Trace::find("route"))
            out.push_back(line.substr(line.find("route ") + 6));
        engine::Trace::clear();
        return out;
    }
    // The level, the sound's volume and both alphas move together.
    static void expectLevel(float level, float slack) {
        // The level may differ from the expected one by the slack, but volume and alphas must
        // match the level itself. The red, green and blue parts must stay as the template gave
        // them.
        WrongDirectionUI* ui = overlay();
        ASSERT_NE(ui, nullptr);
        EXPECT_NEAR(ui->fadeLevel(), level, slack);
        EXPECT_FLOAT_EQ(ui->mSource->volume(), ui->fadeLevel());
        EXPECT_EQ(ui->fading->color(), glm::vec4(0.8f, 0, 0, ui->fadeLevel()));
        EXPECT_EQ(ui->alertTxt->color(), glm::vec4(1, 1, 0, ui->fadeLevel()));
    }

    static constexpr glm::vec3 outside{0, 0, -30};
    TempContent content;
    engine::Entity* player = nullptr;
};

TEST_F(RouteGuidanceTest, FiveSecondsInAZoneGiveHalfStrengthAndHalfASecondOutClearsIt) {
    zone("Zone", {0, 0, 0});
    run(0.1);
    EXPECT_EQ(overlay(), nullptr) << "no overlay before the first entry";
    player->transform().setPosition({0, 0, 0});
    run(5.0);
    // The level rises by 0.1 a second. Of the 300 frames in 5 s about 298 count, which gives 298 /
    // 60 * 0.1 = 0.497 and lies within the slack.
    expectLevel(0.5f, 0.01f);
    EXPECT_TRUE(overlay()->isPlayerWrong);
    EXPECT_TRUE(overlay()->mSource->isPlaying());
    // The overlay starts the frame after the entry and steps from the one after: 0.5 is two frames away.
    EXPECT_EQ(rows(),
              (Rows{"overlay create", "wrong true", "level 0.1", "level 0.2", "level 0.3", "level 0.4"}));
    EXPECT_TRUE(engine::Trace::find("sound", "volume").empty()) << "no volume row per frame";

    player->transform().setPosition(outside);
    run(0.3);
    // No slack here: the fall has to stop at exactly 0 and not run below it. Going down takes at
    // most 0.3 s for what took 5 s to build up.
    expectLevel(0, 0);
    // A row appears when the level enters another tenth, rounded down. The fade starts at about
    // 0.497, already traced as 0.4, so the first row on the way down is 0.3.
    EXPECT_EQ(rows(), (Rows{"wrong false", "level 0.3", "level 0.2", "level 0.1", "level 0"}));
    run(1.0);
    ASSERT_NE(overlay(), nullptr) << "leaving never destroys the overlay";
    EXPECT_EQ(rows(), Rows{});

    // A frozen game freezes the fade.
    player->transform().setPosition({0, 0, 0});
    run(1.0);
    const float level = overlay()->fadeLevel();
    // The overlay left at level 0 is used again, and one second inside brings it back to about
    // 0.1.
    EXPECT_NEAR(level, 0.1f, 0.01f);
    engine::Time::setTimeScale(0);
    run(1.0);
    EXPECT_EQ(overlay()->fadeLevel(), level);
    // The time scale is set through a static call and would otherwise stay at 0 for whatever runs
    // next.
    engine::Time::setTimeScale(1);
}

TEST_F(RouteGuidanceTest, OverlappingZonesShareOneOverlayAndLeavingOneFadesUntilTheOthersNextStep) {
    zone("A", {0, 0, 0});
    zone("B", {2, 0, 0});
    // x = 1 lies in both boxes, since A covers -2 to 2 and B covers 0 to 4.
    player->transform().setPosition({1, 0, 0});
    run(1.1);
    WrongDirectionUI* shared = overlay();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(world().findObjectsOfType<WrongDirectionUI>().size(), 1u);
    // Two zones are entered, but there is one "create" and one "wrong true": the second zone finds
    // the overlay there and sets a state it already has, which leaves no row.
    EXPECT_EQ(rows(), (Rows{"overlay create", "wrong true", "level 0.1"}));

    player->transform().setPosition({3.5f, 0, 0}); // out of A, still inside B
    run(0.1);
    // A's exit clears the shared state without knowing of B. B reports the player again while he
    // stays inside, so the warning is interrupted only briefly and the overlay is kept.
    EXPECT_EQ(rows(), (Rows{"wrong false", "wrong true"})) << "B's stay step sets it back";
    EXPECT_TRUE(shared->isPlayerWrong);
    EXPECT_EQ(overlay(), shared);
    player->transform().setPosition({5, 0, 0}); // out of both
    run(0.1);
    // No zone sets the state back this time, so the level falls below 0.1, which is traced as
    // level 0.
    EXPECT_EQ(rows(), (Rows{"wrong false", "level 0"}));
    EXPECT_FALSE(shared->isPlayerWrong);
}

TEST_F(RouteGuidanceTest, ALevelFailureDestroysTheOverlayAtOnceAndTheNextEntryMakesANewOne) {
    zone("Zone", {0, 0, 0});
    player->transform().setPosition({0, 0, 0});
    run(0.5);
    // A copy of the handle, kept to follow the first overlay after the static one has been
    // emptied.
    const engine::Ref<WrongDirectionUI> first = AlertOnWrongDirectionTrigger::currentWrongDirectionFadeUI;
    ASSERT_TRUE(first.isAlive());
    // Drops the rows of the first entry. No level row is among them, as half a second brings the
    // level to about 0.05.
    rows();

    EventsManager::OnLevelFailed.raise();
    EXPECT_EQ(overlay(), nullptr) << "gone for the zones at once";
    run(1.0);
    // The copied handle is tested directly here, after frames have run, while the check before
    // them asked whether the overlay was alive.
    EXPECT_FALSE(first);
    EXPECT_EQ(overlay(), nullptr) << "staying inside makes none";
    // The zone sees the player inside for a whole second and still creates nothing. An overlay is
    // made on entry, not while staying.
    EXPECT_EQ(rows(), (Rows{"overlay destroy"}));

    player->transform().setPosition(outside);
    // Frames have to run between the two moves, or the zone would see neither an exit nor a new
    // entry.
    run(0.1);
    player->transform().setPosition({0, 0, 0});
    run(0.1);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_NE(overlay()->id(), first.id());
    // There is no "wrong false" from the exit, because no overlay existed then to be told.
    EXPECT_EQ(rows(), (Rows{"overlay create", "wrong true"}));

    // An overlay going with its scene leaves the handle empty for the next one.
    world().unloadSceneEntities();
    EXPECT_FALSE(AlertOnWrongDirectionTrigger::currentWrongDirectionFadeUI);
}

TEST_F(RouteGuidanceTest, AStoppedFadeStartsAgainOnTheNextChangeAndTheSameStateChangesNothing) {
    zone("Zone", {0, 0, 0});
    player->transform().setPosition({0, 0, 0});
    run(1.0);
    WrongDirectionUI* ui = overlay();
    ASSERT_NE(ui, nullptr);
    rows();
    // The state is already true, so the call must neither leave a row nor restart the fade.
    ui->SetIsPlayerGoingWrong(true);
    EXPECT_EQ(rows(), Rows{});

    ui->stopFading = true;
    run(0.5);
    const float held = ui->fadeLevel();
    // The level stays near 0.1 although the player spent another half second inside.
    EXPECT_NEAR(held, 0.1f, 0.01f);
    player->transform().setPosition(outside);
    run(0.02);
    // Leaving the zone changes the state, and that change clears the stop flag and sets the fade
    // going again.
    EXPECT_FALSE(ui->stopFading);
    run(0.5);
    EXPECT_EQ(ui->fadeLevel(), 0);
    // Stopped and restarted within one frame: still one loop, the normal speed.
    player->transform().setPosition({0, 0, 0});
    run(0.02);
    // Stops the fade, then causes two state changes in quick succession, each of which may start
    // it again.
    ui->stopFading = true;
    player->transform().setPosition(outside);
    run(0.02);
    player->transform().setPosition({0, 0, 0});
    run(2.0);
    // Two seconds at 0.1 a second give 0.2. A second fade loop left running beside the first would
    // bring the level to about 0.4.
    EXPECT_NEAR(ui->fadeLevel(), 0.2f, 0.01f);
}

TEST_F(RouteGuidanceTest, AZoneWithoutAUsableTemplateSaysSoOnceAndShowsNothing) {
    struct Case {
        const char* prefab;
        const char* line;
    };
    const Case cases[] = {
        {"", "AlertOnWrongDirectionTrigger Zone: WrongDirectionFadeUIPrefab is not set; no warning is shown"},
        {"Prefabs/Blank",
         "AlertOnWrongDirectionTrigger Zone: WrongDirectionFadeUIPrefab \"Prefabs/Blank\" has no "
         "WrongDirectionUI; no warning is shown"},
    };
    for (const Case& c : cases) {
        // Errors are counted per case, so those of the previous case must go first.
        engine::Log::clear();
        AlertOnWrongDirectionTrigger& z = zone("Zone", {0, 0, 0}, c.prefab);
        // Two full entries and exits, so that the single error expected below shows that the zone
        // does not repeat itself.
        for (int entry = 0; entry < 2; ++entry) {
            player->transform().setPosition({0, 0, 0});
            run(0.1);
            player->transform().setPosition(outside);
            run(0.1);
        }
        EXPECT_EQ(overlay(), nullptr) << c.prefab;
        EXPECT_EQ(engine::Log::errorCount(), 1u) << c.prefab;
        EXPECT_TRUE(engine::Log::contains(c.line)) << c.prefab;
        EXPECT_EQ(world().find("Blank"), nullptr) << "a template without the overlay is not left behind";
        // Removes the zone before the next case puts another one of the same name in the same
        // place.
        world().destroyImmediate(z.entity());
    }
}

TEST_F(RouteGuidanceTest, ContentRefusesAnImpossibleFadeAndAMissingTemplate) {
    content.write("Scenes/Bad.json", R"({"scene": "Bad", "objects": [
        {"name": "Zone", "components": [{"type": "AlertOnWrongDirectionTrigger",
          "fields": {"WrongDirectionFadeUIPrefab": "Prefabs/Nowhere"}}]},
        {"name": "Overlay", "components": [{"type": "WrongDirectionUI", "fields": {"totalFadeTime": 0}}]}]})");
    const engine::Content::Result r = engine::Content::loadScene("Scenes/Bad.json");
    // Both faults are collected in one load, each with the JSON pointer of its field. A total fade
    // time of 0 is refused, and so is a prefab path for which no file exists.
    ASSERT_EQ(r.faults.size(), 2u);
    EXPECT_EQ(r.faults[0].pointer, "/objects/0/components/0/fields/WrongDirectionFadeUIPrefab");
    EXPECT_EQ(r.faults[1].pointer, "/objects/1/components/0/fields/totalFadeTime");
    // A scene with faults yields no entities at all, not even the parts that were valid.
    EXPECT_TRUE(r.roots.empty());
}

// Gives each test a camera at the origin and leaves the registry to the test, because whether it
// exists before the marker is what decides how the marker gets its indicator.
class DirectionalArrowTest : public testing::Test {
protected:
    void SetUp() override {
        registerUi();
        // The centre of this screen is 100 50, the position expected in the trace for a marker
        // straight ahead of the camera.
        engine::Screen::setSize(200, 100);
        eye = &world().createEntity("Eye");
        camera = &eye->addComponent<engine::Camera>();
    }
    static engine::World& world() { return engine::World::get(); }
    static void frame() { world().step(1.0f / 60.0f); }
    indicators::IndicatorRegistry& makeRegistry() {
        auto& r = world().createEntity("Indicators").addComponent<indicators::IndicatorRegistry>();
        r.playerCamera = camera;
        r.player = eye;
        return r;
    }
    // The position is set before the component is added, because adding it already asks the
    // registry for an indicator.
    DirectionalArrow& marker(const char* name) {
        engine::Entity& e = world().createEntity(name);
        e.transform().setPosition({0, 0, 10});
        return e.addComponent<DirectionalArrow>();
    }

    engine::Entity* eye = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(DirectionalArrowTest, EnablingMakesAWaypointIndicatorAndAReEnabledMarkerGetsAFreshOne) {
    indicators::IndicatorRegistry& registry = makeRegistry();
    DirectionalArrow& goal = marker("Goal");
    // No frame has run yet: the indicator comes from enabling the marker, not from its late step.
    ASSERT_TRUE(goal.Indicator.isAlive());
    EXPECT_EQ(goal.Indicator->type(), indicators::IndicatorType::Waypoint);
    EXPECT_EQ(goal.Indicator->target(), &goal.entity());
    frame();
    // isShown records that the late step itself obtained the indicator, so it stays false when
    // enabling did so.
    EXPECT_FALSE(goal.isShown) << "the late step found one already";
    EXPECT_TRUE(goal.Indicator->placement().onScreen);

    const engine::Ref<indicators::DirectionIndicator> first = goal.Indicator;
    goal.entity().setActive(false);
    // Disabling the marker both empties its handle and destroys the indicator, so a later enable
    // cannot pick up the old one.
    EXPECT_FALSE(goal.Indicator);
    EXPECT_FALSE(first.isAlive());
    goal.entity().setActive(true);
    ASSERT_TRUE(goal.Indicator.isAlive());
    EXPECT_NE(goal.Indicator.id(), first.id());
    frame();
    EXPECT_FALSE(first);
    EXPECT_EQ(registry.indicators().size(), 1u);
    // The second "create" carries 0.017 because no frame ran between the first one and the
    // re-enabling. The old indicator's "destroy" comes last, at 0.033: it counted as dead at once,
    // but its removal was carried out during the second frame, after the new one had been placed.
    EXPECT_EQ(
        engine::Trace::find("indicator"),
        (Rows{"0.000 indicator Goal create", "0.017 indicator Goal on 100 50", "0.017 indicator Goal create",
              "0.033 indicator Goal on 100 50", "0.033 indicator Goal destroy"}));
}

TEST_F(DirectionalArrowTest, ALateRegistryIsFoundByTheLateStepOnlyUntilItHasShownTheMarker) {
    DirectionalArrow& goal = marker("Goal");
    frame();
    // Without a registry neither enabling nor the late step yields an indicator, and isShown stays
    // false so that later frames try again.
    EXPECT_FALSE(goal.Indicator);
    EXPECT_FALSE(goal.isShown);
    indicators::IndicatorRegistry& registry = makeRegistry();
    frame();
    ASSERT_TRUE(goal.Indicator.isAlive());
    EXPECT_TRUE(goal.isShown);
    // Removes the indicator behind the marker's back, to see whether the late step replaces it.
    goal.Indicator->Destroy();
    frame();
    frame();
    EXPECT_FALSE(goal.Indicator) << "shown once: the late step asks no more";
    EXPECT_TRUE(registry.indicators().empty());
}

TEST_F(DirectionalArrowTest, ReassigningPointsTheRegistryAtTheNewPlayerAndCameraAndRefusesAMissingOne) {
    engine::Entity& host = world().createEntity("Switcher");
    auto& changer = host.addComponent<ChangeDirectonalArrowPlayer>();
    changer.Reassign_Player(nullptr); // no registry: nothing to do, nothing to say
    EXPECT_EQ(engine::Log::errorCount(), 0u);

    indicators::IndicatorRegistry& registry = makeRegistry();
    engine::Entity& other = world().createEntity("Other");
    engine::Camera& otherCamera = other.addComponent<engine::Camera>();
    engine::Entity& plain = world().createEntity("Plain");
    // Called by name with an entity argument, so the test also covers the registration of both
    // methods.
    ASSERT_TRUE(engine::Registry::call(changer, "Reassign_Player",
                                       engine::Argument(engine::Ref<engine::Entity>(other))));
    ASSERT_TRUE(engine::Registry::call(changer, "Reassign_camera",
                                       engine::Argument(engine::Ref<engine::Entity>(other))));
    EXPECT_EQ(registry.player.get(), &other);
    // The method is given an entity, and the registry ends up with the Camera component found on
    // it.
    EXPECT_EQ(registry.playerCamera.get(), &otherCamera);

    // Three calls that must be refused: no player, an entity without a Camera, and no camera
    // entity. Each logs one error and leaves the registry as it was.
    changer.Reassign_Player(nullptr);
    changer.Reassign_camera(&plain);
    changer.Reassign_camera(nullptr);
    EXPECT_EQ(registry.player.get(), &other);
    EXPECT_EQ(registry.playerCamera.get(), &otherCamera);
    EXPECT_EQ(engine::Log::errorCount(), 3u);
    EXPECT_TRUE(
        engine::Log::contains("ChangeDirectonalArrowPlayer Switcher: Reassign_Player got no player; the "
                              "indicators keep measuring from Other"));
    EXPECT_TRUE(
        engine::Log::contains("ChangeDirectonalArrowPlayer Switcher: Reassign_camera got Plain, which has no "
                              "Camera; the indicators keep the camera Other"));
    EXPECT_TRUE(
        engine::Log::contains("ChangeDirectonalArrowPlayer Switcher: Reassign_camera got no camera; the "
                              "indicators keep the camera Other"));
}

} // namespace
