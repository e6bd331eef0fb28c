/*
 * Checks how the ad configuration is validated and read, and how the ads manager behaves when it
 * is faulty. Most cases start from a working configuration text, change one thing, write it to
 * temporary content and compare the fault's file, pointer and message. A valid file is also read
 * into its data structure, and the configuration that ships with the game is validated. The final
 * test loads a scene whose configuration has a fault and confirms that ad requests then have no
 * effect.
 */
#include "game/services/AdsData.h"

#include "AdsTestContent.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace {

using Document = engine::Value::Object;

class AdsDataTest : public AdsTestContent {};

// A document is a sequence of key and value pairs, so the key is searched for from the front. An
// existing member is replaced in place; a new key, such as "Colour" in the unknown key case, is
// appended. Without the early return a replaced key would also be added a second time.
void set(Document& doc, const std::string& key, engine::Value value) {
    for (auto& [name, member] : doc)
        if (name == key) {
            member = std::move(value);
            return;
        }
    doc.emplace_back(key, std::move(value));
}

// Leaves the document unchanged when the key is absent.
void removeKey(Document& doc, const std::string& key) {
    std::erase_if(doc, [&](const auto& member) { return member.first == key; });
}

// One fault and where it should be reported. The edit changes the top-level settings and is null
// when the fault lies in the units text, which holds the JSON for the simulated ad units.
struct FaultCase {
    const char* name;
    std::function<void(Document&)> edit;
    const char* units;
    const char* pointer;
    const char* message; // the start of the fault's message
};

TEST_F(AdsDataTest, EachFaultNamesFileAndPointer) {
    // Each row breaks a single rule, so exactly one fault is expected. In the last row 4294967297
    // is 2^32 + 1: cut down to 32 bits it would become 1, a believable reward, so the range has to
    // be checked before the value is narrowed.
    const std::vector<FaultCase> cases{
        {"missing unit id", [](Document& d) { removeKey(d, "Banner_AdID"); }, "{}", "/Banner_AdID",
         "missing unit id"},
        {"empty unit id", [](Document& d) { set(d, "Rewarded_AdID", ""); }, "{}", "/Rewarded_AdID",
         "empty unit id"},
        {"unit id not text", [](Document& d) { set(d, "AppOpen_AdID", 12); }, "{}", "/AppOpen_AdID",
         "expected a string"},
        {"missing position", [](Document& d) { removeKey(d, "CPBannerPosition"); }, "{}", "/CPBannerPosition",
         "missing setting"},
        {"unknown position", [](Document& d) { set(d, "BannerPosition", "Middle"); }, "{}", "/BannerPosition",
         "unknown position \"Middle\""},
        {"address not on the web", [](Document& d) { set(d, "RateUs", "javascript:alert(1)"); }, "{}",
         "/RateUs", "\"javascript:alert(1)\" is not an http or https address"},
        {"empty network name", [](Document& d) { set(d, "MediationNetwork", ""); }, "{}", "/MediationNetwork",
         "must not be empty"},
        {"two interstitials on one unit", [](Document& d) { set(d, "Interstitial_Image_AdID", "video"); },
         "{}", "/Interstitial_Image_AdID", "the unit of Interstitial_Video_AdID too"},
        {"unknown key", [](Document& d) { set(d, "Colour", "red"); }, "{}", "/Colour",
         "unknown key \"Colour\""},
        {"settings of no unit", nullptr, R"({"nope": {}})", "/Simulation/Units/nope",
         "no ad kind has the unit id \"nope\""},
        {"chance out of range", nullptr, R"({"rewarded": {"fillRate": 2}})",
         "/Simulation/Units/rewarded/fillRate", "\"fillRate\" is out of its range"},
        {"unknown unit setting", nullptr, R"({"banner": {"colour": 1}})", "/Simulation/Units/banner/colour",
         "unknown unit setting \"colour\""},
        {"integer beyond an int", nullptr, R"({"rewarded": {"rewardAmount": 4294967297}})",
         "/Simulation/Units/rewarded/rewardAmount", "4294967297 is out of range for an integer"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Written afresh for each case, so no edit carries over into the next.
        write("Ads/AdsData.json", configText(c.units, c.edit));
        const engine::ContentFaults faults = engine::Content::validateAll("Ads/AdsData.json");
        ASSERT_EQ(faults.size(), 1u) << faults[0].text();
        EXPECT_EQ(faults[0].file, "Ads/AdsData.json");
        EXPECT_EQ(faults[0].pointer, c.pointer);
        // Compares the start alone, because a message may go on to explain the rule.
        EXPECT_TRUE(faults[0].message.starts_with(c.message)) << faults[0].message;
        EXPECT_TRUE(faults[0].text().starts_with("Ads/AdsData.json")) << faults[0].text();
    }

    // A number beyond a double stops the parse: the text is written by hand.
    std::string text = configText("{}");
    const std::string latency = R"("InitializeLatency":0)";
    // Without this check a changed spelling in the generated text would give npos, and replace
    // would throw instead of failing with a clear message.
    ASSERT_NE(text.find(latency), std::string::npos);
    // The largest double is about 1.8e308, so 1e400 cannot be represented. The fault comes from
    // the parser itself, yet it must still carry the pointer of the setting.
    text.replace(text.find(latency), latency.size(), R"("InitializeLatency":1e400)");
    write("Ads/AdsData.json", text);
    const engine::ContentFaults faults = engine::Content::validateAll("Ads/AdsData.json");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].pointer, "/Simulation/InitializeLatency");
    EXPECT_EQ(faults[0].message, "number overflow parsing '1e400'");
    EXPECT_EQ(faults[0].line, 1);
}

TEST_F(AdsDataTest, AValidFileGivesEverySettingWithUnitsStartingFromTheDefaults) {
    write("Ads/AdsData.json", configText(R"({"rewarded": {"rewardAmount": 5, "watchToEnd": false}})"));
    engine::ContentFaults faults;
    auto data = AdsData::read("Ads/AdsData.json", faults);
    ASSERT_TRUE(data) << faults[0].text();
    EXPECT_EQ(data->BigImageBannerPosition, ads::AdViewPosition::TopCenter);
    EXPECT_EQ(data->CrossPromotionInterstitalID, "cp-inter");
    EXPECT_EQ(data->PrivacyPolicy, "http://example.com/privacy");
    EXPECT_EQ(data->Admob_ImageAd_ID, "");
    // The units text names one unit and overrides two of its settings. Those it does not mention,
    // such as the network name and the load latency, must still arrive with their default values.
    ASSERT_EQ(data->Network.Units.size(), 1u);
    const auto& [unit, settings] = data->Network.Units[0];
    EXPECT_EQ(unit, "rewarded");
    EXPECT_EQ(settings.rewardAmount, 5);
    EXPECT_FALSE(settings.watchToEnd);
    EXPECT_EQ(settings.networkName, "TestNet");
    EXPECT_EQ(settings.loadLatency, 1.0);
}

TEST_F(AdsDataTest, TheShippedConfigurationAndSoakSceneAreValid) {
    // The root the test program started with: the source tree's content.
    engine::Content::setRoot(previousRoot);
    for (const char* file : {"Ads/AdsData.json", "Scenes/AdsSoak.json"}) {
        const engine::ContentFaults faults = engine::Content::validateAll(file);
        EXPECT_TRUE(faults.empty()) << faults[0].text();
    }
}

TEST_F(AdsDataTest, AManagerWithAFaultyConfigurationLeavesTheGameWithoutAds) {
    write("Ads/AdsData.json", configText("{}", [](Document& d) { set(d, "Banner_AdID", ""); }));
    // The scene itself loads without faults. The broken configuration shows up in the log, not in
    // the load result.
    ASSERT_TRUE(engine::Content::loadScene("Scenes/Ads.json").ok());
    AdsManager& manager = *AdsManager::instance.get();
    const auto& lines = engine::Log::lines();
    // The start and the end of the line are matched separately, which leaves out the position
    // reported between the file name and the pointer.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const engine::Log::Line& l) {
        return l.error && l.text.starts_with("Ads/AdsData.json:") &&
               l.text.ends_with(
                   ": /Banner_AdID: empty unit id: every ad kind needs the unit id of its ad network");
    }));
    EXPECT_TRUE(engine::Log::contains(
        "AdsManager: the ad configuration \"Ads/AdsData\" has faults: no ads this run"));
    int granted = 0;
    // Counts grants, so a reward paid without an ad being shown would be noticed.
    manager.RewardUser = [&granted] { ++granted; };
    manager.ShowRewardedAd();
    manager.ShowBannerAd();
    manager.ShowBigImageBannerAd();
    manager.LoadImageInterstitial();
    // Gives any delayed loading or showing time to leave a trace row before the absence of such
    // rows is checked.
    run(10);
    EXPECT_TRUE(texts("ad").empty());
    EXPECT_EQ(granted, 0);
}

} // namespace
