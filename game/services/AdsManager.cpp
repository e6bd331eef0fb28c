/*
 * Prepares, shows and reloads nine kinds of ads through one static ad network and reports them to
 * analytics. onCreate makes the first manager the shared instance, reads the configuration and
 * initialises the network; onInitialized then registers listeners and requests ads kind by kind.
 * Network reports reach small per-kind handlers, which add their Kind and call shared methods that
 * test ownership, send the analytics event and decide on a reload. configured_ gates this path:
 * without a usable configuration the manager exists but shows nothing. Full-screen ads are loaded
 * ahead of a request, while views are created and then shown or hidden.
 */
#include "game/services/AdsManager.h"

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/flow/Singleton.h"
#include "game/services/AnalyticsEvents.h"
#include "game/services/ImageInterstitalAD.h"
#include "platform/analytics/Analytics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>

engine::Ref<AdsManager> AdsManager::instance;

namespace {
// Runs during static initialisation and must stand after the definition of `instance`, since
// statics of one file are initialised from top to bottom.
const bool adsManagerRegistered = Singleton::clearOnReset(AdsManager::instance);

using ads::AdEvent;
using ads::AdFormat;
using analytics::AdAction;

constexpr int maxRetryExponent = 6; // retries wait at most 2^6 = 64 s

// `prefix` is a format string known only at run time, hence fmt::runtime: {0} takes the revenue
// and {1} the placement. A prefix with any other index would throw when the line is built.
std::string diagnosticLine(std::string_view prefix, const ads::AdInfo& info) {
    return fmt::format(fmt::runtime(prefix), info.revenue, info.placement) +
           " NetworkName :" + info.networkName + " -- Creative Identifier: " + info.creativeIdentifier +
           " -- DspName : " + info.dspName + " -- AdFormat : " + info.adFormat;
}

// The extra fields sent with a revenue report; the other analytics events of this manager carry
// none.
analytics::CustomFields revenueFields(const ads::AdInfo& info) {
    using E = AnalyticsEvents;
    return {{std::string(E::AdPlacementField), info.placement},
            {std::string(E::AdNetworkPlacementField), info.networkPlacement},
            {std::string(E::AdRevenueField), info.revenue},
            {std::string(E::AdNetworkNameField), info.networkName},
            {std::string(E::AdUnitIdentifierField), info.adUnitIdentifier}};
}

// Reads one configuration; faults become error lines. False when there is none to use.
bool readAdsData(const engine::ResourcePath& path, AdsData& out) {
    engine::ContentFaults faults;
    auto data = AdsData::read(engine::Content::resourceFile(path.path), faults);
    for (const auto& fault : faults)
        engine::Log::error(fault.text());
    if (!data)
        return false;
    // Reached only when the file had a usable configuration, so after a failure `out` keeps what
    // it held.
    out = std::move(*data);
    return true;
}
} // namespace

// What is fixed for a kind whatever the configuration says. Unit ids come from unitOf instead,
// because they are read from the file.
struct AdsManager::KindInfo {
    AdFormat format;
    analytics::AdType type;
    std::string_view label;
    std::string_view prefix; // of the diagnostic line on load; empty: the kind writes none
    std::string_view reload; // full-screen kinds: the reload operation, also its scheduled call's name
};

// The enumerator's value is the row index, so the rows must stay in the order of Kind and a new
// kind needs its row at the matching place. The table is static, which keeps the returned
// reference valid after the call.
const AdsManager::KindInfo& AdsManager::infoOf(Kind kind) {
    using analytics::AdType;
    using E = AnalyticsEvents;
    static const std::array<KindInfo, 9> table{{
        {AdFormat::Banner, AdType::Banner, E::BannerPlacement,
         "Test Log Banner-> Revenue : {0} --- Placement : {1} ", ""},
        {AdFormat::MediumRectangle, AdType::Banner, E::BigBannerPlacement,
         "Test Log BigBanner-> Revenue : {0} --- Placement : {1} ", ""},
        {AdFormat::MediumRectangle, AdType::Banner, E::BigImageBannerPlacement,
         "Test Log BigImage-> Revenue : {0} --- Placement : {1} ", ""},
        {AdFormat::Interstitial, AdType::Interstitial, E::ImageInterstitialPlacement,
         "Test Log -> Revenue : {0} --- Placement : {1} ", "LoadImageInterstitial"},
        {AdFormat::Interstitial, AdType::Interstitial, E::VideoInterstitialPlacement,
         "Test Log Inter Video-> Revenue : {0} --- Placement : {1} ", "LoadVideoInterstitial"},
        {AdFormat::Rewarded, AdType::RewardedVideo, E::RewardedVideoPlacement,
         "Test Log Rewarded-> Revenue : {0} --- Placement : {1} ", "LoadRewardedAd"},
        {AdFormat::AppOpen, AdType::AppOpen, E::AppOpenPlacement, "", ""},
        {AdFormat::MediumRectangle, AdType::Banner, E::CPBannerPlacement, "", ""},
        {AdFormat::Interstitial, AdType::Interstitial, E::CPInterstitialPlacement, "", "LoadCPInterstitial"},
    }};
    return table[std::size_t(kind)];
}

// The unit id that, with the format from infoOf, identifies a kind to the network; isOwn compares
// reports with the same pair.
const std::string& AdsManager::unitOf(Kind kind) const {
    switch (kind) {
    case Kind::Banner:
        return bannerAdUnitId();
    case Kind::BigBanner:
        return BigBannerAdUnitId();
    case Kind::BigImageBanner:
        return BigImageBannerAdUnitId();
    case Kind::ImageInterstitial:
        return InterstitalImageAdUnitId();
    case Kind::VideoInterstitial:
        return InterstitalVideoAdUnitId();
    case Kind::Rewarded:
        return RewardedadUnitId();
    case Kind::AppOpen:
        return AppOpenAdUnitId();
    case Kind::CPBanner:
        return CPBannerAdUnitId();
    case Kind::CPInterstitial:
        return InterstitalCPAdUnitId();
    }
    // All nine kinds return above; this covers a value outside the enumeration, as the function
    // must return a reference to something.
    return AppOpenAdUnitId();
}

ImageInterstitalAD* AdsManager::imageInterstitalAD() const {
    return imageInterstitalAD_.get();
}

// ---- Lifecycle

void AdsManager::onCreate() {
    (void)adsManagerRegistered;
    // A duplicate leaves its object and the object's other components alone.
    if (instance.isAlive() && instance.get() != this) {
        engine::World::get().destroy(*this);
        return;
    }
    // Set before the configuration is read, so a manager without usable ads still holds the place
    // and later ones count as duplicates.
    instance = engine::Ref<AdsManager>(*this);
    entity().keepAcrossLoads();
    // The result is stored because the public operations can be called at any time and test it on
    // entry.
    configured_ = readConfiguration();
    if (!configured_)
        return;
    const AdsData::Simulation& network = androidAdData_.Network;
    // Latency, defaults and unit settings go to the network before initialize, so that they are in
    // place when onInitialized requests the first ads.
    ads::AdNetwork::setInitializeLatency(network.InitializeLatency);
    ads::AdNetwork::setDefaultSettings(network.Defaults);
    for (const auto& [unitId, settings] : network.Units)
        ads::AdNetwork::configureUnit(unitId, settings);
    // A manager made after another one was destroyed finds the network already initialised.
    if (ads::AdNetwork::isInitialized()) {
        onInitialized();
        return;
    }
    // Set before initialize is called, so that a completion cannot come before there is a handler.
    // The Ref yields null once the manager is gone, and a late completion then does nothing.
    ads::AdNetwork::setInitializedHandler([self = engine::Ref<AdsManager>(*this)] {
        if (AdsManager* manager = self.get())
            manager->onInitialized();
    });
    ads::AdNetwork::initialize();
}

// Only the Android file decides the result. The iOS file is read if a path is given, and its
// faults are logged, but they do not stop the ads.
bool AdsManager::readConfiguration() {
    if (!iosAdsDataPath_.empty())
        readAdsData(iosAdsDataPath_, iosAdsData_);
    if (androidAdDataPath_.empty()) {
        engine::Log::error("AdsManager has no ad configuration (field \"AndroidAdData\"): no ads this run");
        return false;
    }
    if (readAdsData(androidAdDataPath_, androidAdData_))
        return true;
    engine::Log::error(fmt::format("AdsManager: the ad configuration \"{}\" has faults: no ads this run",
                                   androidAdDataPath_.path));
    return false;
}

void AdsManager::onEnable() {
    // A duplicate turned away in onCreate must not subscribe, or one request would be answered by
    // two managers.
    if (instance.get() == this)
        AdsEventSystem::ShowAd.subscribe<&AdsManager::OnShowAdRequested>(*this);
}

void AdsManager::onDisable() {
    AdsEventSystem::ShowAd.unsubscribe<&AdsManager::OnShowAdRequested>(*this);
}

void AdsManager::onDestroy() {
    // The handlers sit in the static network, which outlives this component, so each id kept by
    // listen is given back here.
    for (ads::HandlerId id : handlers_)
        ads::AdNetwork::removeHandler(id);
    handlers_.clear();
}

// Runs once the network is ready, either from the handler set in onCreate or directly when it was
// initialised before. Each step goes through firstPreparation, so a later call of the public
// Initialize operations does not register listeners again.
void AdsManager::onInitialized() {
    // The Hidden listener is registered before the first attempt to show, so that closing even the
    // first app-open ad requests the next one.
    if (firstPreparation(Kind::AppOpen))
        listen(Kind::AppOpen, AdEvent::Hidden, &AdsManager::OnAppOpenAdHiddenEvent);
    ShowAppOpenAdIfReady();
    InitializeImageInterstitialAds();
    InitializeVideoInterstitialAds();
    InitializeBigBannerAds();
    InitializeBannerAds();
    InitializeBigImageBannerAds();
    InitializeRewardedAds();
    InitializeCPBannerAds();
    InitializeCPInterstitialAds();
}

// Maps a game request to an ad kind. Two request types share the image interstitial; a request
// whose ad is not ready is dropped by showFullScreen, not queued.
void AdsManager::OnShowAdRequested(AdsEventSystem::AdsType type) {
    switch (type) {
    case AdsEventSystem::AdsType::Intersitial:
    case AdsEventSystem::AdsType::QuickInterstitial:
        ShowImageInterstitial();
        break;
    case AdsEventSystem::AdsType::HighInterstitial:
        ShowVideoInterstitial();
        break;
    case AdsEventSystem::AdsType::Rewarded:
        ShowRewardedAd();
        break;
    }
}

void AdsManager::OnApplicationPause(bool pauseStatus) {
    // False means the application has resumed; going into the background does nothing.
    if (!pauseStatus)
        ShowAppOpenAdIfReady();
}

// ---- Plumbing

bool AdsManager::isOwn(Kind kind, const ads::AdCallback& report) const {
    // The network reports by format, so one interstitial report reaches the handlers of the image,
    // video and CP kinds. The unit id picks the one it belongs to, which works because the
    // configuration check refuses equal ids within a format.
    return configured_ && report.format == infoOf(kind).format && report.unitId == unitOf(kind);
}

// Registers a member function for one event of the kind's format and keeps the id for onDestroy.
// The handler still has to call isOwn, as reports for other units of that format arrive too.
void AdsManager::listen(Kind kind, AdEvent event, Handler handler) {
    handlers_.push_back(ads::AdNetwork::addHandler(
        infoOf(kind).format, event,
        [self = engine::Ref<AdsManager>(*this), handler](const ads::AdCallback& r) {
            // The Ref is resolved on each report, so one that comes after the manager is gone is
            // ignored.
            if (AdsManager* manager = self.get())
                (manager->*handler)(r);
        }));
}

// True on the first call for a kind and false from then on, with one bit per kind in prepared_. A
// kind of value 5 uses bit 32: the first call sets it, the second finds it set. Without this,
// preparing a kind twice would double its listeners and its analytics events.
bool AdsManager::firstPreparation(Kind kind) {
    const std::uint32_t bit = 1u << unsigned(kind);
    const bool first = (prepared_ & bit) == 0;
    prepared_ |= bit;
    return first;
}

// Format-independent end of the analytics path: ad type and label come from the table, the network
// name from the Android configuration.
void AdsManager::send(AdAction action, Kind kind, const analytics::CustomFields& fields) const {
    const KindInfo& info = infoOf(kind);
    analytics::Analytics::adEvent(action, info.type, androidAdData_.MediationNetwork, info.label, fields);
}

// ---- Full-screen kinds

void AdsManager::showFullScreen(Kind kind) {
    // Nothing is loaded or retried here when the ad is not ready; loading is left to
    // prepareFullScreen and the report handlers. The Show event is sent only after the network was
    // asked to show.
    if (!configured_ || !ads::AdNetwork::isReady(infoOf(kind).format, unitOf(kind)))
        return;
    ads::AdNetwork::show(infoOf(kind).format, unitOf(kind));
    send(AdAction::Show, kind);
}

void AdsManager::loadFullScreen(Kind kind) {
    if (configured_)
        ads::AdNetwork::load(infoOf(kind).format, unitOf(kind));
}

// Registers the listeners on the first call and requests an ad on every call, so calling it again
// acts as a plain reload. `revenue` may be null for a kind that does not report revenue; the other
// handlers must be given.
void AdsManager::prepareFullScreen(Kind kind, Handler loaded, Handler failed, Handler displayFailed,
                                   Handler hidden, Handler revenue) {
    if (!configured_)
        return;
    if (firstPreparation(kind)) {
        listen(kind, AdEvent::Loaded, loaded);
        listen(kind, AdEvent::LoadFailed, failed);
        listen(kind, AdEvent::DisplayFailed, displayFailed);
        listen(kind, AdEvent::Hidden, hidden);
        if (revenue)
            listen(kind, AdEvent::RevenuePaid, revenue);
        // The reward listener is added here rather than passed in, since only one kind has it.
        if (kind == Kind::Rewarded)
            listen(kind, AdEvent::RewardReceived, &AdsManager::OnRewardedAdReceivedRewardEvent);
    }
    // Comes after the listeners, so that the outcome of the first load is already heard.
    loadFullScreen(kind);
}

void AdsManager::onFullScreenLoaded(Kind kind, const ads::AdCallback& report) {
    if (!isOwn(kind, report))
        return;
    if (!infoOf(kind).prefix.empty())
        engine::Log::info(diagnosticLine(infoOf(kind).prefix, report.info));
    send(AdAction::Loaded, kind);
    // One counter serves all full-screen kinds, so a successful load of one starts the waits of
    // the others from the beginning again.
    retryAttempt_ = 0;
}

// Schedules another load after a wait that doubles with each failure in a row. For the rewarded
// kind it first runs AdNotAvalible, which is not cleared and therefore runs again on each further
// failure until it is replaced.
void AdsManager::onFullScreenLoadFailed(Kind kind, const ads::AdCallback& report) {
    if (!isOwn(kind, report))
        return;
    send(AdAction::FailedShow, kind);
    if (kind == Kind::Rewarded && AdNotAvalible) {
        // A copy: the action may replace itself.
        std::function<void()> action = AdNotAvalible;
        action();
    }
    ++retryAttempt_;
    // The exponent is raised before use and capped: the first failure waits 2 s, the second 4 s,
    // the sixth and later ones 64 s. The count is shared, so an image failure followed by a video
    // failure gives 2 s and then 4 s.
    const double delay = std::ldexp(1.0, std::min(maxRetryExponent, retryAttempt_));
    const std::string_view reload = infoOf(kind).reload;
    engine::Trace::record("ads", fmt::format("retry {} {}", reload, delay));
    invoke(reload, delay, [this, kind] { loadFullScreen(kind); });
}

// The ad could not be shown, so a new one is requested at once; unlike a failed load, this neither
// waits nor touches the retry counter.
void AdsManager::onFullScreenDisplayFailed(Kind kind, const ads::AdCallback& report) {
    if (!isOwn(kind, report))
        return;
    send(AdAction::FailedShow, kind);
    loadFullScreen(kind);
}

// A closed ad is used up; the next one is requested now so that it can be ready for a later
// request.
void AdsManager::onFullScreenHidden(Kind kind, const ads::AdCallback& report) {
    if (isOwn(kind, report))
        loadFullScreen(kind);
}

// Shared by views and full-screen kinds; it is the one event that carries the fields of
// revenueFields.
void AdsManager::onRevenuePaid(Kind kind, const ads::AdCallback& report) {
    if (isOwn(kind, report))
        send(AdAction::RewardReceived, kind, revenueFields(report.info));
}

// Pays out the pending grant for a rewarded ad. A second report of the same impression is ignored,
// so a grant set in the meantime is not paid by it.
void AdsManager::OnRewardedAdReceivedRewardEvent(const ads::AdCallback& report) {
    if (!isOwn(Kind::Rewarded, report) || lastRewardedImpression_ == report.impression)
        return;
    // Recorded even when no grant is waiting, so that an impression reported without one cannot
    // pay a grant set later.
    lastRewardedImpression_ = report.impression;
    if (!RewardUser)
        return;
    // Emptied before it runs: one grant pays once, and a grant may set the next one.
    std::function<void()> grant = std::move(RewardUser);
    // A moved-from std::function may still hold a target, so it is emptied explicitly; the test
    // above relies on that for the next report.
    RewardUser = nullptr;
    engine::Trace::record("ads", "grant");
    grant();
}

// The Show operations for full-screen kinds only choose the Kind; showFullScreen tests
// configuration and readiness, so a call at any time is allowed and may do nothing.
void AdsManager::ShowImageInterstitial() {
    showFullScreen(Kind::ImageInterstitial);
}
void AdsManager::ShowVideoInterstitial() {
    showFullScreen(Kind::VideoInterstitial);
}
void AdsManager::ShowRewardedAd() {
    showFullScreen(Kind::Rewarded);
}
void AdsManager::ShowCPInterstitial() {
    showFullScreen(Kind::CPInterstitial);
}

// Requests an ad at once, without waiting for a scheduled retry and without changing the retry
// counter.
void AdsManager::LoadImageInterstitial() {
    loadFullScreen(Kind::ImageInterstitial);
}
void AdsManager::LoadVideoInterstitial() {
    loadFullScreen(Kind::VideoInterstitial);
}
void AdsManager::LoadRewardedAd() {
    loadFullScreen(Kind::Rewarded);
}
void AdsManager::LoadCPInterstitial() {
    loadFullScreen(Kind::CPInterstitial);
}

// Binds a kind to its handlers. They are passed in the order loaded, load failed, display failed,
// hidden, revenue; all share one type, so the compiler does not notice two that are swapped.
void AdsManager::InitializeImageInterstitialAds() {
    prepareFullScreen(
        Kind::ImageInterstitial, &AdsManager::OnImageInterstitialLoadedEvent,
        &AdsManager::OnImageInterstitialLoadFailedEvent, &AdsManager::OnImageInterstitialDisplayFailedEvent,
        &AdsManager::OnImageInterstitialHiddenEvent, &AdsManager::OnImageInterstitialRevenuePaidEvent);
}
void AdsManager::InitializeVideoInterstitialAds() {
    prepareFullScreen(
        Kind::VideoInterstitial, &AdsManager::OnVideoInterstitialLoadedEvent,
        &AdsManager::OnVideoInterstitialLoadFailedEvent, &AdsManager::OnVideoInterstitialDisplayFailedEvent,
        &AdsManager::OnVideoInterstitialHiddenEvent, &AdsManager::OnVideoInterstitialRevenuePaidEvent);
}
void AdsManager::InitializeRewardedAds() {
    prepareFullScreen(Kind::Rewarded, &AdsManager::OnRewardedAdLoadedEvent,
                      &AdsManager::OnRewardedAdLoadFailedEvent, &AdsManager::OnRewardedAdDisplayFailedEvent,
                      &AdsManager::OnRewardedAdHiddenEvent, &AdsManager::OnRewardedAdRevenuePaidEvent);
}
// Passes no revenue handler, so revenue reports of this kind are not forwarded to analytics.
void AdsManager::InitializeCPInterstitialAds() {
    prepareFullScreen(Kind::CPInterstitial, &AdsManager::OnCPInterstitialLoadedEvent,
                      &AdsManager::OnCPInterstitialLoadFailedEvent,
                      &AdsManager::OnCPInterstitialDisplayFailedEvent,
                      &AdsManager::OnCPInterstitialHiddenEvent, nullptr);
}

// A Handler receives only the report and has no place for a Kind. These one-line methods therefore
// add it, one method for each kind and event, and leave the work to the shared methods above.
void AdsManager::OnImageInterstitialLoadedEvent(const ads::AdCallback& report) {
    onFullScreenLoaded(Kind::ImageInterstitial, report);
}
void AdsManager::OnImageInterstitialLoadFailedEvent(const ads::AdCallback& report) {
    onFullScreenLoadFailed(Kind::ImageInterstitial, report);
}
void AdsManager::OnImageInterstitialDisplayFailedEvent(const ads::AdCallback& report) {
    onFullScreenDisplayFailed(Kind::ImageInterstitial, report);
}
void AdsManager::OnImageInterstitialHiddenEvent(const ads::AdCallback& report) {
    onFullScreenHidden(Kind::ImageInterstitial, report);
}
void AdsManager::OnImageInterstitialRevenuePaidEvent(const ads::AdCallback& report) {
    onRevenuePaid(Kind::ImageInterstitial, report);
}
void AdsManager::OnVideoInterstitialLoadedEvent(const ads::AdCallback& report) {
    onFullScreenLoaded(Kind::VideoInterstitial, report);
}
void AdsManager::OnVideoInterstitialLoadFailedEvent(const ads::AdCallback& report) {
    onFullScreenLoadFailed(Kind::VideoInterstitial, report);
}
void AdsManager::OnVideoInterstitialDisplayFailedEvent(const ads::AdCallback& report) {
    onFullScreenDisplayFailed(Kind::VideoInterstitial, report);
}
void AdsManager::OnVideoInterstitialHiddenEvent(const ads::AdCallback& report) {
    onFullScreenHidden(Kind::VideoInterstitial, report);
}
void AdsManager::OnVideoInterstitialRevenuePaidEvent(const ads::AdCallback& report) {
    onRevenuePaid(Kind::VideoInterstitial, report);
}
void AdsManager::OnRewardedAdLoadedEvent(const ads::AdCallback& report) {
    onFullScreenLoaded(Kind::Rewarded, report);
}
void AdsManager::OnRewardedAdLoadFailedEvent(const ads::AdCallback& report) {
    onFullScreenLoadFailed(Kind::Rewarded, report);
}
void AdsManager::OnRewardedAdDisplayFailedEvent(const ads::AdCallback& report) {
    onFullScreenDisplayFailed(Kind::Rewarded, report);
}
void AdsManager::OnRewardedAdHiddenEvent(const ads::AdCallback& report) {
    onFullScreenHidden(Kind::Rewarded, report);
}
void AdsManager::OnRewardedAdRevenuePaidEvent(const ads::AdCallback& report) {
    onRevenuePaid(Kind::Rewarded, report);
}
void AdsManager::OnCPInterstitialLoadedEvent(const ads::AdCallback& report) {
    onFullScreenLoaded(Kind::CPInterstitial, report);
}
void AdsManager::OnCPInterstitialLoadFailedEvent(const ads::AdCallback& report) {
    onFullScreenLoadFailed(Kind::CPInterstitial, report);
}
void AdsManager::OnCPInterstitialDisplayFailedEvent(const ads::AdCallback& report) {
    onFullScreenDisplayFailed(Kind::CPInterstitial, report);
}
void AdsManager::OnCPInterstitialHiddenEvent(const ads::AdCallback& report) {
    onFullScreenHidden(Kind::CPInterstitial, report);
}

// ---- App-open ad

void AdsManager::ShowAppOpenAdIfReady() {
    if (!configured_)
        return;
    // Either shows a ready ad or requests one. No Loaded listener exists for this kind, so an ad
    // requested here is not shown on arrival; it waits for the next call, for example when the
    // application resumes.
    if (ads::AdNetwork::isReady(AdFormat::AppOpen, AppOpenAdUnitId())) {
        ads::AdNetwork::show(AdFormat::AppOpen, AppOpenAdUnitId());
        send(AdAction::Show, Kind::AppOpen);
    } else {
        ads::AdNetwork::load(AdFormat::AppOpen, AppOpenAdUnitId());
        send(AdAction::Loaded, Kind::AppOpen);
    }
}

// Requests the next ad directly and not through ShowAppOpenAdIfReady, which could open another ad
// right after the player closed one.
void AdsManager::OnAppOpenAdHiddenEvent(const ads::AdCallback& report) {
    if (isOwn(Kind::AppOpen, report))
        ads::AdNetwork::load(AdFormat::AppOpen, AppOpenAdUnitId());
}

// ---- Views

void AdsManager::onViewLoaded(Kind kind, const ads::AdCallback& report) {
    if (!isOwn(kind, report))
        return;
    // An empty prefix marks a kind without a diagnostic line, such as the CP banner.
    if (!infoOf(kind).prefix.empty())
        engine::Log::info(diagnosticLine(infoOf(kind).prefix, report.info));
    send(AdAction::Loaded, kind);
    // The plain banner appears as soon as it has loaded; the medium rectangles stay as they are
    // until their Show operation is called.
    if (kind == Kind::Banner)
        ads::AdNetwork::showBanner(bannerAdUnitId());
    if (kind == Kind::BigImageBanner)
        isImageMRECAdReady_ = true;
}

// Only the big image banner reacts to a failure with a new request; the other views just send the
// event.
void AdsManager::onViewLoadFailed(Kind kind, const ads::AdCallback& report) {
    if (!isOwn(kind, report))
        return;
    send(AdAction::FailedShow, kind);
    if (kind == Kind::BigImageBanner) {
        isImageMRECAdReady_ = false;
        // Creates the view again. Its listeners are already registered, and firstPreparation keeps
        // this call from adding them a second time.
        InitializeBigImageBannerAds();
    }
}

void AdsManager::onClicked(Kind kind, const ads::AdCallback& report) {
    if (isOwn(kind, report))
        send(AdAction::Clicked, kind);
}

// The overlay is an optional content reference; when it is unset or its object is gone, the call
// does nothing.
void AdsManager::setOverlayActive(bool active) {
    if (ImageInterstitalAD* overlay = imageInterstitalAD_.get())
        overlay->entity().setActive(active);
}

// Views are requested by creating them, at the position from the configuration. This is also a
// bindable operation, so it may run more than once; the listeners are added on the first run only.
void AdsManager::InitializeBannerAds() {
    if (!configured_)
        return;
    ads::AdNetwork::createBanner(bannerAdUnitId(), bannerPosition());
    // Opaque black, as RGBA with components from 0 to 1.
    ads::AdNetwork::setBannerBackgroundColour(bannerAdUnitId(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    if (firstPreparation(Kind::Banner)) {
        listen(Kind::Banner, AdEvent::Loaded, &AdsManager::OnBannerAdLoadedEvent);
        listen(Kind::Banner, AdEvent::LoadFailed, &AdsManager::OnBannerAdLoadFailedEvent);
        listen(Kind::Banner, AdEvent::RevenuePaid, &AdsManager::OnBannerAdRevenuePaidEvent);
    }
}

// A medium rectangle of its own, apart from the big image and CP rectangles: the three share a
// format and are told apart by unit id in isOwn.
void AdsManager::InitializeBigBannerAds() {
    if (!configured_)
        return;
    ads::AdNetwork::createMediumRectangle(BigBannerAdUnitId(), BigBannerPosition());
    if (firstPreparation(Kind::BigBanner)) {
        listen(Kind::BigBanner, AdEvent::Loaded, &AdsManager::OnBigBannerAdLoadedEvent);
        listen(Kind::BigBanner, AdEvent::LoadFailed, &AdsManager::OnBigBannerAdLoadFailedEvent);
        listen(Kind::BigBanner, AdEvent::Clicked, &AdsManager::OnBigBannerAdClickedEvent);
        listen(Kind::BigBanner, AdEvent::RevenuePaid, &AdsManager::OnBigBannerAdRevenuePaidEvent);
    }
}

// Called at initialisation, from content, and by onViewLoadFailed after a failed load, which is
// why it must bear repeated calls.
void AdsManager::InitializeBigImageBannerAds() {
    if (!configured_)
        return;
    ads::AdNetwork::createMediumRectangle(BigImageBannerAdUnitId(), BigImageBannerPosition());
    if (firstPreparation(Kind::BigImageBanner)) {
        listen(Kind::BigImageBanner, AdEvent::Loaded, &AdsManager::OnBigImageBannerAdLoadedEvent);
        listen(Kind::BigImageBanner, AdEvent::LoadFailed, &AdsManager::OnBigImageBannerAdLoadFailedEvent);
        listen(Kind::BigImageBanner, AdEvent::Clicked, &AdsManager::OnBigImageBannerAdClickedEvent);
        listen(Kind::BigImageBanner, AdEvent::RevenuePaid, &AdsManager::OnBigImageBannerAdRevenuePaidEvent);
    }
}

void AdsManager::InitializeCPBannerAds() {
    if (!configured_)
        return;
    ads::AdNetwork::createMediumRectangle(CPBannerAdUnitId(), CPBannerPosition());
    // Listens only for load results, so clicks and revenue of this view send no analytics event.
    if (firstPreparation(Kind::CPBanner)) {
        listen(Kind::CPBanner, AdEvent::Loaded, &AdsManager::OnCPBannerAdLoadedEvent);
        listen(Kind::CPBanner, AdEvent::LoadFailed, &AdsManager::OnCPBannerAdLoadFailedEvent);
    }
}

// Sends a Show event, which the automatic display in onViewLoaded does not.
void AdsManager::ShowBannerAd() {
    if (!configured_)
        return;
    ads::AdNetwork::showBanner(bannerAdUnitId());
    send(AdAction::Show, Kind::Banner);
}

// Destroys the banner, where the Hide operations of the medium rectangles keep the view and only
// hide it.
void AdsManager::HideBannerAd() {
    if (configured_)
        ads::AdNetwork::destroyBanner(bannerAdUnitId());
}

void AdsManager::ShowBigBannerAd() {
    if (!configured_)
        return;
    ads::AdNetwork::showMediumRectangle(BigBannerAdUnitId());
    send(AdAction::Show, Kind::BigBanner);
}

void AdsManager::HideBigBannerAd() {
    if (configured_)
        ads::AdNetwork::hideMediumRectangle(BigBannerAdUnitId());
}

// The overlay object is switched together with the view, so HideBigImageBannerAd must be the call
// that ends it; hiding the rectangle directly on the network would leave the overlay active.
void AdsManager::ShowBigImageBannerAd() {
    if (!configured_)
        return;
    ads::AdNetwork::showMediumRectangle(BigImageBannerAdUnitId());
    send(AdAction::Show, Kind::BigImageBanner);
    setOverlayActive(true);
}

void AdsManager::HideBigImageBannerAd() {
    if (!configured_)
        return;
    ads::AdNetwork::hideMediumRectangle(BigImageBannerAdUnitId());
    setOverlayActive(false);
}

void AdsManager::ShowCPBannerAd() {
    if (!configured_)
        return;
    ads::AdNetwork::showMediumRectangle(CPBannerAdUnitId());
    send(AdAction::Show, Kind::CPBanner);
}

void AdsManager::HideCPBannerAd() {
    if (configured_)
        ads::AdNetwork::hideMediumRectangle(CPBannerAdUnitId());
}

// The same forwarding for views: each method adds the Kind that the report does not carry, and the
// shared method drops reports of other units.
void AdsManager::OnBannerAdLoadedEvent(const ads::AdCallback& report) {
    onViewLoaded(Kind::Banner, report);
}
void AdsManager::OnBannerAdLoadFailedEvent(const ads::AdCallback& report) {
    onViewLoadFailed(Kind::Banner, report);
}
void AdsManager::OnBannerAdRevenuePaidEvent(const ads::AdCallback& report) {
    onRevenuePaid(Kind::Banner, report);
}
void AdsManager::OnBigBannerAdLoadedEvent(const ads::AdCallback& report) {
    onViewLoaded(Kind::BigBanner, report);
}
void AdsManager::OnBigBannerAdLoadFailedEvent(const ads::AdCallback& report) {
    onViewLoadFailed(Kind::BigBanner, report);
}
void AdsManager::OnBigBannerAdClickedEvent(const ads::AdCallback& report) {
    onClicked(Kind::BigBanner, report);
}
void AdsManager::OnBigBannerAdRevenuePaidEvent(const ads::AdCallback& report) {
    onRevenuePaid(Kind::BigBanner, report);
}
void AdsManager::OnBigImageBannerAdLoadedEvent(const ads::AdCallback& report) {
    onViewLoaded(Kind::BigImageBanner, report);
}
void AdsManager::OnBigImageBannerAdLoadFailedEvent(const ads::AdCallback& report) {
    onViewLoadFailed(Kind::BigImageBanner, report);
}
void AdsManager::OnBigImageBannerAdClickedEvent(const ads::AdCallback& report) {
    onClicked(Kind::BigImageBanner, report);
}
void AdsManager::OnBigImageBannerAdRevenuePaidEvent(const ads::AdCallback& report) {
    onRevenuePaid(Kind::BigImageBanner, report);
}
void AdsManager::OnCPBannerAdLoadedEvent(const ads::AdCallback& report) {
    onViewLoaded(Kind::CPBanner, report);
}
void AdsManager::OnCPBannerAdLoadFailedEvent(const ads::AdCallback& report) {
    onViewLoadFailed(Kind::CPBanner, report);
}

// Content binds by these names. The two data fields have content names that differ from their
// members, and the error in readConfiguration quotes "AndroidAdData", so the two places must
// change together.
void AdsManager::registerType() {
    engine::Registry::add<AdsManager>("AdsManager")
        .field("AndroidAdData", &AdsManager::androidAdDataPath_)
        .field("IosAdsData", &AdsManager::iosAdsDataPath_)
        .field("imageInterstitalAD", &AdsManager::imageInterstitalAD_)
        .operation("ShowBannerAd", &AdsManager::ShowBannerAd)
        .operation("HideBannerAd", &AdsManager::HideBannerAd)
        .operation("ShowBigBannerAd", &AdsManager::ShowBigBannerAd)
        .operation("HideBigBannerAd", &AdsManager::HideBigBannerAd)
        .operation("ShowBigImageBannerAd", &AdsManager::ShowBigImageBannerAd)
        .operation("HideBigImageBannerAd", &AdsManager::HideBigImageBannerAd)
        .operation("ShowImageInterstitial", &AdsManager::ShowImageInterstitial)
        .operation("ShowVideoInterstitial", &AdsManager::ShowVideoInterstitial)
        .operation("ShowRewardedAd", &AdsManager::ShowRewardedAd)
        .operation("ShowAppOpenAdIfReady", &AdsManager::ShowAppOpenAdIfReady)
        .operation("ShowCPBannerAd", &AdsManager::ShowCPBannerAd)
        .operation("HideCPBannerAd", &AdsManager::HideCPBannerAd)
        .operation("ShowCPInterstitial", &AdsManager::ShowCPInterstitial)
        .operation("LoadImageInterstitial", &AdsManager::LoadImageInterstitial)
        .operation("LoadVideoInterstitial", &AdsManager::LoadVideoInterstitial)
        .operation("LoadRewardedAd", &AdsManager::LoadRewardedAd)
        .operation("LoadCPInterstitial", &AdsManager::LoadCPInterstitial)
        .operation("InitializeBannerAds", &AdsManager::InitializeBannerAds)
        .operation("InitializeBigBannerAds", &AdsManager::InitializeBigBannerAds)
        .operation("InitializeBigImageBannerAds", &AdsManager::InitializeBigImageBannerAds)
        .operation("InitializeImageInterstitialAds", &AdsManager::InitializeImageInterstitialAds)
        .operation("InitializeVideoInterstitialAds", &AdsManager::InitializeVideoInterstitialAds)
        .operation("InitializeRewardedAds", &AdsManager::InitializeRewardedAds)
        .operation("InitializeCPBannerAds", &AdsManager::InitializeCPBannerAds)
        .operation("InitializeCPInterstitialAds", &AdsManager::InitializeCPInterstitialAds)
        .operation("OnApplicationPause", &AdsManager::OnApplicationPause);
}
