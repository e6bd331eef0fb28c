#include "app/Setup.h"

#include "engine/content/Content.h"
#include "engine/content/Scenes.h"
#include "engine/core/Random.h"
#include "engine/navigation/RegisterNavigation.h"
#include "engine/navigation/SceneNavigation.h"
#include "engine/prefs/Prefs.h"

namespace app {

void registerEverything() {
    static bool done = false;
    if (done)
        return;
    done = true;
    engine::registerNavigation();
    engine::Scenes::addLoadStep(engine::SceneNavigation::sceneLoaded);
}

void startProgram(const Options& options) {
    registerEverything();
    if (!options.contentDir.empty())
        engine::Content::setRoot(options.contentDir);
    engine::Random::seed(options.seed);
    if (options.memoryStore)
        engine::Prefs::openInMemory();
    else
        engine::Prefs::openFile(options.dataDir.empty() ? engine::Prefs::defaultDataDir() : options.dataDir);
}

void stopProgram() {
    engine::Prefs::close();
}

} // namespace app
