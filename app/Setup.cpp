/*
 * Wires the program together and brackets a run. registerEverything fills the engine's and the
 * game's registries once per process. startProgram calls it, then applies the options to the
 * content root, random source, network, clock and ads, and opens the stores; stopProgram empties
 * the world and closes them again. The options go into static engine state, so they hold for the
 * whole process and must be set before a scene is loaded.
 */
#include "app/Setup.h"

#include "app/ClockStep.h"
#include "app/MessageStep.h"
#include "app/PuzzleSteps.h"
#include "app/window/WindowSteps.h"
#include "engine/audio/AudioComponents.h"
#include "engine/content/Content.h"
#include "engine/content/Scenes.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/device/HttpClient.h"
#include "engine/device/Network.h"
#include "engine/device/WallClock.h"
#include "engine/navigation/NavSurface.h"
#include "engine/navigation/RegisterNavigation.h"
#include "engine/navigation/SceneNavigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RegisterRender.h"
#include "engine/scenario/InputSteps.h"
#include "engine/scenario/Scenario.h"
#include "engine/ui/UiComponents.h"
#include "game/ai/RegisterAi.h"
#include "game/audio/RegisterAudio.h"
#include "game/economy/RegisterEconomy.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoadNextScene.h"
#include "game/flow/RegisterFlow.h"
#include "game/flow/RegisterLevel.h"
#include "game/flow/RegisterTutorial.h"
#include "game/player/RegisterPlayer.h"
#include "game/puzzles/RegisterPuzzles.h"
#include "game/scripting/RegisterScripting.h"
#include "game/services/RegisterPlacements.h"
#include "game/services/RegisterServices.h"
#include "game/ui/RegisterUi.h"
#include "game/ui/RegisterWidgets.h"
#include "platform/ads/AdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/calendar/DailyCalendar.h"
#include "platform/indicators/IndicatorRegistry.h"
#include "platform/kit/RegisterKit.h"
#include "platform/outline/Outline.h"
#include "platform/touch/RegisterTouch.h"
#include "platform/tween/TweenComponents.h"

namespace app {

namespace {
// Navigation surfaces take their shape from the box colliders of their entity.
std::vector<engine::NavBox> colliderBoxes(const engine::Entity& entity) {
    // Boxes that are inactive or disabled are left out, and the shapes are taken in world space,
    // so the entity's own placement is already in them. An entity without a usable box gives an
    // empty list.
    std::vector<engine::NavBox> boxes;
    for (const engine::BoxCollider* box : entity.getComponents<engine::BoxCollider>())
        if (box->isActiveAndEnabled()) {
            engine::WorldShape shape = box->worldShape();
            boxes.push_back(engine::NavBox{shape.centre, shape.halfExtents, shape.rotation});
        }
    return boxes;
}
} // namespace

void registerEverything() {
    // The flag is set before the calls that follow, so a second call, even one made from inside a
    // registration, returns at once. There is no lock: the first call belongs on one thread.
    static bool done = false;
    if (done)
        return;
    done = true;
    engine::registerUiComponents();
    engine::registerAudioComponents();
    tween::registerTweenComponents();
    touch::registerTouch();
    calendar::registerCalendar();
    kit::registerKit();
    outline::Outline::registerType();
    indicators::IndicatorRegistry::registerType();
    engine::registerNavigation();
    engine::registerPhysics();
    engine::registerPhysics2D();
    engine::registerRender();
    // Navigation gets its boxes through this function pointer, as plain NavBox values.
    engine::NavSurface::setColliderReader(colliderBoxes);
    engine::Scenario::addContentChecker();
    engine::Scenes::addLoadStep(engine::SceneNavigation::sceneLoaded);
    registerServices();
    registerFlow();
    GameManager::registerType();
    LoadNextScene::registerType();
    registerAudio();
    registerUi();
    registerWidgets();
    registerAi();
    registerEconomy();
    registerScripting();
    registerLevel();
    addMessageStep();
    addPuzzleSteps();
    addClockStep();
    registerPlayer();
    registerPuzzles();
    registerTutorial();
    addWindowSteps();
    registerPlacements();
}

void startProgram(const Options& options) {
    // Callers such as runScenario may have registered already; the call then does nothing.
    registerEverything();
    // An empty folder leaves the root as it is.
    if (!options.contentDir.empty())
        engine::Content::setRoot(options.contentDir);
    engine::Random::seed(options.seed);
    if (options.offline)
        engine::Network::setOffline(true);
    // A windowed run follows the system clock, a headless one the start set below.
    engine::WallClock::useSystem(!options.headless);
    // The fallback is worked out even when the option can be read, because value_or takes its
    // argument ready made. DefaultStart must therefore be a date-time that parse accepts.
    engine::WallClock::setStart(engine::WallClock::parse(options.clock)
                                    .value_or(*engine::WallClock::parse(engine::WallClock::DefaultStart)));
    // Headless runs repeat exactly: answers arrive at a fixed point of the frame, not when the wire says.
    engine::HttpClient::setWaitForResults(options.headless);
    ads::AdNetwork::setOverride(options.ads);
    // The memory store wins over a data folder: dataDir is not even looked at then.
    if (options.memoryStore) {
        engine::Prefs::openInMemory();
        analytics::Analytics::openInMemory();
    } else {
        // Preferences and analytics share one folder. printAnalytics in main.cpp picks it by the
        // same rule, so a change here has to be made there too.
        const auto dataDir = options.dataDir.empty() ? engine::Prefs::defaultDataDir() : options.dataDir;
        engine::Prefs::openFile(dataDir);
        analytics::Analytics::openFile(dataDir);
    }
}

void stopProgram() {
    // The world's objects go while the stores they may write to are open, and before the statics that
    // track them are destroyed at exit.
    engine::World::get().clear();
    // Closed only after the world is empty, and in the reverse of the order in which startProgram
    // opened them.
    analytics::Analytics::close();
    engine::Prefs::close();
}

} // namespace app
