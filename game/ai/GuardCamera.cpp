/*
 * Switches a camera on and off by event, for as long as the component is enabled. onCreate looks
 * up the camera, and onEnable and onDisable add and remove the event subscription as a pair.
 */
#include "game/ai/GuardCamera.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/render/CameraRenderTarget.h"
#include "game/flow/EventsManager.h"

void GuardCamera::onCreate() {
    guardCam = engine::Ref<engine::Camera>(entity().getComponent<engine::Camera>());
}

void GuardCamera::onEnable() {
    EventsManager::ShowGuardCamEvent.subscribe<&GuardCamera::ShowGuardCam>(*this);
    invoke("CallGuardCamTextureEvent", 0.1, [this] { CallGuardCamTextureEvent(); });
}

void GuardCamera::onDisable() {
    EventsManager::ShowGuardCamEvent.unsubscribe<&GuardCamera::ShowGuardCam>(*this);
    // Raised on each disable, whether or not this camera was showing.
    EventsManager::ResetCameraTextureUiEvent.raise(true);
}

void GuardCamera::ShowGuardCam(bool _state) {
    // On an object without a Camera the event has no effect.
    if (engine::Camera* c = guardCam.get())
        c->setEnabled(_state);
}

// The content pairs each camera's texture with the HUD picture; nothing is announced.
void GuardCamera::CallGuardCamTextureEvent() {}

void GuardCamera::registerType() {
    static const bool done = [] {
        engine::CameraRenderTarget::registerType();
        engine::Registry::add<GuardCamera>("GuardCamera")
            .operation("ShowGuardCam", &GuardCamera::ShowGuardCam);
        return true;
    }();
    (void)done;
}
