/*
 * Checks the handbook panel together with the triggers that open it. A body tagged Player counts
 * one note on entering a trigger, may open the panel at that trigger's section, and uses the
 * trigger up. The panel builds its notes on its first activation and chooses the one to show
 * whenever it is enabled, so `currentNote` can run ahead of what is visible until the panel is
 * closed and reopened. Hub raises and button clicks go into one list, `calls`, which lets the
 * tests check their order across both sources.
 */
#include "game/scripting/HandBookManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/flow/Constant.h"
#include "game/flow/EventsManager.h"
#include "game/scripting/HandbookTrigger.h"
#include "game/scripting/RegisterScripting.h"
#include "tests/support/TempContent.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Entity;
using engine::Trace;
using Section = HandBookManager::NotebookBtns;

// The texts of the trace rows of `kind`, without their times.
std::vector<std::string> rows(std::string_view kind) {
    std::vector<std::string> texts;
    // A trace line reads time, kind, text. The offset skips the time and its space, then the kind
    // and its space: in "0.017 ui interactable" the first space is at 5, and 5 + 2 + 2 = 9 is
    // where the text starts.
    for (const std::string& line : Trace::find(kind))
        texts.push_back(line.substr(line.find(' ') + kind.size() + 2));
    return texts;
}

// Stands in for the collider of whatever walks into a trigger.
class Walker : public engine::Component {};

// A handbook panel (inactive, as content has it) with one page of `notes` notes for level 0, the three
// section buttons, its audio source and sounds; and a record of the hub's ShowGameObject raises.
class HandBookManagerTest : public testing::Test {
protected:
    engine::World& world = engine::World::get();
    // Initialised from `world`, so it has to be declared after it. The reference is dead once a
    // test destroys the panel.
    Entity& panel = world.createEntity("Handbook");
    HandBookManager* book = nullptr;
    std::vector<std::string> calls; // ShowGameObject raises and section clicks, in order
    Entity& listener = world.createEntity("Listener");

    void SetUp() override {
        registerScripting();
        EventsManager::ShowGameObject.subscribe(listener, this,
                                                [this](bool s) { calls.push_back(s ? "show" : "hide"); });
    }

    // Builds a handbook on `on` without touching `book`, which lets a test set up a second one
    // beside the first.
    HandBookManager& make(int notes, Entity& on) {
        // Inactive before the component is added, so that its first enable step waits until the
        // pages, sounds and buttons below are in place.
        on.setActive(false);
        on.addComponent<engine::AudioSource>();
        auto& h = on.addComponent<HandBookManager>();
        Entity& page = world.createEntity("Page", &on);
        // The page and its notes start inactive, so a note found active later was switched on by
        // the handbook.
        page.setActive(false);
        for (int i = 0; i < notes; ++i)
            world.createEntity("Note" + std::to_string(i), &page).setActive(false);
        // Only level index 0 gets a page; any other selected level finds none.
        h.levels.emplace_back(page);
        h.Open = engine::AudioClip::create("Open", 0.3);
        // The close sound lasts 0.5 s, and the sound test below derives its waiting times from
        // that.
        h.Close = engine::AudioClip::create("Close", 0.5);
        h.PageTurn = engine::AudioClip::create("PageTurn", 0.2);
        // Pairs each object name with the address of the field it fills, so one loop creates and
        // links all three buttons.
        for (auto [name, button] :
             {std::pair{"Notes", &h.notesBtn}, {"Clues", &h.cluesBtn}, {"Map", &h.mapButton}}) {
            auto& b = world.createEntity(name, &on).addComponent<engine::Button>();
            // The handler keeps its own copy of the name, because it runs long after this loop has
            // ended.
            b.onClick().add([this, name = std::string(name)] { calls.push_back("click " + name); });
            *button = engine::Ref<engine::Button>(b);
        }
        return h;
    }
    HandBookManager& make(int notes) { return *(book = &make(notes, panel)); }

    // Create the handbook first: the trigger looks for one as soon as its component is added. The
    // section is only read on entry, so it can be set afterwards.
    HandbookTrigger& trigger(const std::string& name, Section section) {
        auto& t = world.createEntity(name).addComponent<HandbookTrigger>();
        t.pressedBtnType = section;
        return t;
    }
    // Sends the trigger message directly, without physics. Each call makes a new body, so two
    // calls are two separate entries.
    static void enter(HandbookTrigger& t, const std::string& tag) {
        Entity& body = engine::World::get().createEntity("Body");
        body.setTag(tag);
        t.entity().sendTrigger(engine::TriggerPhase::Enter, body.addComponent<Walker>());
    }

    // The notes of the page shown now, by index.
    std::vector<int> shownNotes() const {
        // Reads each note's own flag and not whether the panel is visible, so it also tells which
        // note a closed panel would still hold.
        std::vector<int> shown;
        for (std::size_t i = 0; i < book->levelNotes.size(); ++i)
            if (book->levelNotes[i]->activeSelf())
                shown.push_back(int(i));
        return shown;
    }
    void frame() { world.step(1.0f / 60); }
};

TEST_F(HandBookManagerTest, ANotesTriggerOpensThePanelOnTheNextNoteAndGoes) {
    make(3);
    auto& t = trigger("Trigger1", Section::Notes);
    EXPECT_EQ(t.HandBookManagerScript.get(), book); // found while the panel is still inactive
    int entered = 0;
    t.OnTriggerEntered.add([&] { ++entered; });

    // The panel's first activation builds the notes; the trigger counted one before that.
    enter(t, "Player");
    // The first note shown is number 1, not 0: the trigger counts before it opens, and building
    // the notes does not reset the count.
    EXPECT_EQ(book->currentNote, 1);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(HandBookManager::instance.get(), book);
    ASSERT_EQ(book->levelNotes.size(), 3u);
    EXPECT_EQ(shownNotes(), std::vector<int>{1});
    // The HUD is hidden before the section button is clicked.
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "click Notes"}));
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(rows("handbook"), std::vector<std::string>{"open Notes note 1"});
    EXPECT_EQ(Trace::find("sound", "oneshot Handbook Open").size(), 1u);

    // One-shot: a second entry in the same frame does nothing, and the object goes at the frame's end.
    enter(t, "Player");
    EXPECT_EQ(book->currentNote, 1);
    EXPECT_EQ(entered, 1);
    // The reference `t` is dead after the next frame, so the removal is observed through a Ref,
    // which turns false when its object goes.
    const engine::Ref<Entity> gone(t.entity());
    frame();
    EXPECT_FALSE(gone);
}

TEST_F(HandBookManagerTest, TheSectionOfATriggerIsTheOneItOpensAndANoneTriggerOpensNothing) {
    struct Case {
        Section section;
        const char* click; // nullptr: no button runs, the panel stays closed
        const char* row;
    };
    for (const Case& c :
         {Case{Section::Clue, "click Clues", "open Clue note 1"},
          Case{Section::Map, "click Map", "open Map note 1"}, Case{Section::None, nullptr, nullptr}}) {
        SCOPED_TRACE(int(c.section));
        // On the first pass `book` is still null and the fixture's own panel goes; later passes
        // remove the handbook of the case before. Removing it at once ensures that the new trigger
        // can only find the new handbook.
        world.destroyImmediate(book ? book->entity() : panel);
        calls.clear();
        Trace::clear();
        Entity& p = world.createEntity("Handbook");
        book = &make(3, p);
        auto& t = trigger("Trigger", c.section);
        enter(t, "Player");
        // The note is counted in every case, including None, where the panel stays closed.
        EXPECT_EQ(book->currentNote, 1);
        EXPECT_EQ(p.activeSelf(), c.click != nullptr);
        if (c.click) {
            EXPECT_EQ(calls, (std::vector<std::string>{"hide", c.click}));
            EXPECT_EQ(rows("handbook"), std::vector<std::string>{c.row});
        } else {
            EXPECT_TRUE(calls.empty());
            EXPECT_TRUE(Trace::find("handbook").empty());
        }
    }
}

TEST_F(HandBookManagerTest, ANoneTriggerAdvancesSilentlyAndTheNextOpeningShowsTheNewNote) {
    make(3);
    // Opening the book directly counts nothing, so it starts at note 0.
    book->OpenNoteBook(); // created now: note 0
    EXPECT_EQ(shownNotes(), std::vector<int>{0});
    book->CloseNotes();
    // Raises the count to 1 without opening the panel, which leaves note 0 as the active one for
    // now.
    enter(trigger("Quiet", Section::None), "Player");
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(shownNotes(), std::vector<int>{0}); // unchanged until the panel is enabled again
    book->OpenNoteBook();
    EXPECT_EQ(shownNotes(), std::vector<int>{1});
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "hide"})); // OpenNoteBook clicks no section
    EXPECT_EQ(rows("handbook"),
              (std::vector<std::string>{"open Notes note 0", "close Notes note 0", "open Notes note 1"}));
}

TEST_F(HandBookManagerTest, AnActivePanelIsNotRefreshedUntilItIsClosedAndReopened) {
    make(3);
    book->OpenNoteBook();
    // Raises the count to 1 while the panel is open and note 0 is on view.
    book->UpdatedNote();
    book->CallOnNotesBtnPressed(); // already active: no enable step, no sound, still note 0
    EXPECT_EQ(book->currentNote, 1);
    EXPECT_EQ(shownNotes(), std::vector<int>{0});
    // Still the one sound and one row from the first opening, as a call on an open panel is no new
    // opening.
    EXPECT_EQ(Trace::find("sound", "oneshot Handbook Open").size(), 1u);
    EXPECT_EQ(Trace::find("handbook").size(), 1u);
    // Closing and opening again brings a new enable step, and that step picks up the raised count.
    book->CloseNotes();
    book->OpenNoteBook();
    EXPECT_EQ(shownNotes(), std::vector<int>{1});
}

TEST_F(HandBookManagerTest, AColliderThatIsNotThePlayerChangesNothingAndTheTriggerStays) {
    make(3);
    auto& t = trigger("Trigger1", Section::Notes);
    int entered = 0;
    t.OnTriggerEntered.add([&] { ++entered; });
    const engine::Ref<Entity> kept(t.entity());
    // The lower-case "player" is included because the tag comparison is case-sensitive.
    for (const char* tag : {"Enemy", "Untagged", "player"})
        enter(t, tag);
    t.entity().sendTrigger(engine::TriggerPhase::Stay, world.createEntity("P").addComponent<Walker>());
    // Removal takes effect at the end of a frame, so without this step a trigger wrongly used up
    // would still look alive.
    frame();
    EXPECT_TRUE(kept);
    EXPECT_EQ(book->currentNote, 0);
    EXPECT_EQ(entered, 0);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(calls.empty());
    enter(t, "Player"); // it still works for the player afterwards
    EXPECT_EQ(entered, 1);
}

TEST_F(HandBookManagerTest, MoreTriggersThanNotesKeepTheLastNoteWithOneErrorLineEach) {
    // Two notes mean valid indexes 0 and 1.
    make(2);
    book->OpenNoteBook();
    book->CloseNotes();
    // Raises the count to 1, the last valid index, so no error is due yet.
    enter(trigger("Second", Section::None), "Player");
    EXPECT_EQ(engine::Log::errorCount(), 0u);
    enter(trigger("Third", Section::Notes), "Player");
    // The count itself is not held back: it reads 2 while the note shown stays at index 1.
    EXPECT_EQ(book->currentNote, 2);
    EXPECT_EQ(shownNotes(), std::vector<int>{1});
    ASSERT_EQ(engine::Log::errorCount(), 1u);
    EXPECT_TRUE(engine::Log::contains("HandbookTrigger on Third: note index 2 is past the last note of the "
                                      "handbook (2 notes); the last note stays shown"));
    // The row names the note on view, not the count.
    EXPECT_EQ(rows("handbook").back(), "open Notes note 1");
}

TEST_F(HandBookManagerTest, ALevelWithoutAPageGivesOneErrorLineAndAHandbookWithoutNotes) {
    make(3);
    // Set before the first activation, because the page is chosen when the notes are built.
    Constant::CurrentSelectedLevel = 4;
    auto& t = trigger("Trigger1", Section::Notes);
    enter(t, "Player");
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(book->levelNotes.empty());
    EXPECT_FALSE(book->currentNoteObj);
    EXPECT_TRUE(engine::Log::contains("HandBookManager on Handbook: no page for level index 4 (levels holds "
                                      "1); the handbook has no notes"));
    EXPECT_TRUE(
        engine::Log::contains("HandbookTrigger on Trigger1: note index 1 is past the last note of the "
                              "handbook (0 notes); the last note stays shown"));
    // One line comes from the handbook for the missing page and one from the trigger for the count
    // past the end.
    EXPECT_EQ(engine::Log::errorCount(), 2u);
    // These calls run with an empty note list and no current note, and the panel must still open.
    book->UpdatedNote();
    book->CloseNotes();
    book->OpenNoteBook(); // nothing to show, nothing to break
    EXPECT_TRUE(panel.activeSelf());
}

TEST_F(HandBookManagerTest, ATriggerWithoutAHandbookRunsItsListWithOneErrorLine) {
    // No make() call here, so the fixture's panel is a bare object and the trigger finds no
    // handbook.
    auto& t = trigger("Lonely", Section::Map);
    int entered = 0;
    t.OnTriggerEntered.add([&] { ++entered; });
    enter(t, "Player");
    // The trigger's own listeners do not depend on a handbook and still run once.
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(engine::Log::contains(
        "HandbookTrigger on Lonely: no HandBookManager in the scene; no note is counted"));
}

TEST_F(HandBookManagerTest, TheCloseSoundOutlivesThePanelAndItsObjectGoesAfterTheClip) {
    make(3);
    book->OpenNoteBook();
    book->PageTurnAudio();
    EXPECT_EQ(Trace::find("sound", "oneshot Handbook PageTurn").size(), 1u);
    book->CloseNotes();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(calls, std::vector<std::string>{"hide"}); // closing does not show the HUD again
    // The sound plays from an object of its own, because the panel with its audio source is
    // inactive by now.
    Entity* emitter = world.find("CloseNotesSound");
    ASSERT_NE(emitter, nullptr);
    const engine::Ref<Entity> sound(*emitter);
    EXPECT_TRUE(emitter->getComponent<engine::AudioSource>()->isPlaying());
    // The clip lasts 0.5 s, so the object must be alive at 0.4 s and gone at 0.6 s.
    world.advance(0.4, 1.0f / 60);
    ASSERT_TRUE(sound);
    world.advance(0.2, 1.0f / 60);
    EXPECT_FALSE(sound);
    // A play row and an end row without a stop row show that the clip ran out by itself and was
    // not cut off.
    EXPECT_EQ(Trace::find("sound", "play CloseNotesSound Close").size(), 1u);
    EXPECT_EQ(Trace::find("sound", "end CloseNotesSound Close").size(), 1u);
    EXPECT_TRUE(Trace::find("sound", "stop CloseNotesSound").empty());
}

TEST_F(HandBookManagerTest, OnlyTheFirstLiveHandbookIsTheInstanceAndButtonsFollowTheirFlags) {
    make(3);
    // The flag hides the whole button on opening, whereas the interactable setting below leaves it
    // visible but unusable.
    book->enableCluesBtn = false;
    // Called twice to show that only a change is traced: two calls, one row.
    book->SetMapBtnInteractable(false);
    book->SetMapBtnInteractable(false);
    book->SetNoteBtnInteractable(true); // already interactable: no row
    book->OpenNoteBook();
    EXPECT_TRUE(book->notesBtn->entity().activeSelf());
    EXPECT_FALSE(book->cluesBtn->entity().activeSelf());
    EXPECT_TRUE(book->mapButton->entity().activeSelf());
    EXPECT_FALSE(book->mapButton->interactable());
    EXPECT_EQ(rows("ui"), std::vector<std::string>{"interactable Handbook/Map false"});

    Entity& second = world.createEntity("Second");
    // Becoming active while the first handbook lives does not take over the instance.
    HandBookManager& other = make(1, second);
    second.setActive(true);
    EXPECT_EQ(HandBookManager::instance.get(), book);
    // Removal is deferred, so a frame has to pass before the instance is free. `book` must not be
    // used after that.
    world.destroy(panel);
    frame();
    Entity& third = world.createEntity("Third");
    HandBookManager& last = make(1, third);
    third.setActive(true);
    // The third handbook gets the place on activation, although the second is still alive: one
    // that was passed over earlier is not moved up.
    EXPECT_EQ(HandBookManager::instance.get(), &last);
    (void)other;
}

TEST_F(HandBookManagerTest, ContentWithAnUnknownSectionOrANegativeNoteFailsWithItsPointer) {
    registerScripting();
    TempContent content;
    // Two faulty values in one scene, a negative note index and a section name that does not
    // exist, show that loading collects the faults instead of stopping at the first.
    content.write("Scenes/Bad.json", R"({"scene": "Bad", "objects": [
        {"name": "Book", "components": [{"type": "HandBookManager", "fields": {"currentNote": -1}}]},
        {"name": "Trigger", "components": [{"type": "HandbookTrigger", "fields": {"pressedBtnType": "Diary"}}]}]})");
    const engine::Content::Result r = engine::Content::loadScene("Scenes/Bad.json");
    ASSERT_EQ(r.faults.size(), 2u);
    // One faulty field is enough to reject the scene: no objects are handed back.
    EXPECT_TRUE(r.roots.empty());
    std::vector<std::string> pointers;
    for (const auto& f : r.faults)
        pointers.push_back(f.pointer);
    // Sorted so that the check does not depend on the order in which the faults are reported.
    std::sort(pointers.begin(), pointers.end());
    EXPECT_EQ(pointers, (std::vector<std::string>{"/objects/0/components/0/fields/currentNote",
                                                  "/objects/1/components/0/fields/pressedBtnType"}));
}

} // namespace
