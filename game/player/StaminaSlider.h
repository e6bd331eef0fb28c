#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

// The HUD's stamina bar: hands its filled image to the player's Stamina through
// Stamina::StaminaSliderDelegate while it is enabled. A Stamina that already took the image keeps it.
class StaminaSlider : public engine::Component {
public:
    engine::Ref<engine::Image> staminaFiller; // the bar's filled image; set in content

    engine::Image* SetStaminaSlider() const { return staminaFiller.get(); }

    // "StaminaSlider": staminaFiller.
    static void registerType();

protected:
    void onEnable() override;
    void onDisable() override;
};
