#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

// One daily-reward button that can be claimed once, for good. Keys: "DailyReward<name of Object>" (int 1
// once claimed) and "RewardTime<name of Object>" (the hour of the claim, 0..23, as text). When it starts it
// logs the wall clock's date and time and activates Object unless the reward was claimed (a claimed one
// stays as authored: author Object inactive). GetDailyReward claims: hides Object, writes both keys and
// flushes the store, so a claim survives a crash. Without an Object it does nothing.
class DailyCheck : public engine::Component {
public:
    engine::Ref<engine::Entity> Object;

    void GetDailyReward();
    bool claimed() const;

    // "DailyCheck": Object as a content field; GetDailyReward as an operation.
    static void registerType();

protected:
    void onStart() override;
};
