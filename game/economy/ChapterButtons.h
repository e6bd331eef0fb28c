#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

#include <vector>

// On a menu with chapter buttons (each bound to EconomySystemManager.UnlocChapter with itself): when the
// menu is enabled, every button whose chapter was bought ("UnlocChapter/<button name>" holds 1) is hidden.
class ChapterButtons : public engine::Component {
public:
    std::vector<engine::Ref<engine::Entity>> Buttons;

    // "ChapterButtons": Buttons as a content field.
    static void registerType();

protected:
    void onEnable() override;
};
