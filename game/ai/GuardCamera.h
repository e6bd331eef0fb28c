#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

// A security camera: while enabled it follows EventsManager::ShowGuardCamEvent, enabling its Camera (which
// then renders) on true and disabling it on false. Disabling the component raises
// ResetCameraTextureUiEvent(true), blackening the HUD's shared picture.
class GuardCamera : public engine::Component {
public:
    static void registerType();

    void ShowGuardCam(bool _state);
    void CallGuardCamTextureEvent();

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    engine::Ref<engine::Camera> guardCam;
};
