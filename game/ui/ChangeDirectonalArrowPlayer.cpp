/*
 * Repoints the scene's indicator registry at a new player or camera. Both operations first look up
 * the registry and leave quietly without one, then validate the object they were given, and write
 * to the registry only when it is usable. A bad argument therefore costs a log line but never
 * clears a working reference.
 */
#include "game/ui/ChangeDirectonalArrowPlayer.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "platform/indicators/IndicatorRegistry.h"

#include <fmt/format.h>
#include <string>

namespace {
// Lets the error line be built even when the registry holds no player.
std::string objectName(const engine::Entity* e) {
    return e ? e->path() : "none";
}
} // namespace

void ChangeDirectonalArrowPlayer::Reassign_Player(engine::Entity* plr) {
    indicators::IndicatorRegistry* registry = indicators::IndicatorRegistry::instance();
    if (!registry)
        return;
    if (!plr) {
        engine::Log::error(fmt::format("ChangeDirectonalArrowPlayer {}: Reassign_Player got no player; the "
                                       "indicators keep measuring from {}",
                                       entity().path(), objectName(registry->player.get())));
        return;
    }
    registry->player = plr;
}

void ChangeDirectonalArrowPlayer::Reassign_camera(engine::Entity* cam) {
    indicators::IndicatorRegistry* registry = indicators::IndicatorRegistry::instance();
    if (!registry)
        return;
    // A missing object and an object without a Camera both end up null here; the log line below
    // tells the two cases apart.
    engine::Camera* camera = cam ? cam->getComponent<engine::Camera>() : nullptr;
    if (!camera) {
        // Read only for the message, so the log names the camera that stays in use.
        const engine::Camera* kept = registry->playerCamera.get();
        engine::Log::error(
            fmt::format("ChangeDirectonalArrowPlayer {}: Reassign_camera got {}; the indicators "
                        "keep the camera {}",
                        entity().path(), cam ? cam->path() + ", which has no Camera" : "no camera",
                        kept ? kept->entity().path() : "none"));
        return;
    }
    registry->playerCamera = camera;
}

void ChangeDirectonalArrowPlayer::registerType() {
    engine::Registry::add<ChangeDirectonalArrowPlayer>("ChangeDirectonalArrowPlayer")
        .operation("Reassign_Player", &ChangeDirectonalArrowPlayer::Reassign_Player)
        .operation("Reassign_camera", &ChangeDirectonalArrowPlayer::Reassign_camera);
}
