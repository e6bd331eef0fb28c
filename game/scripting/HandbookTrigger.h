#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "game/scripting/HandBookManager.h"

// A trigger volume that advances the handbook once. When an object tagged "Player" enters: the handbook's
// currentNote + 1; the section of `pressedBtnType` opens (`None` opens nothing); `OnTriggerEntered` runs;
// then the trigger's own object is destroyed (at the end of the frame, so a second entry in the same frame
// changes nothing). Any other collider is ignored and the trigger stays.
//
// A note index past the handbook's last note gives one error line naming this trigger and the index; the
// handbook then keeps its last note shown. Without a handbook in the scene the note is not counted (one
// error line) and the rest still runs.
//
// Needs a trigger collider on its object; main thread only.
class HandbookTrigger : public engine::Component {
public:
    HandBookManager::NotebookBtns pressedBtnType = HandBookManager::NotebookBtns::None;
    engine::EventList OnTriggerEntered;
    // The first handbook of the scene, inactive ones included, found when the trigger is created.
    engine::Ref<HandBookManager> HandBookManagerScript;

    // "HandbookTrigger": pressedBtnType and OnTriggerEntered as content fields.
    static void registerType();

protected:
    void onCreate() override;
    void onTrigger(engine::TriggerPhase phase, engine::Component& other) override;

private:
    bool fired_ = false;
};
