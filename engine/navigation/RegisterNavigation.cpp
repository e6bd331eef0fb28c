/*
 * Registers the navigation component types once per process; a static flag turns each later call
 * into a no-op.
 */
#include "engine/navigation/RegisterNavigation.h"

#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavSceneSettings.h"
#include "engine/navigation/NavSurface.h"

namespace engine {

void registerNavigation() {
    static bool done = false;
    if (done)
        return;
    done = true;
    NavSurface::registerType();
    NavSceneSettings::registerType();
    NavAgent::registerType();
}

} // namespace engine
