#pragma once

#include "engine/content/ContentFault.h"
#include "engine/core/Value.h"
#include "platform/ads/AdUnitSettings.h"
#include "platform/ads/AdViewPosition.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The ad configuration asset: one JSON object in a file under the content's Ads/ folder, with the members
// below by name; positions by name ("BottomCenter"), Simulation as
//   {"InitializeLatency": 0.5, "Defaults": {<unit settings>}, "Units": {"<unit id>": {<unit settings>}}}
// where unit settings are ads::AdUnitSettings' members by name ("fillRate", "loadLatency", ...). Every unit
// id, position and web address is a deployment setting of the file; none has a default. Reading checks the
// whole file and reports every fault with file and JSON pointer; a file with any fault gives no
// configuration.
struct AdsData {
    std::string Admob_Application_ID; // optional; nothing reads it
    std::string Admob_ImageAd_ID;     // optional; nothing reads it
    ads::AdViewPosition BannerPosition = ads::AdViewPosition::BottomCenter;
    std::string Banner_AdID;
    ads::AdViewPosition BigBannerPosition = ads::AdViewPosition::Centered;
    std::string BigBanner_AdID;
    ads::AdViewPosition BigImageBannerPosition = ads::AdViewPosition::Centered;
    std::string BigImageBanner_AdID;
    std::string Interstitial_Video_AdID;
    std::string Interstitial_Image_AdID;
    std::string Rewarded_AdID;
    std::string AppOpen_AdID;
    ads::AdViewPosition CPBannerPosition = ads::AdViewPosition::Centered;
    std::string CrossPromotionInterstitalID;
    std::string CrossPromotionBannerID;
    std::string RateUs;        // http or https address
    std::string MoreGames;     // http or https address
    std::string PrivacyPolicy; // http or https address
    // The mediation SDK's name, sent with every ad analytics event; not empty.
    std::string MediationNetwork;

    // How the simulated network serves the units (member "Simulation", optional).
    struct Simulation {
        double InitializeLatency = 0; // [Units: s] [Limit: >= 0]
        ads::AdUnitSettings Defaults; // units that Units does not list
        // By unit id, each starting from Defaults; every id is the unit of one of the kinds above.
        std::vector<std::pair<std::string, ads::AdUnitSettings>> Units;
    };
    Simulation Network;

    // Reads the file (relative to the content root, or absolute).
    static std::optional<AdsData> read(const std::filesystem::path& file, engine::ContentFaults& faults);
    // The same checks on a document already parsed from `file`: the content checker's entry.
    static std::optional<AdsData> fromDocument(const std::filesystem::path& file,
                                               const engine::Value& document, engine::ContentFaults& faults);
    // Whether a content file, relative to the root, is an ad configuration: any file under Ads/.
    static bool isAdsFile(const std::filesystem::path& relative);
};
