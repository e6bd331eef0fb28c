#pragma once

#include "engine/core/Component.h"

// The first-launch user agreement, on the start-up scene's overlay canvas above everything else. When it
// starts, a stored "UserAgreement" (of any type) means it was accepted before: its object is destroyed and it
// is never shown. Otherwise it stays until the player accepts; the accept button's other bindings hide it.
//
// Trace (kind "ui"): "consent on" when it starts on screen, "consent off" when it leaves the screen.
class ConcentForm : public engine::Component {
public:
    // Runs when the form starts.
    void LoadData();
    // Records acceptance: 1 under "UserAgreement", then a flush, so the form is asked once even across a
    // crash. Safe from inside a button callback.
    void SaveData();
    // Opens the ads configuration's PrivacyPolicy address in the system browser.
    void GoToPrivacyPolicy();

    // "ConcentForm", no fields; content may bind the three operations.
    static void registerType();

protected:
    void onStart() override;
    void onDisable() override;

private:
    bool shown_ = false;
};
