#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/indicators/DirectionIndicator.h"

// A goal marker: while enabled it has a Waypoint indicator of the scene's indicator registry pointing at
// it. Enabling asks the registry for one, and so does each late frame until one late frame has made it
// (isShown); both only when a registry exists and the marker has no live indicator. Disabling destroys the
// indicator, so enabling again makes a fresh one.
class DirectionalArrow : public engine::Component {
public:
    DirectionalArrow();

    engine::Ref<indicators::DirectionIndicator> Indicator;
    bool isShown = false;

    // "DirectionalArrow": no fields.
    static void registerType();

protected:
    void onEnable() override;
    void onLateUpdate() override;
    void onDisable() override;

private:
    bool createIndicator();
};
