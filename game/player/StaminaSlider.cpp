/*
 * Adds the bar to Stamina's static delegate on enable and removes it on disable, so a disabled bar
 * is not handed out.
 */
#include "game/player/StaminaSlider.h"

#include "engine/core/Registry.h"
#include "game/player/Stamina.h"

void StaminaSlider::onEnable() {
    Stamina::StaminaSliderDelegate.add(*this);
}

void StaminaSlider::onDisable() {
    Stamina::StaminaSliderDelegate.remove(*this);
}

void StaminaSlider::registerType() {
    engine::Registry::add<StaminaSlider>("StaminaSlider")
        .field("staminaFiller", &StaminaSlider::staminaFiller);
}
