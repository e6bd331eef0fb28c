#pragma once

#include "engine/core/Component.h"

#include <string>

namespace touch {

// Receives the hub's DisableButton(key, state) while enabled: every touch button whose object is named by
// the key becomes non-interactable while the state is true (a held press lets go) and interactable again
// at false. A key that names no button does nothing.
class TouchButtonSwitch : public engine::Component {
public:
    static void registerType();

    void DisableButton(std::string key, bool state);

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace touch
