#pragma once

#include "engine/core/Component.h"

// Makes its object survive scene loads when it starts; nothing else.
class GameQualitySetting : public engine::Component {
public:
    // "GameQualitySetting"; no fields, no operations.
    static void registerType();

protected:
    void onStart() override;
};
