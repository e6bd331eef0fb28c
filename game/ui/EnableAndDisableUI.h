#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

#include <string_view>

// Put on a panel that covers the gameplay UI (a full-screen map, a cut-scene): while its object is
// enabled the object named "GameUI" is hidden; when it is disabled that object shows again, and so does the
// object named "HUD" (the UI manager's HUD popup). Each name matches the first object created with it,
// active or not, so the persistent HUD popup wins over a scene's own "HUD" child.
//
// Trace (kind "ui"): "show <path> false" and "show <path> true" when it hides or shows an object.
class EnableAndDisableUI : public engine::Component {
public:
    static constexpr std::string_view GameUiName = "GameUI";
    static constexpr std::string_view HudName = "HUD";

    engine::Ref<engine::Entity> hidden; // the object it hid when enabled

    // "EnableAndDisableUI": no content fields.
    static void registerType();

protected:
    void onEnable() override;
    void onDisable() override;
};
