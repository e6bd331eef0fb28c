#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

// The loading screen's bar: empty each time the screen is enabled, then filled over five seconds of
// scaled game time, the fixed wait of every scene load. Trace: "ui loading full" when it fills.
class LoadingMenu : public engine::Component {
public:
    LoadingMenu();

    engine::Ref<engine::Image> loadingBar; // its fill amount shows the progress [Limit: 0..1]

    // "LoadingMenu": loadingBar as a field.
    static void registerType();

protected:
    void onEnable() override;
    void onUpdate() override;

private:
    void show();

    double fill_ = 0; // kept in double: 300 frames of 1/60 s must add up to a full bar
};
