#include "game/flow/RegisterTutorial.h"

#include "engine/core/Entity.h"
#include "game/flow/TutorialManager.h"
#include "platform/kit/InteractionManager.h"
#include "platform/kit/Pickup.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchPad.h"

using Vex::TutorialManager;

void registerTutorial() {
    // Registrations and hooks survive resets, and a type name may be registered only once.
    static const bool done = [] {
        TutorialManager::registerType();
        // Each control runs its own row of the step table while it is used.
        touch::TouchJoystick::addUseHook(
            [](touch::TouchJoystick&) { TutorialManager::AdvanceStep(0, 1, true); });
        touch::TouchPad::addUseHook([](touch::TouchPad&) { TutorialManager::AdvanceStep(1, 2, true); });
        touch::TouchButton::addUseHook([](touch::TouchButton& button) {
            if (button.entity().name() == "Run")
                TutorialManager::AdvanceStep(2, 3, false);
        });
        kit::InteractionManager::addHintHook([](kit::InteractionManager&, kit::Interactable& aimed) {
            if (dynamic_cast<kit::InventoryItem*>(&aimed))
                TutorialManager::AdvanceStep(3, 3, true);
        });
        return true;
    }();
    (void)done;
}
