/*
 * Counts one note and opens one handbook section when the player walks in, then removes itself.
 * onCreate finds the handbook once, and onTrigger uses that reference behind a one-shot flag. The
 * index must rise before the section opens, because the handbook picks its note while the panel
 * activates.
 */
#include "game/scripting/HandbookTrigger.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/flow/Tags.h"

#include <fmt/format.h>

void HandbookTrigger::onCreate() {
    // The `true` matters because the panel of a closed handbook is inactive.
    HandBookManagerScript =
        engine::Ref<HandBookManager>(engine::World::get().findObjectOfType<HandBookManager>(true));
}

void HandbookTrigger::onTrigger(engine::TriggerPhase phase, engine::Component& other) {
    if (phase != engine::TriggerPhase::Enter || fired_ || !other.entity().compareTag(Tags::Player))
        return;
    // Set before the handbook and the bound events run, so an entry raised from inside them is
    // ignored.
    fired_ = true;
    if (HandBookManager* handbook = HandBookManagerScript.get()) {
        ++handbook->currentNote;
        // Indices start at 0: with 3 notes, 2 is the last good one and 3 is logged.
        if (handbook->currentNote >= handbook->noteCount())
            engine::Log::error(
                fmt::format("HandbookTrigger on {}: note index {} is past the last note of the "
                            "handbook ({} notes); the last note stays shown",
                            entity().path(), handbook->currentNote, handbook->noteCount()));
        switch (pressedBtnType) {
        case HandBookManager::NotebookBtns::Notes:
            handbook->CallOnNotesBtnPressed();
            break;
        case HandBookManager::NotebookBtns::Clue:
            handbook->CallOnClueBtnPressed();
            break;
        case HandBookManager::NotebookBtns::Map:
            handbook->CallOnMapBtnPressed();
            break;
        // The note has been counted all the same and shows at the next opening.
        case HandBookManager::NotebookBtns::None:
            break;
        }
    } else {
        engine::Log::error(fmt::format(
            "HandbookTrigger on {}: no HandBookManager in the scene; no note is counted", entity().path()));
    }
    OnTriggerEntered.invoke();
    engine::World::get().destroy(entity());
}

void HandbookTrigger::registerType() {
    engine::Registry::add<HandbookTrigger>("HandbookTrigger")
        .field("pressedBtnType", &HandbookTrigger::pressedBtnType)
        .field("OnTriggerEntered", &HandbookTrigger::OnTriggerEntered);
}
