#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "platform/tween/RotationTween.h"

#include <vector>

// The reward wheel's spin. When created it labels the segments: WheelValues[i] shows the coins of the
// economy asset's WheelRewards[i] (lists of different lengths: one error line, the common part labelled).
// SpinNow draws a whole number of degrees from 700 to 2999 from the seeded random source, keeps it in
// RandomZ and plays the wheel's rotation tween to (0, 0, RandomZ); its completion event is content.
class Spinner : public engine::Component {
public:
    float RandomZ = 0;                      // [Units: degrees] the last target angle
    engine::Ref<tween::RotationTween> Item; // the wheel's rotation tween
    std::vector<engine::Ref<engine::Text>> WheelValues;

    void SpinNow();

    // "Spinner": the fields above as content fields; SpinNow as an operation.
    static void registerType();

protected:
    void onCreate() override;
};
