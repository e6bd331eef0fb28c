#pragma once

#include "engine/content/Content.h"
#include "engine/content/Json.h"
#include "engine/core/Trace.h"
#include "engine/core/Value.h"
#include "engine/core/World.h"
#include "game/services/AdsManager.h"
#include "game/services/RegisterServices.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

// A content root of the test's own: an ad configuration (Ads/AdsData.json) whose units load in 1 s, stay
// on screen for 2 s and always fill unless a test says otherwise, and a scene (Scenes/Ads.json) with the
// ads manager, its image overlay and the analytics manager.
class AdsTestContent : public testing::Test {
protected:
    static constexpr float frame = 0.05f;

    std::filesystem::path dir;
    std::filesystem::path previousRoot;

    void SetUp() override {
        registerServices();
        static int count = 0;
        dir =
            std::filesystem::temp_directory_path() / fmt::format("stealth-ads-test-{}-{}", getpid(), ++count);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "Ads");
        std::filesystem::create_directories(dir / "Scenes");
        previousRoot = engine::Content::root();
        engine::Content::setRoot(dir);
        write("Scenes/Ads.json", sceneText);
    }

    void TearDown() override {
        engine::Content::setRoot(previousRoot);
        std::filesystem::remove_all(dir);
    }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    // The configuration, with `units` as its Simulation's Units table (JSON object text) and `edit`
    // applied to the whole document.
    static std::string configText(const std::string& units = "{}",
                                  const std::function<void(engine::Value::Object&)>& edit = {}) {
        auto value = engine::Json::parse(fmt::format(R"({{
  "Admob_Application_ID": "app",
  "BannerPosition": "BottomCenter",
  "Banner_AdID": "banner",
  "BigBannerPosition": "Centered",
  "BigBanner_AdID": "mrec",
  "BigImageBannerPosition": "TopCenter",
  "BigImageBanner_AdID": "mrec-image",
  "Interstitial_Video_AdID": "video",
  "Interstitial_Image_AdID": "image",
  "Rewarded_AdID": "rewarded",
  "AppOpen_AdID": "appopen",
  "CPBannerPosition": "BottomLeft",
  "CrossPromotionInterstitalID": "cp-inter",
  "CrossPromotionBannerID": "cp-mrec",
  "RateUs": "https://example.com/rate",
  "MoreGames": "https://example.com/more",
  "PrivacyPolicy": "http://example.com/privacy",
  "MediationNetwork": "TestMediation",
  "Simulation": {{
    "InitializeLatency": 0,
    "Defaults": {{"fillRate": 1, "loadLatency": 1, "displayDuration": 2, "revenue": 0.01,
                 "networkName": "TestNet", "dspName": "TestDsp"}},
    "Units": {}
  }}
}})",
                                                     units));
        EXPECT_TRUE(value);
        if (edit)
            edit(value->asObject());
        return engine::Json::dump(*value);
    }

    // Writes the configuration and loads the scene: the manager exists, the network is not initialised yet.
    AdsManager& start(const std::string& units = "{}") {
        write("Ads/AdsData.json", configText(units));
        engine::Content::Result loaded = engine::Content::loadScene("Scenes/Ads.json");
        EXPECT_TRUE(loaded.ok()) << (loaded.faults.empty() ? "" : loaded.faults[0].text());
        EXPECT_TRUE(AdsManager::instance.isAlive());
        return *AdsManager::instance.get();
    }

    static void run(double seconds) { engine::World::get().advance(seconds, frame); }

    // The texts of one trace kind, without their time stamps.
    static std::vector<std::string> texts(std::string_view kind, std::string_view prefix = {}) {
        std::vector<std::string> out;
        const std::string marker = fmt::format(" {} ", kind);
        for (const auto& line : engine::Trace::find(kind, prefix))
            out.push_back(line.substr(line.find(marker) + marker.size()));
        return out;
    }

    // The game time of a trace line.
    static double timeOf(const std::string& line) { return std::stod(line.substr(0, line.find(' '))); }

    static constexpr const char* sceneText = R"({
  "scene": "Ads",
  "objects": [
    {"name": "Ads", "components": [
      {"type": "AdsManager", "fields": {"AndroidAdData": "Ads/AdsData", "imageInterstitalAD": "Ads/Overlay"}}
    ], "children": [
      {"name": "Overlay", "active": false, "components": [{"type": "ImageInterstitalAD"}]}
    ]},
    {"name": "Analytics", "components": [{"type": "AnalyticsManager"}]}
  ]
})";
};
