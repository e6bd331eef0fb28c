/*
 * Runs a four-digit keypad. onStart mends the list lengths, draws a new code and looks up the
 * display, speaker and light; EnterDigit stores digits one by one and compares them with doorCode
 * at the fourth. A match invokes OnDoorUnlocked and unlocks the doors, a mismatch invokes
 * OnWrongCodeEntered, and either way haveResult starts a timer that onUpdate runs down before it
 * restores the neutral light. numberOfDigitsEntered is both the next write index and the length
 * shown, so it must be 0 to 3 between calls.
 */
#include "game/puzzles/DemoSecuritySystem.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/flow/EventsManager.h"

#include <fmt/format.h>

namespace {
// The error text in onStart and the messages in the content check spell out the 4, so they have to
// change together with this.
constexpr int kCodeLength = 4;
}

void DemoSecuritySystem::RefreshCode() {
    // The number list and its text are built in one pass, so the code that is raised is the one
    // EnterDigit compares: 3, 0, 7, 1 becomes "3071".
    digitCode.clear();
    for (int& digit : doorCode) {
        digit = engine::Random::range(0, 9);
        digitCode += std::to_string(digit);
    }
    if (!EventsManager::DoorCodeGenerator.empty())
        EventsManager::DoorCodeGenerator.raise(digitCode);
}

void DemoSecuritySystem::onStart() {
    // Content checks refuse other lengths; a keypad built at run time is mended, not indexed past its end.
    for (auto [field, list] : {std::pair{"doorCode", &doorCode}, std::pair{"digits", &digits}})
        if (list->size() != kCodeLength) {
            engine::Log::error(fmt::format("DemoSecuritySystem {}: {} has {} entries, not 4; using 4",
                                           entity().path(), field, list->size()));
            // Cuts surplus entries and fills missing ones with 0.
            list->resize(kCodeLength, 0);
        }
    // EnterDigit writes at this index without a test of its own, so a bad starting value has to be
    // caught here.
    if (numberOfDigitsEntered < 0 || numberOfDigitsEntered >= kCodeLength)
        numberOfDigitsEntered = 0;
    // Must follow the resize, since it draws one digit per entry of doorCode. The digits set in
    // content are replaced, so only their number matters.
    RefreshCode();
    const std::string prefix = fmt::format("DemoSecuritySystem:: '{}", entity().name());
    if (engine::Transform* t = transform().find("DisplayCanvas/DisplayBackground/DisplayText"))
        displayText = t->entity().getComponent<engine::Text>();
    // A missing part costs one error line and the keypad goes on: showDisplay, setLight and play
    // do nothing without theirs.
    if (!displayText)
        engine::Log::error(prefix + "' has no 'DisplayText' child object. Display will not work.");
    securitySpeaker = entity().getComponent<engine::AudioSource>();
    if (!securitySpeaker)
        engine::Log::error(prefix + "'  has no AudioSource. Securty System will not make sounds.");
    if (engine::Transform* t = transform().find("StatusLight"))
        statusLight = t->entity().getComponent<engine::MeshRenderer>();
    if (!statusLight)
        engine::Log::error(prefix + "' has no StatusLight child or it is missing a MeshRenderer.");
    if (doorsToControl.empty())
        engine::Log::error(prefix +
                           "' has no doors assigned to control. This security system won't do anything.");
    refreshDisplay();
}

void DemoSecuritySystem::onUpdate() {
    if (!haveResult)
        return;
    // With a resultDuration of 0 the first update after a result already brings back the neutral
    // light.
    resultCounter -= engine::Time::deltaTime();
    if (resultCounter <= 0) {
        haveResult = false;
        resultCounter = resultDuration;
        setLight(statusLightNeutral);
    }
}

void DemoSecuritySystem::EnterDigit(int nextDigit) {
    // A refused value leaves the digits typed so far and their count as they were.
    if (nextDigit < 0 || nextDigit > 9) {
        engine::Log::error(fmt::format("DemoSecuritySystem {}: EnterDigit {} is not a digit 0 to 9; ignored",
                                       entity().path(), nextDigit));
        return;
    }
    digits[numberOfDigitsEntered] = nextDigit;
    ++numberOfDigitsEntered;
    // Comes before the count goes back to 0, so the fourth digit is shown as well and the full
    // entry stays up until the next digit or ClearCode.
    refreshDisplay();
    if (numberOfDigitsEntered < kCodeLength)
        return;
    // Reset before any handler runs, so one that calls EnterDigit writes at index 0 and not past
    // the end. The old digits need no clearing, as the next four overwrite them.
    numberOfDigitsEntered = 0;
    if (digits == doorCode) {
        // The task is reported for the first right code only; later right codes still unlock the
        // doors.
        if (isDoorUnlockATask) {
            if (!EventsManager::OnTaskCompleted.empty())
                EventsManager::OnTaskCompleted.raise();
            isDoorUnlockATask = false;
        }
        engine::Log::info("Door Unlocked");
        OnDoorUnlocked.invoke();
        setLight(statusLightOkay);
        play(correctCodeSound);
        haveResult = true;
        // Each result starts the full time again, even when the light of the previous one is still
        // showing.
        resultCounter = resultDuration;
        // A reference that yields no door is skipped, and the remaining doors are still unlocked.
        for (const engine::Ref<kit::Door>& door : doorsToControl)
            if (kit::Door* d = door.get())
                d->ExternalUnlock();
    } else {
        engine::Log::info("Wrong code Entered");
        OnWrongCodeEntered.invoke();
        setLight(statusLightError);
        play(incorrectCodeSound);
        haveResult = true;
        resultCounter = resultDuration;
    }
}

void DemoSecuritySystem::ClearCode() {
    // Setting the count to 0 is enough: the old values stay in digits but are neither shown nor
    // compared before being overwritten. The door code does not change.
    numberOfDigitsEntered = 0;
    showDisplay("");
}

void DemoSecuritySystem::RemoveSecurity() {
    // Passes this component and not its entity, so the keypad object itself stays.
    engine::World::get().destroy(*this);
}

void DemoSecuritySystem::refreshDisplay() {
    std::string text;
    // With digits {3, 0, 7, 1} and a count of 2 the text is "30"; the entries behind the count are
    // left from an earlier try.
    for (int i = 0; i < numberOfDigitsEntered; ++i)
        text += std::to_string(digits[i]);
    showDisplay(text);
}

void DemoSecuritySystem::showDisplay(const std::string& text) {
    engine::Text* label = displayText.get();
    // Without a label nothing is traced either, so a trace line means that the text was set.
    if (!label)
        return;
    label->setText(text);
    engine::Trace::record("keypad", fmt::format("{} display {}", entity().path(), text));
}

void DemoSecuritySystem::setLight(const engine::DataAsset<engine::Material>& material) {
    if (engine::MeshRenderer* light = statusLight.get())
        light->setMaterial(material);
}

void DemoSecuritySystem::play(const engine::AudioClipPtr& clip) {
    if (engine::AudioSource* speaker = securitySpeaker.get())
        speaker->playOneShot(clip);
}

void DemoSecuritySystem::registerType() {
    engine::Registry::add<DemoSecuritySystem>("DemoSecuritySystem")
        .field("doorsToControl", &DemoSecuritySystem::doorsToControl)
        .field("doorCode", &DemoSecuritySystem::doorCode)
        .field("correctCodeSound", &DemoSecuritySystem::correctCodeSound)
        .field("incorrectCodeSound", &DemoSecuritySystem::incorrectCodeSound)
        .field("statusLightNeutral", &DemoSecuritySystem::statusLightNeutral)
        .field("statusLightOkay", &DemoSecuritySystem::statusLightOkay)
        .field("statusLightError", &DemoSecuritySystem::statusLightError)
        .field("digits", &DemoSecuritySystem::digits)
        .field("resultDuration", &DemoSecuritySystem::resultDuration)
        .field("isDoorUnlockATask", &DemoSecuritySystem::isDoorUnlockATask)
        .field("OnDoorUnlocked", &DemoSecuritySystem::OnDoorUnlocked)
        .field("OnWrongCodeEntered", &DemoSecuritySystem::OnWrongCodeEntered)
        .operation("EnterDigit", &DemoSecuritySystem::EnterDigit)
        .operation("ClearCode", &DemoSecuritySystem::ClearCode)
        .operation("RemoveSecurity", &DemoSecuritySystem::RemoveSecurity)
        .check([](const DemoSecuritySystem& keypad, std::vector<engine::ContentCheck>& faults) {
            if (keypad.doorCode.size() != kCodeLength)
                faults.push_back({"doorCode", "a door code has exactly 4 entries"});
            if (keypad.digits.size() != kCodeLength)
                faults.push_back({"digits", "the typed digits have exactly 4 entries"});
            // The negated form refuses NaN too, with which the countdown in onUpdate would never
            // reach 0.
            if (!(keypad.resultDuration >= 0))
                faults.push_back({"resultDuration", "the result light shows for 0 or more seconds"});
        });
}
