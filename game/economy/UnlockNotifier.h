#pragma once

#include "engine/core/Component.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <string>

// Unlocks content by play time: counts seconds of scaled game time (a paused game does not count), and
// once startTime reaches notifyAfterSeconds shows notificationMessage (Close only) and stores int 1 under
// UnlockId (and under "miniLevelModeUnlocked" when unlockMiniLevelMode is set). The first test is at once,
// so a time of 0 fires at the start; startTime is never reset, so a second ActivateNotifications fires at
// once. Starts by itself when UnlockId is not empty and its key is absent or 0. Safe from any hook.
class UnlockNotifier : public engine::Component {
public:
    std::string UnlockId;
    std::string notificationMessage;
    std::int32_t notifyAfterSeconds = 0; // [Units: s]
    std::int32_t startTime = 0;          // [Units: s] counted so far
    bool unlockMiniLevelMode = false;

    // Starts the timer whatever the key holds (a timer already counting goes on alone).
    void ActivateNotifications();
    // Stores the unlock's keys.
    void Unlocked();

    // "UnlockNotifier": the fields above as content fields; ActivateNotifications as an operation.
    static void registerType();

protected:
    void onStart() override;
    void onDisable() override; // the timer ends with its object; ActivateNotifications starts it again

private:
    engine::Task timer();

    bool counting_ = false; // one timer at a time: a second would count each second twice
};
