#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <string>

// Shows the keypad's code where the player can find it (a note, a screen). Listens to the hub's
// DoorCodeGenerator while enabled, so it must be enabled before the keypad starts.
class DoorCodeText : public engine::Component {
public:
    engine::Ref<engine::Text> codeText;

    void SetDoorCodeText(std::string _codeText);
    // Copies another label's text into codeText; nothing when either is missing.
    void UpdateUIText(engine::Entity* _currentText);

    // "DoorCodeText": codeText; UpdateUIText (object carrying a Text).
    static void registerType();

protected:
    void onEnable() override;
    void onDisable() override;
};
