/*
 * Drives the tutorial manager through its static entry points and checks which panels show, which
 * step is saved and what the trace and log record. The saved step under the "Tutorial" preference
 * gates progress: a step goes ahead when the caller's required number equals it, and the next
 * number is then stored. The world, the preferences, the trace and the static instance are shared,
 * so a test builds its manager first and then sets the saved step it needs. Panels are compared as
 * a string such as "0100", which reveals a wrongly shown panel as well as a missing one.
 */
#include "game/flow/TutorialManager.h"

#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Prefs;
using engine::World;
using Vex::TutorialManager;

class TutorialManagerTest : public testing::Test {
protected:
    // The root stays inactive until the list is filled, so the manager does not start with an
    // empty or partial list. Panels are added in creation order, which makes the list index equal
    // to the number in the panel's name.
    TutorialManager& makeManager(int panels = 4) {
        engine::Entity& root = world.createEntity("Tutorial");
        root.setActive(false);
        TutorialManager& m = root.addComponent<TutorialManager>();
        for (int i = 0; i < panels; ++i) {
            engine::Entity& panel = world.createEntity("Panel" + std::to_string(i), &root);
            panel.setActive(false);
            m.TutorialSequenceList.emplace_back(panel);
        }
        root.setActive(true);
        return m;
    }
    // Which panels show, as a string of 0 and 1.
    static std::string shown(const TutorialManager& m) {
        // Reads each panel's own active flag, so a parent's state has no part in the result.
        // Position i in the string is list index i.
        std::string s;
        for (const auto& panel : m.TutorialSequenceList)
            s += panel->activeSelf() ? '1' : '0';
        return s;
    }
    static std::vector<std::string> tutorialRows() {
        std::vector<std::string> rows;
        // The text "tutorial " is nine characters long, so adding 9 to its position leaves just
        // the event, for example "panel 0".
        for (const std::string& line : engine::Trace::find("tutorial"))
            rows.push_back(line.substr(line.find("tutorial ") + 9));
        return rows;
    }
    World& world = World::get();
};

TEST_F(TutorialManagerTest, ANewInstallationWalksThePanelsInOrderAndSavesEachStepWithoutAFlush) {
    TutorialManager& m = makeManager();
    EXPECT_EQ(TutorialManager::Instance.get(), &m);
    m.CallTutorial();
    EXPECT_EQ(shown(m), "1000");
    EXPECT_FALSE(Prefs::hasKey("Tutorial")) << "showing panel 0 saves nothing";

    struct Row {
        int required, index;
        bool show;
        const char* panels;
    };
    // The third row passes show as false, so its index 3 picks no panel and all of them go dark,
    // yet step 3 is saved. The fourth row then shows that same index 3.
    for (const Row r : {Row{0, 1, true, "0100"}, Row{1, 2, true, "0010"}, Row{2, 3, false, "0000"},
                        Row{3, 3, true, "0001"}}) {
        SCOPED_TRACE(r.required);
        // The wrong number is tried before the right one, to prove that a refusal leaves the step
        // available. In the first row no key exists yet, and required 0 still matches.
        EXPECT_FALSE(TutorialManager::AdvanceStep(r.required + 1, r.index, r.show)) << "out of turn";
        EXPECT_TRUE(TutorialManager::AdvanceStep(r.required, r.index, r.show));
        EXPECT_EQ(shown(m), r.panels);
        // The fallback of -1 tells a missing key apart from a stored 0.
        EXPECT_EQ(Prefs::getInt("Tutorial", -1), r.required + 1);
        EXPECT_FALSE(TutorialManager::AdvanceStep(r.required, r.index, r.show)) << "each step fires once";
        EXPECT_EQ(Prefs::getInt("Tutorial", -1), r.required + 1);
    }
    // Five panel changes are traced but Count is 4, which matches the four shows without the hide.
    EXPECT_EQ(m.Count, 4);
    EXPECT_EQ(tutorialRows(),
              (std::vector<std::string>{"panel 0", "panel 1", "panel 2", "hidden", "panel 3"}));
    EXPECT_TRUE(engine::Trace::find("pref", "flush").empty());
    EXPECT_EQ(engine::Trace::find("pref", "set Tutorial int").size(), 4u);
}

TEST_F(TutorialManagerTest, AfterTheItemStepNothingShowsAgain) {
    TutorialManager& m = makeManager();
    // The key exists, so CallTutorial shows nothing. With 4 saved, the required numbers 0 to 3 in
    // the loop all fail to match.
    Prefs::setInt("Tutorial", 4);
    m.CallTutorial();
    for (int step = 0; step < 4; ++step)
        EXPECT_FALSE(TutorialManager::AdvanceStep(step, step, true));
    EXPECT_EQ(shown(m), "0000");
    EXPECT_EQ(m.Count, 0);
    EXPECT_EQ(Prefs::getInt("Tutorial"), 4);
}

TEST_F(TutorialManagerTest, ASavedStepOfAnotherTypeOrOutOfRangeReadsAsAnIntWithZeroForNone) {
    struct Case {
        const char* what;
        void (*store)();
        int read;
    };
    const Case cases[] = {
        {"string", [] { Prefs::setString("Tutorial", "two"); }, 0},
        {"float", [] { Prefs::setFloat("Tutorial", 2.0f); }, 0},
        {"negative", [] { Prefs::setInt("Tutorial", -3); }, -3},
        {"past the end", [] { Prefs::setInt("Tutorial", 9); }, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case afresh, so neither the earlier manager nor its saved step can influence
        // the next one.
        engine::Reset::all();
        TutorialManager& m = makeManager();
        c.store();
        EXPECT_EQ(TutorialManager::SavedStep(), c.read);
        m.CallTutorial();
        EXPECT_EQ(shown(m), "0000") << "the key exists";
        for (int step = 1; step < 4; ++step)
            EXPECT_FALSE(TutorialManager::AdvanceStep(step, step, true));
        // Required 0 matches for the string and the float, which read as 0, and is refused for -3
        // and 9. Required 1 to 3 match none of the four readings.
        EXPECT_EQ(TutorialManager::AdvanceStep(0, 1, true), c.read == 0);
        EXPECT_EQ(shown(m), c.read == 0 ? "0100" : "0000");
        EXPECT_EQ(engine::Log::errorCount(), 0u);
    }
}

TEST_F(TutorialManagerTest, APanelPastTheListLogsOneErrorHidesAllAndTheStepIsStillSaved) {
    TutorialManager& m = makeManager(3);
    Prefs::setInt("Tutorial", 2);
    // Three panels make 0 to 2 the valid indexes. Hiding with index 3 is accepted without an
    // error, which the count of one further down confirms.
    ASSERT_TRUE(TutorialManager::AdvanceStep(2, 3, false));
    Prefs::setInt("Tutorial", 3);
    // Lights a panel first, so that the failed request below has something to hide.
    m.ActiveTutorial(2, true);
    EXPECT_EQ(shown(m), "001");
    EXPECT_TRUE(TutorialManager::AdvanceStep(3, 3, true));
    EXPECT_EQ(shown(m), "000");
    EXPECT_EQ(engine::Log::errorCount(), 1u);
    EXPECT_NE(engine::Log::lines().back().text.find("no tutorial panel 3"), std::string::npos);
    EXPECT_EQ(Prefs::getInt("Tutorial"), 4);
    EXPECT_EQ(m.Count, 1);
    m.ActiveTutorial(-1, true);
    EXPECT_EQ(engine::Log::errorCount(), 2u);
    EXPECT_EQ(shown(m), "000");
}

TEST_F(TutorialManagerTest, ShowTutorialReachesTheLastManagerAndNeverADestroyedOne) {
    TutorialManager& first = makeManager();
    TutorialManager& second = makeManager();
    EXPECT_EQ(TutorialManager::Instance.get(), &second);
    first.ShowSpecificTutorial(2);
    EXPECT_EQ(shown(second), "0010");
    EXPECT_EQ(shown(first), "0000");

    // The shared callback stays set after its manager is destroyed. Calling it through the first
    // manager must be harmless and must not fall back to the first manager's own panels.
    world.destroyImmediate(second.entity());
    ASSERT_TRUE(TutorialManager::ShowTutorial);
    first.ShowSpecificTutorial(1);
    EXPECT_EQ(shown(first), "0000");
    EXPECT_FALSE(TutorialManager::Instance);
    Prefs::setInt("Tutorial", 1);
    EXPECT_FALSE(TutorialManager::AdvanceStep(1, 2, true)) << "no manager: the step waits";
    EXPECT_EQ(Prefs::getInt("Tutorial"), 1);

    first.DisableTutotials();
    first.ExtraTaskCalls(3);
    EXPECT_EQ(shown(first), "0000");
    EXPECT_EQ(first.Count, 0);
}

} // namespace
