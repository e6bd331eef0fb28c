#pragma once

#include "platform/analytics/AnalyticsEvent.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace analytics {

// The analytics SDK: progression, business, design and ad events, kept durably and in order.
//
// Each event gets the next sequence number and the current game time, is traced as
//   "analytics <type> <fields>"   (for example: analytics design {"eventId":"Home Button Clicked"})
// and joins an in-memory batch. A batch is committed to the store in one transaction when it holds the
// batch's event limit, when its first event is older than the batch's age limit (checked by update() and
// by each new event; unscaled game time), and by flush() and close(). A committed event survives a crash;
// the events of an uncommitted batch do not. A store that fails to write keeps its batch and retries once
// the age limit has passed again.
//
// The store is `<dataDir>/analytics.sqlite`; after engine::Reset::all() it is in memory. A file that is
// not a readable store is moved aside (to "analytics.sqlite.corrupt", "analytics.sqlite.corrupt-2", ...,
// with its journal) with one error line, and a new store is started; nothing is deleted.
//
// Events sent before initialize() are kept like any other. Main thread only; every call is safe from
// inside an ad-network handler.
class Analytics {
public:
    // Traced as "analytics initialize"; later calls do nothing.
    static void initialize();
    static bool isInitialized();

    // Fields: "status" ("start", "complete", "fail"), "progression01", then "progression02" and
    // "progression03" when not empty, "score" when given.
    static void progressionEvent(ProgressionStatus status, std::string_view progression01,
                                 std::string_view progression02 = {}, std::string_view progression03 = {},
                                 std::optional<int> score = {});
    // Fields: "currency", "amount", "itemType", "itemId", "cartType", "receipt", "signature", all present.
    static void businessEvent(std::string_view currency, int amount, std::string_view itemType,
                              std::string_view itemId, std::string_view cartType,
                              std::string_view receipt = {}, std::string_view signature = {});
    // Fields: "eventId", then "value" when given.
    static void designEvent(std::string_view eventId, std::optional<double> value = {});
    // Fields: "action" ("show", "loaded", "failedShow", "clicked", "rewardReceived"), "adType"
    // ("rewardedVideo", "interstitial", "banner", "appOpen"), "adSdkName", "adPlacement", then
    // "customFields" when the table is not empty: an object of its entries in the given order (a key
    // given twice keeps its last value).
    static void adEvent(AdAction action, AdType type, std::string_view adSdkName,
                        std::string_view adPlacement, const CustomFields& customFields = {});

    // Opens (creating as needed) the store in `dataDir`, after closing the current one. When the file
    // cannot be opened at all, one error line says so and events are kept in memory for the run.
    static void openFile(const std::filesystem::path& dataDir);
    static void openInMemory();
    // Commits the batch and closes the store; later events go to a new store in memory. The program
    // calls this before it exits: a batch still in memory at exit is lost.
    static void close();
    static std::filesystem::path filePath(); // empty when in memory

    // [Limit: events >= 1] [Limit: seconds >= 0] defaults 64 events, 2 s.
    static void setBatchLimits(std::size_t events, double seconds);
    // Once per frame, from the frame loop: commits a batch that has reached its age limit.
    static void update();
    static void flush();
    static std::size_t pendingCount(); // events not yet committed

    // The committed events of the open store, in order.
    static std::vector<AnalyticsEvent> storedEvents();
    // Reads `<dataDir>/analytics.sqlite` without opening it for writing or changing it: what
    // `stealth analytics` prints. A missing file reads as no events.
    static StoreReading readStore(const std::filesystem::path& dataDir);
};

} // namespace analytics
