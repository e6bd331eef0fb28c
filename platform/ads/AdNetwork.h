#pragma once

#include "platform/ads/AdCallback.h"
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdFormat.h"
#include "platform/ads/AdUnitSettings.h"
#include "platform/ads/AdViewPosition.h"

#include <cstdint>
#include <functional>
#include <glm/vec4.hpp>
#include <optional>
#include <string_view>

namespace ads {

using AdHandler = std::function<void(const AdCallback&)>;
using HandlerId = std::uint64_t;

// The simulated ad-mediation network: one per program, seeded and configurable per unit (AdUnitSettings).
//
// Requests (load, show, create, ...) take effect at once: isReady() and the view state change in the
// call. Their results reach the game only through the registered handlers, and only from update(), which
// the frame loop calls once per frame on the main thread. Loads complete after their latency; a shown
// full-screen ad is displayed at the next update, stays on screen for its display duration, reports its
// reward (rewarded ads watched to the end) and is then hidden. All latencies and durations run on
// unscaled time (engine::Time::unscaledTime()), so a paused game (time scale 0) still gets its ads loaded
// and closed.
//
// Every operation is safe from any thread and from inside a handler. Handlers always run on the main
// thread, inside update(), in the order the network produced the reports; a report produced while
// handlers run (say, a load requested from a Loaded handler) is delivered by a later update().
//
// Trace (kind "ad"); requests are traced when made, reports when delivered:
//   "initialize", "initialized"
//   "load <format> <unit>", "loaded <format> <unit> <network>", "load-failed <format> <unit> <code>"
//   "show <format> <unit>", "displayed <format> <unit>", "display-failed <format> <unit> <code>"
//   "revenue <format> <unit> <network> <revenue>", "clicked <format> <unit>",
//   "reward <format> <unit> <label> <amount>", "hidden <format> <unit>"
//   "create <format> <unit> <position>", "background <format> <unit> <r> <g> <b> <a>",
//   "hide <format> <unit>", "destroy <format> <unit>", "expanded <format> <unit>",
//   "collapsed <format> <unit>"
// A request on the main thread is traced at once; one from another thread at the next update().
class AdNetwork {
public:
    // Serving settings. A unit takes its settings, with the override applied, when a load starts.
    // Asserts that the settings are valid (firstInvalidField() is empty).
    static void setDefaultSettings(const AdUnitSettings& settings);
    static void configureUnit(std::string_view unitId, const AdUnitSettings& settings);
    static AdUnitSettings settingsFor(std::string_view unitId); // with the override applied
    static void setOverride(AdOverride mode);
    static AdOverride currentOverride();
    // From initialize() to the initialised report. [Units: s] [Limit: >= 0] default 0.
    static void setInitializeLatency(double seconds);

    // The handler is called once, from update(), when initialisation completes; a later call replaces it.
    static void setInitializedHandler(std::function<void()> handler);
    // Repeated calls while initialising or initialised do nothing.
    static void initialize();
    static bool isInitialized();

    // Handlers of one format and event are called in the order they were added. Asserts that the format
    // raises the event (formatRaises()). A handler removed while reports are delivered is not called
    // again, even for the report being delivered; one added then receives the next report.
    static HandlerId addHandler(AdFormat format, AdEvent event, AdHandler handler);
    static void removeHandler(HandlerId id);

    // Full-screen formats only (interstitial, rewarded, app-open); asserts otherwise.
    // load() does nothing while the unit is loading, loaded or on screen. Before initialisation completes
    // it fails with NotInitialized. show() of a unit that is not ready fails with NotReady; while another
    // full-screen ad is on screen, with AlreadyShowing (the unit stays loaded).
    static void load(AdFormat format, std::string_view unitId);
    static bool isReady(AdFormat format, std::string_view unitId);
    static void show(AdFormat format, std::string_view unitId);
    static bool isShowing(AdFormat format, std::string_view unitId);

    // Views. Creating starts a load; creating an existing view starts over, hidden, at the new position.
    // A view shown while loaded counts one impression (Displayed, RevenuePaid); one shown before its ad
    // has loaded counts it when the load completes. Operations on a view that does not exist do nothing.
    static void createBanner(std::string_view unitId, AdViewPosition position);
    static void setBannerBackgroundColour(std::string_view unitId, glm::vec4 rgba); // [Limit: 0..1 each]
    static void showBanner(std::string_view unitId);
    static void destroyBanner(std::string_view unitId);
    static void createMediumRectangle(std::string_view unitId, AdViewPosition position);
    static void showMediumRectangle(std::string_view unitId);
    static void hideMediumRectangle(std::string_view unitId);
    static bool isVisible(AdFormat format, std::string_view unitId); // shown and loaded

    // What a renderer needs to draw a view; nullopt when the view does not exist.
    struct ViewState {
        AdViewPosition position = AdViewPosition::BottomCenter;
        glm::vec4 background{0.0f}; // transparent until set
        bool loaded = false;
        bool shown = false;
    };
    static std::optional<ViewState> viewState(AdFormat format, std::string_view unitId);

    // The player. click() on an ad on screen reports Clicked; on a view also Expanded and Collapsed, as
    // the player comes straight back. close() ends a full-screen ad on screen now: Hidden, no reward.
    // Both do nothing when the ad is not on screen.
    static void click(AdFormat format, std::string_view unitId);
    static void close(AdFormat format, std::string_view unitId);

    // Main thread only, once per frame where scheduled calls run; not from inside a handler. Completes
    // what is due, then delivers every pending report.
    static void update();
};

} // namespace ads
