#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "game/flow/AdsEventSystem.h"
#include "game/services/AdsData.h"
#include "platform/ads/AdCallback.h"
#include "platform/ads/AdNetwork.h"
#include "platform/analytics/AnalyticsEvent.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ImageInterstitalAD;

// The persistent manager through which the whole game shows advertisements; callers never see the ad
// network. At creation it reads its ad configuration (content field "AndroidAdData", a resource path such
// as "Ads/AdsData"), configures the network from it and initialises it; once initialised it shows the
// app-open ad if one is ready and prepares every kind: the image interstitial, the video interstitial, the
// big banner, the banner, the big image banner, the rewarded video, the cross-promotion banner and the
// cross-promotion interstitial, in that order. A configuration with faults logs them (file and JSON
// pointer) and leaves the game without ads: every operation then does nothing.
//
// Full-screen kinds are kept loaded: a failed load is retried after 2^min(6, retryAttempt) seconds of
// scaled game time (a named scheduled call, so retries stall while the time scale is 0), a display
// failure or a closed ad loads again at once, and any successful full-screen load resets the one counter
// all four kinds share. Show operations show an ad only when the network has one ready; otherwise they do
// nothing, silently. Every load, show, failure, click and paid impression is an analytics ad event.
//
// The first manager created wins and survives scene loads; a later one removes only its own component.
// It also answers AdsEventSystem::ShowAd while enabled (Intersitial and QuickInterstitial: the image
// interstitial; HighInterstitial: the video interstitial; Rewarded: the rewarded video).
//
// Main thread only. Every operation is safe from inside a network handler, a reward grant and any hook.
// Trace (kind "ads"): "retry <operation> <seconds>" when a failed load is rescheduled, "grant" when a
// reward grant runs.
class AdsManager : public engine::Component {
public:
    // Empty until the first manager is created, and again once it is destroyed.
    static engine::Ref<AdsManager> instance;
    // The live instance, or nullptr: callers without a manager skip their ad.
    static AdsManager* live() { return instance.isAlive() ? instance.get() : nullptr; }

    // The grant of the next rewarded ad: set it, then call ShowRewardedAd(). It runs once, when a rewarded
    // ad reports its reward, and the slot is empty again before it runs (a grant may set the next one).
    // While no ad has paid out it stays set, until one does or a caller replaces it.
    std::function<void()> RewardUser;
    // Runs (when set) each time a rewarded load fails.
    std::function<void()> AdNotAvalible;

    // The configuration every operation uses; empty until a valid one is read.
    const AdsData& AndroidAdData() const { return androidAdData_; }
    // A second configuration, read like the first; nothing uses it.
    const AdsData& IosAdsData() const { return iosAdsData_; }
    // The big image banner's full-screen overlay (content field "imageInterstitalAD"); may be empty.
    ImageInterstitalAD* imageInterstitalAD() const;
    // True once the big image banner has loaded, false after it fails.
    bool isImageMRECAdReady() const { return isImageMRECAdReady_; }
    // Consecutive failed loads of the full-screen kinds, shared by the four. [Limit: >= 0]
    std::int32_t retryAttempt() const { return retryAttempt_; }

    const std::string& AppOpenAdUnitId() const { return androidAdData_.AppOpen_AdID; }
    ads::AdViewPosition bannerPosition() const { return androidAdData_.BannerPosition; }
    const std::string& bannerAdUnitId() const { return androidAdData_.Banner_AdID; }
    ads::AdViewPosition BigBannerPosition() const { return androidAdData_.BigBannerPosition; }
    const std::string& BigBannerAdUnitId() const { return androidAdData_.BigBanner_AdID; }
    ads::AdViewPosition BigImageBannerPosition() const { return androidAdData_.BigImageBannerPosition; }
    const std::string& BigImageBannerAdUnitId() const { return androidAdData_.BigImageBanner_AdID; }
    ads::AdViewPosition CPBannerPosition() const { return androidAdData_.CPBannerPosition; }
    const std::string& CPBannerAdUnitId() const { return androidAdData_.CrossPromotionBannerID; }
    const std::string& InterstitalImageAdUnitId() const { return androidAdData_.Interstitial_Image_AdID; }
    const std::string& InterstitalVideoAdUnitId() const { return androidAdData_.Interstitial_Video_AdID; }
    const std::string& InterstitalCPAdUnitId() const { return androidAdData_.CrossPromotionInterstitalID; }
    const std::string& RewardedadUnitId() const { return androidAdData_.Rewarded_AdID; }

    // Views. The banner shows itself once loaded; hiding it destroys it, InitializeBannerAds() makes it
    // again. The big image banner also shows (and hiding it hides) the imageInterstitalAD overlay.
    void ShowBannerAd();
    void HideBannerAd();
    void ShowBigBannerAd();
    void HideBigBannerAd();
    void ShowBigImageBannerAd();
    void HideBigImageBannerAd();
    void ShowCPBannerAd();
    void HideCPBannerAd();

    // Full-screen kinds: shown only when ready.
    void ShowImageInterstitial();
    void ShowVideoInterstitial();
    void ShowRewardedAd();
    void ShowCPInterstitial();
    // Shows the app-open ad when ready; otherwise asks for one.
    void ShowAppOpenAdIfReady();

    // The reload operations of the full-screen kinds, also the names of their scheduled retries.
    void LoadImageInterstitial();
    void LoadVideoInterstitial();
    void LoadRewardedAd();
    void LoadCPInterstitial();

    // Preparing a kind: its network handlers (once per manager), then the view or the first load.
    void InitializeBannerAds();
    void InitializeBigBannerAds();
    void InitializeBigImageBannerAds();
    void InitializeImageInterstitialAds();
    void InitializeVideoInterstitialAds();
    void InitializeRewardedAds();
    void InitializeCPBannerAds();
    void InitializeCPInterstitialAds();

    // The application went to the background (true) or came back (false, which shows the app-open ad if
    // one is ready). Called by the platform layer.
    void OnApplicationPause(bool pauseStatus);

    // Network handlers, one per report the manager acts on. Each acts only for its own kind's unit id.
    void OnImageInterstitialLoadedEvent(const ads::AdCallback& report);
    void OnImageInterstitialLoadFailedEvent(const ads::AdCallback& report);
    void OnImageInterstitialDisplayFailedEvent(const ads::AdCallback& report);
    void OnImageInterstitialHiddenEvent(const ads::AdCallback& report);
    void OnImageInterstitialRevenuePaidEvent(const ads::AdCallback& report);
    void OnVideoInterstitialLoadedEvent(const ads::AdCallback& report);
    void OnVideoInterstitialLoadFailedEvent(const ads::AdCallback& report);
    void OnVideoInterstitialDisplayFailedEvent(const ads::AdCallback& report);
    void OnVideoInterstitialHiddenEvent(const ads::AdCallback& report);
    void OnVideoInterstitialRevenuePaidEvent(const ads::AdCallback& report);
    void OnRewardedAdLoadedEvent(const ads::AdCallback& report);
    void OnRewardedAdLoadFailedEvent(const ads::AdCallback& report);
    void OnRewardedAdDisplayFailedEvent(const ads::AdCallback& report);
    void OnRewardedAdHiddenEvent(const ads::AdCallback& report);
    void OnRewardedAdRevenuePaidEvent(const ads::AdCallback& report);
    // Runs RewardUser, at most once per impression.
    void OnRewardedAdReceivedRewardEvent(const ads::AdCallback& report);
    void OnCPInterstitialLoadedEvent(const ads::AdCallback& report);
    void OnCPInterstitialLoadFailedEvent(const ads::AdCallback& report);
    void OnCPInterstitialDisplayFailedEvent(const ads::AdCallback& report);
    void OnCPInterstitialHiddenEvent(const ads::AdCallback& report);
    void OnBannerAdLoadedEvent(const ads::AdCallback& report);
    void OnBannerAdLoadFailedEvent(const ads::AdCallback& report);
    void OnBannerAdRevenuePaidEvent(const ads::AdCallback& report);
    void OnBigBannerAdLoadedEvent(const ads::AdCallback& report);
    void OnBigBannerAdLoadFailedEvent(const ads::AdCallback& report);
    void OnBigBannerAdClickedEvent(const ads::AdCallback& report);
    void OnBigBannerAdRevenuePaidEvent(const ads::AdCallback& report);
    void OnBigImageBannerAdLoadedEvent(const ads::AdCallback& report);
    void OnBigImageBannerAdLoadFailedEvent(const ads::AdCallback& report);
    void OnBigImageBannerAdClickedEvent(const ads::AdCallback& report);
    void OnBigImageBannerAdRevenuePaidEvent(const ads::AdCallback& report);
    void OnCPBannerAdLoadedEvent(const ads::AdCallback& report);
    void OnCPBannerAdLoadFailedEvent(const ads::AdCallback& report);
    void OnAppOpenAdHiddenEvent(const ads::AdCallback& report);

    // "AdsManager": fields "AndroidAdData" and "IosAdsData" (resource paths of ad configurations) and
    // "imageInterstitalAD"; content may bind every parameterless operation and OnApplicationPause (bool).
    static void registerType();

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    enum class Kind {
        Banner,
        BigBanner,
        BigImageBanner,
        ImageInterstitial,
        VideoInterstitial,
        Rewarded,
        AppOpen,
        CPBanner,
        CPInterstitial
    };
    struct KindInfo;
    static const KindInfo& infoOf(Kind kind);
    using Handler = void (AdsManager::*)(const ads::AdCallback&);

    bool readConfiguration();
    void send(analytics::AdAction action, Kind kind, const analytics::CustomFields& fields = {}) const;
    const std::string& unitOf(Kind kind) const;
    bool isOwn(Kind kind, const ads::AdCallback& report) const;
    void listen(Kind kind, ads::AdEvent event, Handler handler);
    bool firstPreparation(Kind kind);
    void onInitialized();
    void OnShowAdRequested(AdsEventSystem::AdsType type);

    void showFullScreen(Kind kind);
    void loadFullScreen(Kind kind);
    void prepareFullScreen(Kind kind, Handler loaded, Handler failed, Handler displayFailed, Handler hidden,
                           Handler revenue);
    void onFullScreenLoaded(Kind kind, const ads::AdCallback& report);
    void onFullScreenLoadFailed(Kind kind, const ads::AdCallback& report);
    void onFullScreenDisplayFailed(Kind kind, const ads::AdCallback& report);
    void onFullScreenHidden(Kind kind, const ads::AdCallback& report);
    void onViewLoaded(Kind kind, const ads::AdCallback& report);
    void onViewLoadFailed(Kind kind, const ads::AdCallback& report);
    void onClicked(Kind kind, const ads::AdCallback& report);
    void onRevenuePaid(Kind kind, const ads::AdCallback& report);
    void setOverlayActive(bool active);

    engine::ResourcePath androidAdDataPath_;
    engine::ResourcePath iosAdsDataPath_;
    engine::Ref<ImageInterstitalAD> imageInterstitalAD_;
    AdsData androidAdData_;
    AdsData iosAdsData_;
    bool isImageMRECAdReady_ = false;
    std::int32_t retryAttempt_ = 0;
    bool configured_ = false;
    std::uint32_t prepared_ = 0; // kinds whose handlers are registered, one bit per Kind
    std::vector<ads::HandlerId> handlers_;
    std::optional<std::uint64_t> lastRewardedImpression_;
};
