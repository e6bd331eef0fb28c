#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

// Shows one decoy of `dummyBottleObjs`, drawn anew each time it is enabled, and hides the others. An
// empty list does nothing.
class DummyRandomBottleEnabler : public engine::Component {
public:
    std::vector<engine::Ref<engine::Entity>> dummyBottleObjs;

    // "DummyRandomBottleEnabler": dummyBottleObjs.
    static void registerType();

protected:
    void onEnable() override;
};
