/*
 * Runs a coroutine that counts seconds up to a limit, then shows a message and writes the
 * preference keys. onStart launches it only while the stored key reads 0, and the shared counting_
 * flag keeps a second coroutine from starting. The flag drops when the count finishes or the
 * component is disabled.
 */
#include "game/economy/UnlockNotifier.h"

#include "engine/core/Registry.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/MessageBoxType.h"
#include "game/ui/UIManager.h"

void UnlockNotifier::onStart() {
    if (!UnlockId.empty() && engine::Prefs::getInt(UnlockId, 0) == 0)
        ActivateNotifications();
}

void UnlockNotifier::onDisable() {
    counting_ = false;
}

void UnlockNotifier::ActivateNotifications() {
    if (counting_)
        return;
    counting_ = true;
    startSequence(timer());
}

engine::Task UnlockNotifier::timer() {
    // With startTime 1 and notifyAfterSeconds 3 this waits twice. An interrupted count keeps its
    // startTime, so a later start resumes from there.
    while (startTime < notifyAfterSeconds) {
        co_await engine::wait(1.0);
        ++startTime;
    }
    counting_ = false;
    if (UIManager* ui = UIManager::instance.get())
        ui->DisplayMessageBox(MessageBoxType::Message, notificationMessage, false, false, true, {}, {}, {});
    // Runs even without a UIManager, so the unlock does not depend on the message being shown.
    Unlocked();
}

void UnlockNotifier::Unlocked() {
    engine::Prefs::setInt(UnlockId, 1);
    if (unlockMiniLevelMode)
        engine::Prefs::setInt("miniLevelModeUnlocked", 1);
}

void UnlockNotifier::registerType() {
    engine::Registry::add<UnlockNotifier>("UnlockNotifier")
        .field("UnlockId", &UnlockNotifier::UnlockId)
        .field("notificationMessage", &UnlockNotifier::notificationMessage)
        .field("notifyAfterSeconds", &UnlockNotifier::notifyAfterSeconds)
        .field("startTime", &UnlockNotifier::startTime)
        .field("unlockMiniLevelMode", &UnlockNotifier::unlockMiniLevelMode)
        .operation("ActivateNotifications", &UnlockNotifier::ActivateNotifications);
}
