/*
 * Turns each event call into a JSON object and hands it to record, which numbers it, traces it and
 * adds it to a batch; commit writes that batch through an EventStore. One State object holds the
 * store, the batch and the counters between calls; readStore does without it and uses an
 * EventStore of its own. A memory store is opened on demand, so events may come before openFile,
 * but openFile drops that store, so events meant for the file must follow it. Switching stores,
 * closing and resetting go through closeStore, which first tries to commit the waiting batch.
 */
#include "platform/analytics/Analytics.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "platform/analytics/EventStore.h"

#include <fmt/format.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

namespace analytics {

namespace {

using Json = nlohmann::ordered_json;
constexpr std::string_view fileName = "analytics.sqlite";

struct State {
    std::unique_ptr<EventStore> store; // opened in memory on first use
    std::filesystem::path file;        // empty: in memory
    std::vector<AnalyticsEvent> batch;
    double batchStartedAt = 0; // unscaled time of the batch's first event, or of the last failed commit
    bool retrying = false;     // a commit failed: wait for the age limit before the next try
    std::size_t batchEvents = 64;
    double batchSeconds = 2.0;
    std::int64_t nextSequence = 1;
    bool initialized = false;
};

State state;

void commit();

// Commits before the store and path are dropped, because commit writes to the open store and needs
// the path to recover from a corrupt file.
void closeStore() {
    if (state.store)
        commit();
    state.store.reset();
    state.file.clear();
}

// The hook runs closeStore before the state is replaced, so waiting events are tried against the
// open store first. The fresh State also brings back the default batch limits and clears the
// initialized flag.
const bool registered = (engine::Reset::add([] {
                             closeStore();
                             state = State{};
                         }),
                         true);

// Leaves nextSequence alone: commit relies on this to keep the numbering after a file goes bad,
// while the other callers set the number themselves.
void useMemory() {
    state.store = std::make_unique<EventStore>();
    state.store->open({}, false);
    state.file.clear();
}

EventStore& store() {
    (void)registered;
    if (!state.store) {
        useMemory();
        state.nextSequence = 1;
    }
    return *state.store;
}

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
    return std::filesystem::path(file.string() + std::string(suffix));
}

// Renames the unreadable file, and the journal files SQLite keeps beside it, to the first free
// "<file>.corrupt[-n]" name: a journal left behind would otherwise be played into the new store.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path aside = withSuffix(file, ".corrupt");
    // The names tried are .corrupt, .corrupt-2, .corrupt-3 and so on. Testing symlink_status also
    // counts a dangling link as taken, and a taken name must be passed over because rename could
    // replace it.
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
        aside = withSuffix(file, fmt::format(".corrupt-{}", n));
    // The database goes first: if it cannot be moved, its journals stay beside it and nothing has
    // changed.
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (std::string_view side : {"-journal", "-wal", "-shm"}) {
        fs::path from = withSuffix(file, side);
        if (fs::exists(fs::symlink_status(from, ec)))
            fs::rename(from, withSuffix(aside, side), ec);
    }
    return aside;
}

// Opens `file` for writing; an unreadable one is moved aside first. Returns false, having logged the one
// error line, when the file store cannot be used.
bool openWritable(const std::filesystem::path& file) {
    auto next = std::make_unique<EventStore>();
    EventStore::Outcome outcome = next->open(file, false);
    if (outcome.kind == EventStore::Outcome::Kind::Corrupt) {
        next->close();
        std::string moveError;
        auto aside = moveAside(file, moveError);
        if (!aside) {
            engine::Log::error(fmt::format("analytics store {} could not be read ({}) nor moved aside ({}); "
                                           "keeping events in memory for this run",
                                           file.string(), outcome.error, moveError));
            return false;
        }
        EventStore::Outcome fresh = next->open(file, false);
        if (!fresh.ok()) {
            engine::Log::error(
                fmt::format("analytics store {} could not be read ({}); moved it aside to {}, "
                            "but a new one could not be started ({}); keeping events in memory",
                            file.string(), outcome.error, aside->string(), fresh.error));
            return false;
        }
        engine::Log::error(fmt::format("analytics store {} could not be read ({}); moved it aside to {} and "
                                       "started a new one",
                                       file.string(), outcome.error, aside->string()));
    } else if (!outcome.ok()) {
        engine::Log::error(
            fmt::format("analytics store {} could not be opened ({}); keeping events in memory "
                        "for this run",
                        file.string(), outcome.error));
        return false;
    }
    // State changes only at this point, so after a false return the caller still has to supply a
    // store, which commit and openFile do with useMemory.
    state.store = std::move(next);
    state.file = file;
    return true;
}

void commit() {
    if (state.batch.empty())
        return;
    EventStore::Outcome outcome = store().append(state.batch);
    if (outcome.kind == EventStore::Outcome::Kind::Corrupt && !state.file.empty()) {
        // The file went bad under us: start a new one and write the batch there, so nothing is lost.
        std::filesystem::path file = state.file;
        state.store.reset();
        if (!openWritable(file))
            useMemory();
        // The batch keeps its numbers through the switch: if events 65 to 128 failed, a new store
        // begins at 65.
        outcome = store().append(state.batch);
    }
    if (outcome.ok()) {
        state.batch.clear();
        state.retrying = false;
        return;
    }
    // One error line covers a run of failures: retrying stays set until a commit succeeds, after
    // which a new failure is logged again.
    if (!state.retrying)
        engine::Log::error(
            fmt::format("analytics events could not be written to {} ({}); keeping them to retry",
                        state.file.empty() ? std::string("memory") : state.file.string(), outcome.error));
    state.retrying = true;
    // Restarts the age from the failure, so with a limit of 2 s a commit that failed at 30.0 is
    // tried again from 32.0, not on each frame or event. flush and closeStore do not wait for
    // this.
    state.batchStartedAt = engine::Time::unscaledTime();
}

// The limit is inclusive, so a limit of 0 makes record try a commit with each event.
bool batchIsOld() {
    return !state.batch.empty() && engine::Time::unscaledTime() - state.batchStartedAt >= state.batchSeconds;
}

void record(std::string_view type, const Json& fields) {
    // Must come before a number is taken, since opening a store on demand sets nextSequence back
    // to 1.
    store();
    // An indent of -1 gives compact text, and the replace handler turns invalid UTF-8 into the
    // replacement character, where the default handler would throw.
    std::string text = fields.dump(-1, ' ', false, Json::error_handler_t::replace);
    engine::Trace::record("analytics", fmt::format("{} {}", type, text));
    if (state.batch.empty())
        state.batchStartedAt = engine::Time::unscaledTime();
    state.batch.push_back({state.nextSequence++, engine::Time::time(), std::string(type), std::move(text)});
    // While retrying, the count is ignored: a batch held at 64 events would otherwise try a commit
    // with each new event.
    if ((!state.retrying && state.batch.size() >= state.batchEvents) || batchIsOld())
        commit();
}

// These words go into stored events, so changing one makes new records differ from older ones. A
// value outside the enumerators falls past the switch to "unknown".
std::string_view statusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "start";
    case ProgressionStatus::Complete:
        return "complete";
    case ProgressionStatus::Fail:
        return "fail";
    }
    return "unknown";
}

std::string_view actionName(AdAction action) {
    switch (action) {
    case AdAction::Show:
        return "show";
    case AdAction::Loaded:
        return "loaded";
    case AdAction::FailedShow:
        return "failedShow";
    case AdAction::Clicked:
        return "clicked";
    case AdAction::RewardReceived:
        return "rewardReceived";
    }
    return "unknown";
}

std::string_view adTypeName(AdType type) {
    switch (type) {
    case AdType::RewardedVideo:
        return "rewardedVideo";
    case AdType::Interstitial:
        return "interstitial";
    case AdType::Banner:
        return "banner";
    case AdType::AppOpen:
        return "appOpen";
    }
    return "unknown";
}

std::string text(std::string_view view) {
    return std::string(view);
}

} // namespace

void Analytics::initialize() {
    if (state.initialized)
        return;
    state.initialized = true;
    engine::Trace::record("analytics", "initialize");
}

bool Analytics::isInitialized() {
    return state.initialized;
}

void Analytics::progressionEvent(ProgressionStatus status, std::string_view progression01,
                                 std::string_view progression02, std::string_view progression03,
                                 std::optional<int> score) {
    Json fields;
    fields["status"] = text(statusName(status));
    fields["progression01"] = text(progression01);
    if (!progression02.empty())
        fields["progression02"] = text(progression02);
    if (!progression03.empty())
        fields["progression03"] = text(progression03);
    // A score of 0 is still written; only an absent one leaves the field out.
    if (score)
        fields["score"] = *score;
    record("progression", fields);
}

void Analytics::businessEvent(std::string_view currency, int amount, std::string_view itemType,
                              std::string_view itemId, std::string_view cartType, std::string_view receipt,
                              std::string_view signature) {
    Json fields;
    fields["currency"] = text(currency);
    fields["amount"] = amount;
    fields["itemType"] = text(itemType);
    fields["itemId"] = text(itemId);
    fields["cartType"] = text(cartType);
    fields["receipt"] = text(receipt);
    fields["signature"] = text(signature);
    record("business", fields);
}

void Analytics::designEvent(std::string_view eventId, std::optional<double> value) {
    Json fields;
    fields["eventId"] = text(eventId);
    if (value)
        fields["value"] = *value;
    record("design", fields);
}

void Analytics::adEvent(AdAction action, AdType type, std::string_view adSdkName,
                        std::string_view adPlacement, const CustomFields& customFields) {
    Json fields;
    fields["action"] = text(actionName(action));
    fields["adType"] = text(adTypeName(type));
    fields["adSdkName"] = text(adSdkName);
    fields["adPlacement"] = text(adPlacement);
    if (!customFields.empty()) {
        Json custom = Json::object();
        // Assigning by key overwrites in place: the entries a=1, b=2, a=3 give {"a":3.0,"b":2.0},
        // with a still first.
        for (const auto& field : customFields)
            std::visit([&](const auto& value) { custom[field.key] = value; }, field.value);
        fields["customFields"] = std::move(custom);
    }
    record("ad", fields);
}

void Analytics::openFile(const std::filesystem::path& dataDir) {
    closeStore();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!openWritable(dataDir / fileName))
        useMemory();
    // Continues the file's numbering: a last stored number of 128 gives 129, and an empty store
    // gives 1.
    state.nextSequence = store().lastSequence() + 1;
}

void Analytics::openInMemory() {
    closeStore();
    useMemory();
    state.nextSequence = 1;
}

void Analytics::close() {
    closeStore();
}
std::filesystem::path Analytics::filePath() {
    return state.file;
}

// Commits nothing by itself. With 20 events waiting and a new limit of 10, the next event commits
// all 21, unless a failed commit is waiting for its retry.
void Analytics::setBatchLimits(std::size_t events, double seconds) {
    ENGINE_ASSERT(events >= 1, "an analytics batch holds at least one event");
    ENGINE_ASSERT(seconds >= 0, "the analytics batch age limit must not be negative");
    state.batchEvents = events;
    state.batchSeconds = seconds;
}

void Analytics::update() {
    if (batchIsOld())
        commit();
}

void Analytics::flush() {
    commit();
}
std::size_t Analytics::pendingCount() {
    return state.batch.size();
}

// Waiting events are not included, so call flush first to see them. If reading fails partway, the
// events read so far are returned after the error line.
std::vector<AnalyticsEvent> Analytics::storedEvents() {
    std::vector<AnalyticsEvent> events;
    EventStore::Outcome outcome = store().readAll(events);
    if (!outcome.ok())
        engine::Log::error(fmt::format("analytics store could not be read ({})", outcome.error));
    return events;
}

StoreReading Analytics::readStore(const std::filesystem::path& dataDir) {
    std::filesystem::path file = dataDir / fileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return {};
    EventStore reader;
    EventStore::Outcome outcome = reader.open(file, true);
    StoreReading reading;
    if (outcome.ok())
        outcome = reader.readAll(reading.events);
    // A failed read drops the events already gathered, so the caller gets either the whole store
    // or an error.
    if (!outcome.ok())
        return {false, fmt::format("{}: {}", file.string(), outcome.error), {}};
    return reading;
}

} // namespace analytics
