#pragma once

#include <string>
#include <string_view>

// Every analytics text the game sends, in one place: dashboards built on one build keep working with the
// next only while these stay exactly as they are, double spaces included.
class AnalyticsEvents {
public:
    AnalyticsEvents() = delete;

    // Design events of the menus and popups.
    static constexpr std::string_view HomeButtonClicked = "Home Button Clicked";
    static constexpr std::string_view NextLevelButtonClicked = "Next Level Button Clicked";
    static constexpr std::string_view RestartLevelButtonClicked = "Restart level Button Clicked";
    static constexpr std::string_view RatesUsButtonClicked = "Rates us Button Clicked";
    static constexpr std::string_view MoreGamesButtonClicked = "More Games  Button Clicked";
    static constexpr std::string_view PrivacyButtonClicked = "Privacy  Button Clicked";
    static constexpr std::string_view PlayButtonClicked = "Play Button Clicked";
    static constexpr std::string_view PauseButtonClicked = "Pause  Button Clicked";
    // A task of the level completed: {0} the level number, {1} the new current task number.
    static constexpr std::string_view LevelTask = " Level{0} Task is {1}";
    // Appended to the text of a wired scene moment.
    static constexpr std::string_view EventTriggered = " - Event Triggered";

    // Progression names are this followed by the decimal level id.
    static constexpr std::string_view LevelProgression = "Level - ";
    // The currency of store business events.
    static constexpr std::string_view PurchaseCurrency = "Coins";

    // Placement labels of the ad events.
    static constexpr std::string_view BannerPlacement = "Banner";
    static constexpr std::string_view BigBannerPlacement = "Big Banner";
    static constexpr std::string_view BigImageBannerPlacement = "Big Image Banner";
    static constexpr std::string_view ImageInterstitialPlacement = "Image Interstitial";
    static constexpr std::string_view VideoInterstitialPlacement = "Video Interstitial";
    static constexpr std::string_view RewardedVideoPlacement = "Rewarded Video";
    static constexpr std::string_view AppOpenPlacement = "AppOpen";
    static constexpr std::string_view CPBannerPlacement = "CP Banner";
    static constexpr std::string_view CPInterstitialPlacement = "CP Interstitial";

    // Custom fields of an ad revenue event, in the order they are sent.
    static constexpr std::string_view AdPlacementField = "Ad Placement";
    static constexpr std::string_view AdNetworkPlacementField = "Ad NetworkPlacement";
    static constexpr std::string_view AdRevenueField = "Ad Revenue";
    static constexpr std::string_view AdNetworkNameField = "Ad NetworkName";
    static constexpr std::string_view AdUnitIdentifierField = "Ad AdUnitIdentifier";

    // LevelTask with its two numbers filled in.
    static std::string levelTask(int level, int task);
    // LevelProgression followed by `levelID`.
    static std::string levelProgression(int levelID);
    // `text` followed by EventTriggered.
    static std::string eventTriggered(std::string_view text);
};
