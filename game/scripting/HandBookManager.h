#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
class Button;
} // namespace engine

// The in-level notebook: one page object per mission level (`levels`, indexed by
// Constant::CurrentSelectedLevel), whose direct children are that level's notes; exactly one note, the
// current one, shows. The component sits on the panel itself: activating its object opens the handbook,
// deactivating it closes it. The notes are gathered once, when the component is created (its object's
// first activation), for the level selected then.
//
// Opening the panel plays `Open` and shows `levelNotes[currentNote]`, hiding every other note; opening a
// panel that is already active changes nothing, so a note advanced meanwhile shows from the next opening.
// A `currentNote` past the last note keeps the last note shown. A level without a page gives one error
// line at creation and a handbook without notes.
//
// Trace (kind "handbook"): "open <section> note <n>" each time the panel opens, "close <section> note <n>"
// each time it closes; <section> is the NotebookBtns member of the section last asked for (`Notes` before
// any), <n> the zero-based index of the note shown. Kind "ui": "interactable <path> <bool>" when a section
// button's interactable flag changes.
//
// The first handbook created while none is alive is `instance`. Every operation is safe from inside any
// hook, event handler or button click; main thread only.
class HandBookManager : public engine::Component {
public:
    // Which handbook section a trigger or button opens. Content writes the member's name.
    enum class NotebookBtns : int { None = 0, Notes = 1, Clue = 2, Map = 3 };

    static engine::Ref<HandBookManager> instance;

    std::vector<engine::Ref<engine::Entity>> levels; // page per mission level
    std::vector<engine::Ref<engine::Entity>> levelNotes;
    engine::Ref<engine::Entity> currentNoteObj; // the current level's page
    int currentNote = 0;                        // zero-based; only grows during a level [Limit: >= 0]
    engine::Ref<engine::Button> mapButton;
    engine::Ref<engine::Button> notesBtn;
    engine::Ref<engine::Button> cluesBtn;
    bool enableNotesBtn = true;
    bool enableMapBtn = true;
    bool enableCluesBtn = true;
    engine::Ref<engine::AudioSource> thisSource; // default: the audio source on this object
    engine::AudioClipPtr Open;
    engine::AudioClipPtr Close;
    engine::AudioClipPtr PageTurn;

    // Raises EventsManager::ShowGameObject(false), then activates the panel.
    void OpenNoteBook();
    // Each: ShowGameObject(false), the section button's bound click actions (as if pressed), then the
    // panel. A section without a button opens the panel all the same.
    void CallOnNotesBtnPressed();
    void CallOnClueBtnPressed();
    void CallOnMapBtnPressed();
    // Plays `Close` on a new object of its own, removed once the clip has played, and deactivates the
    // panel. The HUD stays hidden until something shows it.
    void CloseNotes();
    void CallShowHideObjectsEvent(bool _state);
    // currentNote + 1: the next opening shows the next note.
    void UpdatedNote();
    void SetMapBtnInteractable(bool _state);
    void SetNoteBtnInteractable(bool _state);
    void SetCluesBtnInteractable(bool _state);
    void PageTurnAudio();

    // The notes the handbook holds, or will hold once created: what a trigger checks its index against.
    int noteCount() const;

    // "HandBookManager": the fields above (but the built ones) as content fields; every operation above
    // as one content may bind.
    static void registerType();

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    void openSection(NotebookBtns section, const engine::Ref<engine::Button>& button);
    // The page of the selected level, or nullptr (with `why` set) when there is none.
    engine::Entity* selectedPage(std::string* why) const;
    int shownNote() const; // currentNote kept within the notes
    void record(std::string_view what) const;

    NotebookBtns section_ = NotebookBtns::Notes;
};
