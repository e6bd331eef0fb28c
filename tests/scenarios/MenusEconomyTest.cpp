#include "app/Setup.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/scenario/Scenario.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "platform/ads/AdUnitSettings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The shipped menus with an ad network that always fills: a level unlocked by ad, the play button
// blocked at level index 2 by an item not owned, the store and back, and the Cycle mode unlocked by ad.
class MenusEconomy : public testing::Test {
protected:
    void SetUp() override {
        app::Options options;
        options.memoryStore = true;
        options.headless = true;
        options.ads = ads::AdOverride::Fill;
        app::startProgram(options);
    }
    void TearDown() override { app::stopProgram(); }
};

TEST_F(MenusEconomy, AdUnlocksAndTheRequirementPopupLeadToTheStoreAndBack) {
    engine::ContentFaults faults;
    auto settings = engine::Scenario::read(engine::Content::root() / "Scenarios/menus_economy.json", faults);
    for (const auto& f : faults)
        ADD_FAILURE() << f.text();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(engine::Scenario::run(*settings));
    for (const auto& line : engine::Log::lines())
        // The cross-promotion address ships empty: its one error line is expected.
        EXPECT_FALSE(line.error && line.text != "Error downloading file: no address") << line.text;

    // The balances on the top bar, both ad grants (the level, then the mode), the blocked level, the store
    // and the way back.
    EXPECT_EQ(engine::Trace::find("ui", "count"),
              (std::vector<std::string>{"0.000 ui count UIManager/Canvas/TopBar/Coins done 10",
                                        "0.000 ui count UIManager/Canvas/TopBar/Gems done 10"}));
    EXPECT_EQ(engine::Trace::find("ads", "grant"),
              (std::vector<std::string>{"30.533 ads grant", "56.033 ads grant"}));
    EXPECT_EQ(engine::Trace::find("economy"),
              std::vector<std::string>{"33.033 economy requirement 2 blocked Lockpick"});
    EXPECT_EQ(engine::Trace::find("ui", "menu MainStore"),
              std::vector<std::string>{"33.533 ui menu MainStore"});
    EXPECT_EQ(engine::Trace::find("ui", "menu PlayerSelection"),
              (std::vector<std::string>{"9.033 ui menu PlayerSelection", "32.533 ui menu PlayerSelection",
                                        "34.033 ui menu PlayerSelection", "57.033 ui menu PlayerSelection"}));
    EXPECT_TRUE(engine::Log::contains("Level/Story - 2"));
    EXPECT_TRUE(engine::Log::contains("Unlock this mode 3"));

    // One cell, for the item not owned, under the popup's panel; the Cycle lock is gone.
    engine::World& world = engine::World::get();
    engine::Entity* area = world.findByPath("UIManager/Canvas/Popups/LevelRequirment/ItemPanelArea");
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->transform().childCount(), 1u);
    EXPECT_EQ(area->transform().child(0).entity().name(), "Lockpick");
    EXPECT_FALSE(world.findByPath("UIManager/Canvas/Menus/ModeSelection/Cycle/Lock")->activeSelf());
    EXPECT_TRUE(world.findByPath("UIManager/Canvas/Menus/ModeSelection/Quiz/Lock")->activeSelf());
    EXPECT_EQ(engine::Prefs::getString("modeSelection"), "1,3");
    EXPECT_EQ(engine::Prefs::getString("Level/Story"), "2");
    EXPECT_EQ(GameManager::instance->CurrentMode, Modes::Cycle);
}

} // namespace
