/*
 * Checks the exact event texts that AnalyticsManager and AnalyticsEventCall send, mostly by
 * reading the newest "analytics" trace line after each call. Events are traced even when no frame
 * has run, so these tests need neither a scene nor a step. The remaining tests step the world to
 * see the SDK start and a second manager go, and open the event store on a damaged file.
 */
#include "game/services/AnalyticsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/services/AnalyticsEventCall.h"
#include "game/services/AnalyticsEvents.h"
#include "game/services/RegisterServices.h"
#include "platform/analytics/Analytics.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class AnalyticsManagerTest : public testing::Test {
protected:
    void SetUp() override { registerServices(); }

    static AnalyticsManager& create(const std::string& name = "Analytics") {
        return engine::World::get().createEntity(name).addComponent<AnalyticsManager>();
    }

    // Cuts the line after its kind, whose text with both spaces is 11 characters long, so the time
    // stamp is dropped and "design {...}" remains. Returns an empty string if nothing was sent.
    static std::string lastSent() {
        const auto lines = engine::Trace::find("analytics");
        if (lines.empty())
            return {};
        return lines.back().substr(lines.back().find(" analytics ") + 11);
    }
};

TEST_F(AnalyticsManagerTest, TheGamesTextsAreSpelledExactly) {
    using E = AnalyticsEvents;
    // The double spaces and uneven capitals are part of the event names. Tidying one would send a
    // differently named event.
    const std::vector<std::pair<std::string_view, std::string_view>> texts{
        {E::HomeButtonClicked, "Home Button Clicked"},
        {E::NextLevelButtonClicked, "Next Level Button Clicked"},
        {E::RestartLevelButtonClicked, "Restart level Button Clicked"},
        {E::RatesUsButtonClicked, "Rates us Button Clicked"},
        {E::MoreGamesButtonClicked, "More Games  Button Clicked"},
        {E::PrivacyButtonClicked, "Privacy  Button Clicked"},
        {E::PlayButtonClicked, "Play Button Clicked"},
        {E::PauseButtonClicked, "Pause  Button Clicked"},
    };
    for (const auto& [constant, text] : texts)
        EXPECT_EQ(constant, text);
    // The level comes first and the task second, and the text starts with a space.
    EXPECT_EQ(E::levelTask(3, 2), " Level3 Task is 2");
    EXPECT_EQ(E::eventTriggered("Door"), "Door - Event Triggered");
    EXPECT_EQ(E::levelProgression(7), "Level - 7");
}

TEST_F(AnalyticsManagerTest, LevelOperationsSendProgressionsNamedByLevel) {
    AnalyticsManager& manager = create();
    const std::vector<std::pair<void (AnalyticsManager::*)(int), std::string>> cases{
        {&AnalyticsManager::Analytics_Start_Level,
         R"(progression {"status":"start","progression01":"Level - 1"})"},
        {&AnalyticsManager::Analytics_Complete_Level,
         R"(progression {"status":"complete","progression01":"Level - 7"})"},
        {&AnalyticsManager::Analytics_Fail_Level,
         R"(progression {"status":"fail","progression01":"Level - 10"})"},
    };
    const int levels[] = {1, 7, 10};
    // Cases and levels are paired by index, so both lists must keep the same order and length.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        (manager.*cases[i].first)(levels[i]);
        EXPECT_EQ(lastSent(), cases[i].second);
    }
    // A name passed directly is sent as it is, without the "Level - " prefix.
    manager.GameProgressionEvent(analytics::ProgressionStatus::Complete, "Chapter 2");
    EXPECT_EQ(lastSent(), R"(progression {"status":"complete","progression01":"Chapter 2"})");
}

TEST_F(AnalyticsManagerTest, PurchasesAndDesignEvents) {
    AnalyticsManager& manager = create();
    manager.SendPurchaseEvents(250, "Shoes");
    // The caller gives just the amount and item type. The currency is filled in, and the other
    // fields are sent as empty strings, not left out.
    EXPECT_EQ(lastSent(), R"(business {"currency":"Coins","amount":250,"itemType":"Shoes","itemId":"",)"
                          R"("cartType":"","receipt":"","signature":""})");
    manager.SendDesignEvent(AnalyticsEvents::levelTask(2, 3));
    EXPECT_EQ(lastSent(), R"(design {"eventId":" Level2 Task is 3"})");

    auto& call = engine::World::get().createEntity("Door").addComponent<AnalyticsEventCall>();
    call.SendDesignEvents("Door");
    EXPECT_EQ(lastSent(), R"(design {"eventId":"Door - Event Triggered"})");
}

TEST_F(AnalyticsManagerTest, StartsTheSdkAndASecondManagerDestroysItsObject) {
    AnalyticsManager& first = create();
    EXPECT_FALSE(analytics::Analytics::isInitialized());
    // Creating the component does not start the SDK; that takes the first step.
    engine::World::get().step(0.1f);
    EXPECT_TRUE(analytics::Analytics::isInitialized());
    EXPECT_TRUE(first.entity().keptAcrossLoads());

    create("Later");
    engine::World::get().step(0.1f);
    // Here the whole object of the second manager goes, unlike the ads manager, which removes just
    // its component.
    EXPECT_EQ(engine::World::get().find("Later"), nullptr);
    EXPECT_EQ(AnalyticsManager::instance.get(), &first);
    EXPECT_EQ(engine::Trace::find("analytics", "initialize").size(), 1u);
}

TEST_F(AnalyticsManagerTest, ACorruptStoreIsMovedAsideAndEventsGoOn) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / fmt::format("stealth-analytics-test-{}", getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // store is opened.
    std::ofstream(dir / "analytics.sqlite", std::ios::binary) << "this is not a database, only words";

    analytics::Analytics::openFile(dir);
    // The damage is reported once, and the store then carries on with a fresh file.
    EXPECT_EQ(engine::Log::errorCount(), 1u);
    create().SendDesignEvent(std::string(AnalyticsEvents::HomeButtonClicked));
    // Flushing puts the event in the store before it is read back.
    analytics::Analytics::flush();
    const auto stored = analytics::Analytics::storedEvents();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].fields, R"({"eventId":"Home Button Clicked"})");
    EXPECT_TRUE(fs::exists(dir / "analytics.sqlite.corrupt"));
    // The store is closed first so that its directory is not deleted while the file is open.
    analytics::Analytics::close();
    fs::remove_all(dir);
}

} // namespace
