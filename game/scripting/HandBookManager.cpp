/*
 * Runs the notebook panel. onCreate picks the page of the selected level and gathers its notes;
 * after that, activating or deactivating the panel's object drives onEnable and onDisable, which
 * handle note selection and trace. The open operations therefore only raise the HUD event, run a
 * button's bound actions and activate the object. currentNote may run past the end, and shownNote
 * brings it back into range wherever a note is picked. Constant::CurrentSelectedLevel must be set
 * before the first activation, as the notes are not gathered again.
 */
#include "game/scripting/HandBookManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/flow/Constant.h"
#include "game/flow/EventsManager.h"
#include "game/flow/Singleton.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

engine::Ref<HandBookManager> HandBookManager::instance;

namespace {
// Initialising this constant is what hands `instance` to Singleton::clearOnReset; the bool itself
// carries no information that is used later.
const bool handBookManagerRegistered = Singleton::clearOnReset(HandBookManager::instance);

// Indexed by the numeric value of NotebookBtns and also used as its registered names, so the order
// must match the enumerators: 2 is "Clue".
constexpr std::array<std::string_view, 4> SectionNames{"None", "Notes", "Clue", "Map"};

// Removes the object of a sound that must outlive whatever started it, once the sound has played.
class SoundEmitterRemoval : public engine::Component {
public:
    SoundEmitterRemoval() { wantHooks(engine::HookUpdate); }

protected:
    void onUpdate() override {
        const engine::AudioSource* source = entity().getComponent<engine::AudioSource>();
        // An emitter without a source counts as finished, so it cannot linger in the world.
        if (!source || !source->isPlaying())
            engine::World::get().destroy(entity());
    }
};

// Accepts null as nothing to show. A state that is already set is dropped here, which is why
// opening an open panel has no effect.
void setShown(engine::Entity* e, bool shown) {
    if (e && e->activeSelf() != shown)
        e->setActive(shown);
}

void setInteractable(const engine::Ref<engine::Button>& button, bool state) {
    engine::Button* b = button.get();
    // Returning on an unchanged state keeps the trace to real changes.
    if (!b || b->interactable() == state)
        return;
    b->setInteractable(state);
    engine::Trace::record("ui", fmt::format("interactable {} {}", b->entity().path(), state));
}
} // namespace

void HandBookManager::onCreate() {
    (void)handBookManagerRegistered;
    // A handbook that is already alive keeps the role; a later one is set up as usual but is not
    // reachable through `instance`.
    if (!instance.isAlive())
        instance = engine::Ref<HandBookManager>(*this);
    if (!thisSource)
        thisSource = engine::Ref<engine::AudioSource>(entity().getComponent<engine::AudioSource>());
    std::string why;
    if (engine::Entity* page = selectedPage(&why)) {
        currentNoteObj = engine::Ref<engine::Entity>(*page);
        // The order of the children is the note index: the first child is note 0.
        for (engine::Transform* child : page->transform().children())
            levelNotes.emplace_back(child->entity());
        setShown(page, true);
        if (!levelNotes.empty())
            setShown(levelNotes[static_cast<std::size_t>(shownNote())].get(), true);
    } else {
        engine::Log::error(
            fmt::format("HandBookManager on {}: {}; the handbook has no notes", entity().path(), why));
    }
    const auto showButton = [](const engine::Ref<engine::Button>& button, bool shown) {
        if (engine::Button* b = button.get())
            setShown(&b->entity(), shown);
    };
    showButton(notesBtn, enableNotesBtn);
    showButton(cluesBtn, enableCluesBtn);
    showButton(mapButton, enableMapBtn);
}

// `why` must point to a string, as it is written without a null test; it is left untouched when a
// page is returned.
engine::Entity* HandBookManager::selectedPage(std::string* why) const {
    const int level = Constant::CurrentSelectedLevel;
    // The sign is tested before the cast, because a negative level would become a huge index. With
    // 4 pages, levels 0 to 3 pass.
    if (level < 0 || static_cast<std::size_t>(level) >= levels.size()) {
        *why = fmt::format("no page for level index {} (levels holds {})", level, levels.size());
        return nullptr;
    }
    engine::Entity* page = levels[static_cast<std::size_t>(level)].get();
    if (!page)
        *why = fmt::format("the page for level index {} is not set", level);
    return page;
}

int HandBookManager::noteCount() const {
    // Before creation levelNotes is still empty, so the count comes from the page's direct
    // children, the same set onCreate will gather. This lets a trigger check its index against a
    // handbook that has never been opened.
    if (created())
        return static_cast<int>(levelNotes.size());
    std::string why;
    const engine::Entity* page = selectedPage(&why);
    return page ? static_cast<int>(page->transform().children().size()) : 0;
}

int HandBookManager::shownNote() const {
    // Call only when there are notes: with an empty list `last` is -1, and a currentNote of 0
    // would give -1. With 3 notes, currentNote 5 gives 2 and a negative one gives 0.
    const int last = static_cast<int>(levelNotes.size()) - 1;
    return currentNote < 0 ? 0 : std::min(currentNote, last);
}

// Without notes there is no shown index, so the raw currentNote is written instead.
void HandBookManager::record(std::string_view what) const {
    engine::Trace::record("handbook",
                          fmt::format("{} {} note {}", what, SectionNames[static_cast<std::size_t>(section_)],
                                      levelNotes.empty() ? currentNote : shownNote()));
}

void HandBookManager::onEnable() {
    if (engine::AudioSource* source = thisSource.get())
        source->playOneShot(Open);
    const int shown = levelNotes.empty() ? -1 : shownNote();
    // Visits every note, not just the previous one, since currentNote may have advanced by more
    // than one while the panel was closed.
    for (std::size_t i = 0; i < levelNotes.size(); ++i)
        setShown(levelNotes[i].get(), static_cast<int>(i) == shown);
    record("open");
}

void HandBookManager::onDisable() {
    record("close");
}

void HandBookManager::OpenNoteBook() {
    EventsManager::ShowGameObject.raise(false);
    setShown(&entity(), true);
}

void HandBookManager::openSection(NotebookBtns section, const engine::Ref<engine::Button>& button) {
    // Stored before the panel is activated, because the "open" trace line written by onEnable
    // names this section.
    section_ = section;
    EventsManager::ShowGameObject.raise(false);
    // Invokes the bound actions directly, without testing the button's interactable flag here.
    if (engine::Button* b = button.get())
        b->onClick().invoke();
    setShown(&entity(), true);
}

void HandBookManager::CallOnNotesBtnPressed() {
    openSection(NotebookBtns::Notes, notesBtn);
}

void HandBookManager::CallOnClueBtnPressed() {
    openSection(NotebookBtns::Clue, cluesBtn);
}

void HandBookManager::CallOnMapBtnPressed() {
    openSection(NotebookBtns::Map, mapButton);
}

void HandBookManager::CloseNotes() {
    // By default thisSource sits on this panel, which is deactivated below, so the closing sound
    // gets an object that stays active.
    if (Close) {
        engine::Entity& emitter = engine::World::get().createEntity("CloseNotesSound");
        emitter.transform().setPosition(transform().position());
        auto& source = emitter.addComponent<engine::AudioSource>();
        source.setClip(Close);
        // Must start before the removal component is added, as that component destroys the object
        // once it finds the source not playing.
        source.play();
        emitter.addComponent<SoundEmitterRemoval>();
    }
    setShown(&entity(), false);
}

void HandBookManager::CallShowHideObjectsEvent(bool _state) {
    EventsManager::ShowGameObject.raise(_state);
}

void HandBookManager::UpdatedNote() {
    // No upper limit is applied, so the counter can pass the last index.
    ++currentNote;
}

void HandBookManager::SetMapBtnInteractable(bool _state) {
    setInteractable(mapButton, _state);
}

void HandBookManager::SetNoteBtnInteractable(bool _state) {
    setInteractable(notesBtn, _state);
}

void HandBookManager::SetCluesBtnInteractable(bool _state) {
    setInteractable(cluesBtn, _state);
}

void HandBookManager::PageTurnAudio() {
    if (engine::AudioSource* source = thisSource.get())
        source->playOneShot(PageTurn);
}

void HandBookManager::registerType() {
    engine::Registry::enumeration<NotebookBtns>(
        std::vector<std::string>(SectionNames.begin(), SectionNames.end()));
    engine::Registry::add<HandBookManager>("HandBookManager")
        .field("levels", &HandBookManager::levels)
        .field("currentNote", &HandBookManager::currentNote)
        .field("mapButton", &HandBookManager::mapButton)
        .field("notesBtn", &HandBookManager::notesBtn)
        .field("cluesBtn", &HandBookManager::cluesBtn)
        .field("enableNotesBtn", &HandBookManager::enableNotesBtn)
        .field("enableMapBtn", &HandBookManager::enableMapBtn)
        .field("enableCluesBtn", &HandBookManager::enableCluesBtn)
        .field("thisSource", &HandBookManager::thisSource)
        .field("Open", &HandBookManager::Open)
        .field("Close", &HandBookManager::Close)
        .field("PageTurn", &HandBookManager::PageTurn)
        .operation("OpenNoteBook", &HandBookManager::OpenNoteBook)
        .operation("CallOnNotesBtnPressed", &HandBookManager::CallOnNotesBtnPressed)
        .operation("CallOnClueBtnPressed", &HandBookManager::CallOnClueBtnPressed)
        .operation("CallOnMapBtnPressed", &HandBookManager::CallOnMapBtnPressed)
        .operation("CloseNotes", &HandBookManager::CloseNotes)
        .operation("CallShowHideObjectsEvent", &HandBookManager::CallShowHideObjectsEvent)
        .operation("UpdatedNote", &HandBookManager::UpdatedNote)
        .operation("SetMapBtnInteractable", &HandBookManager::SetMapBtnInteractable)
        .operation("SetNoteBtnInteractable", &HandBookManager::SetNoteBtnInteractable)
        .operation("SetCluesBtnInteractable", &HandBookManager::SetCluesBtnInteractable)
        .operation("PageTurnAudio", &HandBookManager::PageTurnAudio)
        .check([](const HandBookManager& h, std::vector<engine::ContentCheck>& out) {
            // Covers the value written in content; at run time shownNote treats a negative value
            // as 0.
            if (h.currentNote < 0)
                out.push_back({"currentNote", "must be 0 or more"});
        });
}
