#include "engine/content/Content.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/scenario/Scenario.h"
#include "tests/scenarios/ShippedScenario.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The services demo: the consent form, the offline panel, the cross-promotion download, both in-level helps
// (hide and seek free, visible items paid by an ad), a trigger volume entered twice, the countdown popup
// and its close button, and the cross-promotion interstitial.
class ServicesScenario : public ShippedScenario {
protected:
    // What the player and the services observe, without the every-frame lines.
    static std::vector<std::string> observed() {
        std::vector<std::string> out;
        for (const std::string& line : engine::Trace::lines()) {
            const std::size_t a = line.find(' ');
            const std::size_t b = line.find(' ', a + 1);
            const std::string kind = line.substr(a + 1, b - a - 1);
            const std::string text = line.substr(b + 1);
            const bool keep =
                kind == "ui" || kind == "device" || kind == "http" || kind == "help" || kind == "tag" ||
                kind == "outline" || kind == "countdown" || kind == "net" ||
                (kind == "ad" &&
                 (text.starts_with("show interstitial") || text.starts_with("show rewarded"))) ||
                (kind == "ads" && text == "grant") ||
                (kind == "log" &&
                 (text.starts_with("Downloaded File Content") || text == "Timer has ended!")) ||
                (kind == "ai" && ((text.find(" state ") != std::string::npos && !text.ends_with("Wander")) ||
                                  text.find(" tag ") != std::string::npos)) ||
                (kind == "pref" && text.starts_with("set"));
            if (keep)
                out.push_back(line);
        }
        return out;
    }
};

TEST_F(ServicesScenario, EveryServiceStepShowsInTheTraceWithItsTime) {
    engine::ContentFaults faults;
    auto settings = engine::Scenario::read(engine::Content::root() / "Scenarios/services.json", faults);
    for (const auto& f : faults)
        ADD_FAILURE() << f.text();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(engine::Scenario::run(*settings));
    for (const auto& line : engine::Log::lines())
        EXPECT_FALSE(line.error) << line.text;

    // The form, its link and acceptance; the download; the volume's one interstitial (entered at 2.2 s and
    // 3.0 s); free hide and seek: the guard passes the untagged player by and catches it once the help
    // ends; offline at 7 s: the panel at the 10 s check, gone at the first check after 12 s; visible items
    // paid by an ad, the outline on for 20 s; the player the guard untagged stays untagged; the countdown a
    // second apart, its interstitial and the close button's video; the cross-promotion interstitial.
    const std::vector<std::string> expected = {
        "0.000 pref set VisibleItems int 1",
        "0.017 http get https://promo.example/stealth/crosspromo.txt",
        "0.017 ui topbar on",
        "0.017 ui consent on",
        "1.033 ui click UI/Overlay/ConsentForm/Privacy",
        "1.033 device open https://example.com/stealth/privacy",
        "1.233 ui click UI/Overlay/ConsentForm/Terms",
        "1.233 device open https://example.com/stealth/terms",
        "1.517 http done https://promo.example/stealth/crosspromo.txt 200",
        "1.517 log Downloaded File Content: Play Stealth Rooftops!\\nFree today",
        "1.533 ui click UI/Overlay/ConsentForm/Accept",
        "1.533 pref set UserAgreement int 1",
        "1.533 ui consent off",
        "2.233 ad show interstitial sim-inter-image-0001",
        "3.533 ui click UI/Canvas/Helps/HideBtn",
        "3.533 pref set HideAndSeek int 1",
        "3.533 help HideAndSeek start 20",
        "3.533 tag Player Untagged",
        "5.017 net ViaLocalNetwork",
        "10.017 net NotReachable",
        "10.017 ui offline on",
        "15.017 net ViaLocalNetwork",
        "15.017 ui offline off",
        "23.550 log Timer has ended!",
        "23.550 tag Player Player",
        "23.550 help end",
        "23.567 ai PatrolGuard state Chase",
        "24.200 ai PatrolGuard state Attack",
        "24.200 ai PatrolGuard tag Player Untagged",
        "30.033 ui click UI/Canvas/Helps/VisibleBtn",
        "30.033 ui message Message Yes+No Do you want to see the Hidden Items? ",
        "30.533 ui click UI/Overlay/Message/Yes",
        "30.533 ui answer Yes",
        "30.533 ad show rewarded sim-rewarded-0001",
        "50.533 ads grant",
        "50.533 help VisibleItems start 20",
        "50.533 outline on Level/Crate",
        "58.517 countdown UI/Canvas/CountdownPopup 3",
        "59.517 countdown UI/Canvas/CountdownPopup 2",
        "60.517 countdown UI/Canvas/CountdownPopup 1",
        "61.517 countdown UI/Canvas/CountdownPopup 0",
        "61.517 ad show interstitial sim-inter-image-0001",
        "68.533 ui click UI/Canvas/CloseButton",
        "68.533 ad show interstitial sim-inter-video-0001",
        "70.567 log Timer has ended!",
        "70.567 outline off Level/Crate",
        "70.567 help end",
        "84.500 ad show interstitial sim-cp-inter-0001"};
    EXPECT_EQ(observed(), expected);
    engine::World& world = engine::World::get();
    EXPECT_FALSE(world.findByPath("AdVolume")->activeSelf());
    EXPECT_FALSE(world.findByPath("UI/Canvas/CountdownPopup")->activeSelf());
    EXPECT_FALSE(world.findByPath("UI/Canvas/CloseButton")->activeSelf()); // shown, then tapped away
    EXPECT_TRUE(world.findByPath("Player")->compareTag("Untagged"));
    // One refresh a frame while a help runs: 20 s at 60 frames a second, twice.
    EXPECT_NEAR(double(engine::Trace::find("log", "its timer update").size()), 2 * 20 * 60, 4);
}

// The demo scene with --offline: its download fails at once without a byte sent, the form waits for the
// player, the offline panel appears at the first check and stays.
TEST(ServicesOffline, OfflineTheDownloadFailsAtOnceAndThePanelShowsAtTheFirstCheck) {
    app::Options options;
    options.memoryStore = true;
    options.headless = true;
    options.offline = true;
    app::startProgram(options);
    engine::Content::Result loaded = engine::Content::loadScene("Scenes/ServicesDemo.json");
    ASSERT_TRUE(loaded.ok());
    engine::World& world = engine::World::get();
    world.advance(4.9);
    EXPECT_FALSE(world.findByPath("UI/Overlay/NoInternet")->activeSelf());
    EXPECT_TRUE(world.findByPath("UI/Overlay/ConsentForm")->activeSelf());
    world.advance(6.0);
    EXPECT_TRUE(world.findByPath("UI/Overlay/NoInternet")->activeSelf());
    std::vector<std::string> errors;
    for (const auto& line : engine::Log::lines())
        if (line.error)
            errors.push_back(line.text);
    EXPECT_EQ(errors, std::vector<std::string>{"Error downloading file: offline"});
    EXPECT_EQ(
        engine::Trace::find("http"),
        (std::vector<std::string>{"0.017 http get https://promo.example/stealth/crosspromo.txt",
                                  "0.017 http failed https://promo.example/stealth/crosspromo.txt offline"}));
    EXPECT_EQ(engine::Trace::find("ui", "offline"), (std::vector<std::string>{"5.017 ui offline on"}));
    app::stopProgram();
}

} // namespace
