#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/RawImage.h"

namespace engine {
class Entity;
class Texture;
} // namespace engine

// The HUD side of the security cameras: shows or hides `GuardCamUIParent` on ShowGuardCamEvent, tints
// `GuardCamTexture` opaque black (blank) or white (picture) on ResetCameraTextureUiEvent, and on
// SetGuardCamTextureEvent shows black for one second, then the texture. Each call of the texture sequence
// runs alongside the others; the last to finish sets the texture. Traced as "ui show <path> <bool>", "ui
// color <path> r g b a" and "ui texture <path> <name>" when they change. [Units: seconds of game time]
class GuardCameraUI : public engine::Component {
public:
    static void registerType();

    void ShowGuardCamUI(bool _state);
    void ResetCameraTexture(bool _state);
    void SetCameraTexture(engine::Texture* _currentTexture);

    engine::Ref<engine::RawImage> GuardCamTexture;
    engine::Ref<engine::Entity> GuardCamUIParent;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Task textureSequence(std::shared_ptr<engine::Texture> texture);
    void tint(bool black);
};
