/*
 * Simulates an ad network as a state machine driven by timers. A request locks one shared state,
 * moves a unit to its next phase at once, and starts that unit's timer or queues a report.
 * update() then completes the timers that are due, which queues more reports and may start further
 * timers, takes the whole queue, and calls the matching handlers with the lock released. Loads
 * succeed only after initialize() has been called and a later update() has completed it; one
 * requested earlier just queues a failure report.
 */
#include "platform/ads/AdNetwork.h"

#include "engine/core/Assert.h"
#include "engine/core/Random.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <deque>
#include <fmt/format.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ads {

namespace {

// A full-screen unit goes Idle, Loading, Ready, Opening, Showing and back to Idle; no fill or a
// display failure drops it to Idle early. Views go no further than Ready and track being shown in
// `visible`.
enum class Phase { Idle, Loading, Ready, Opening, Showing };
enum class Due { None, Initialize, LoadDone, Open, End };

// A timer started off the main thread cannot read the clock (the frame loop writes it), so it is
// anchored to the clock at the next update.
struct Timer {
    Due kind = Due::None;
    // Meaningful only once `anchored` is true; until then only `delay` is known.
    double at = 0;
    double delay = 0;
    bool anchored = false;
    // Start sequence shared by all timers, which breaks ties between timers due at the same time.
    std::uint64_t order = 0;
};

// Identified by format and id together, so one id used with two formats makes two units. One timer
// is enough because Loading, Opening and Showing each wait for a single thing.
struct Unit {
    AdFormat format = AdFormat::Banner;
    std::string id;
    Phase phase = Phase::Idle; // for views: Ready means the view has its ad
    Timer timer;
    AdUnitSettings settings; // taken when the current load started
    AdInfo info;
    // Number of the latest impression. A full-screen unit keeps it after the ad has closed, so
    // report() must choose which events carry it.
    std::uint64_t impression = 0;
    bool visible = false; // views only
    AdViewPosition position = AdViewPosition::BottomCenter;
    glm::vec4 background{0.0f};
};

struct HandlerEntry {
    HandlerId id = 0;
    AdFormat format = AdFormat::Banner;
    AdEvent event = AdEvent::Loaded;
    AdHandler handler;
};

// Queued under the lock and handed out by update() without it. The callback is a full copy, so a
// queued report survives later changes to its unit, or its destruction.
struct Delivery {
    bool initialized = false; // the initialisation report, else `callback`
    AdCallback callback;
};

enum class Init { NotStarted, Pending, Done };

struct State {
    AdUnitSettings defaults;
    std::map<std::string, AdUnitSettings, std::less<>> unitSettings;
    AdOverride mode = AdOverride::None;
    double initializeLatency = 0;
    std::function<void()> initializedHandler;
    Init init = Init::NotStarted;
    Timer initTimer;
    std::vector<HandlerEntry> handlers;
    HandlerId nextHandler = 1;
    std::vector<Unit> units; // in order of first use, which orders reports due at the same moment
    std::deque<Delivery> deliveries;
    std::vector<std::string> deferredTrace;
    std::uint64_t nextOrder = 1;
    std::uint64_t nextImpression = 1;
    std::uint64_t nextCreative = 1;
    bool updating = false;
    // Taken from the thread that constructs the State: the one running static initialisation at
    // start-up, and the one running the reset callback after a reset. update() asserts that it
    // runs on this thread.
    std::thread::id mainThread = std::this_thread::get_id();
};

// Guards all of `state`. It is not recursive: helpers that touch `state` expect it to be held
// already, except createView(), showView() and deliver(), which lock it themselves.
std::mutex mutex;
State state;
// The old state dies outside the lock: a handler's captures may call back into the network.
const bool registered = (engine::Reset::add([] {
                             // Declared before the lock guard and therefore destroyed after it,
                             // once the mutex is free again.
                             State old;
                             std::lock_guard lock(mutex);
                             std::swap(old, state);
                         }),
                         true);

bool onMainThread() {
    return std::this_thread::get_id() == state.mainThread;
}

// Traces at once on the main thread; text from another thread is kept until the next update()
// writes it. Needs the lock, since it reads and writes `state`.
void note(std::string text) {
    (void)registered;
    if (onMainThread())
        engine::Trace::record("ad", text);
    else
        state.deferredTrace.push_back(std::move(text));
}

// Overwrites whatever the timer was waiting for. On the main thread a delay of 2 at time 10 is due
// at 12; on another thread the 2 counts from the next update().
void start(Timer& timer, Due kind, double delay) {
    timer.kind = kind;
    timer.delay = delay;
    timer.order = state.nextOrder++;
    timer.anchored = onMainThread();
    if (timer.anchored)
        timer.at = engine::Time::unscaledTime() + delay;
}

// Chances of 0 and 1 are settled without using the random generator, so certain outcomes leave its
// sequence untouched for other draws.
bool draw(double chance) {
    if (chance <= 0)
        return false;
    if (chance >= 1)
        return true;
    return engine::Random::chance(chance);
}

// Settings are looked up by id alone, so units of different formats with the same id share them.
// The override is applied to a copy, which leaves the stored settings intact when the mode changes
// back.
AdUnitSettings effectiveSettings(std::string_view unitId) {
    auto it = state.unitSettings.find(unitId);
    return applyOverride(it != state.unitSettings.end() ? it->second : state.defaults, state.mode);
}

AdInfo baseInfo(const Unit& unit) {
    AdInfo info;
    info.revenue = unit.settings.revenue;
    info.placement = unit.settings.placement;
    info.networkPlacement = unit.settings.networkPlacement.empty() ? unit.id : unit.settings.networkPlacement;
    info.networkName = unit.settings.networkName;
    info.adUnitIdentifier = unit.id;
    info.dspName = unit.settings.dspName;
    info.adFormat = std::string(formatName(unit.format));
    return info;
}

// The pointer refers into `state.units`: adding or erasing a unit can invalidate it, so use it
// only under the same lock and before any such change.
Unit* find(AdFormat format, std::string_view unitId) {
    for (auto& unit : state.units)
        if (unit.format == format && unit.id == unitId)
            return &unit;
    return nullptr;
}

Unit& findOrAdd(AdFormat format, std::string_view unitId) {
    if (Unit* unit = find(format, unitId))
        return *unit;
    Unit& unit = state.units.emplace_back();
    unit.format = format;
    unit.id = std::string(unitId);
    // Filled in even before a first load, so that a failure report for a unit that was never
    // loaded still has its info.
    unit.settings = effectiveSettings(unitId);
    unit.info = baseInfo(unit);
    return unit;
}

std::string_view errorMessage(AdErrorCode code) {
    switch (code) {
    case AdErrorCode::None:
        return "";
    case AdErrorCode::NoFill:
        return "no fill";
    case AdErrorCode::NotInitialized:
        return "the network is not initialised yet";
    case AdErrorCode::NotReady:
        return "the ad is not ready";
    case AdErrorCode::AlreadyShowing:
        return "another full-screen ad is on screen";
    case AdErrorCode::DisplayFailed:
        return "the ad failed to display";
    }
    return "";
}

void report(const Unit& unit, AdEvent event, AdErrorCode code = AdErrorCode::None) {
    Delivery delivery;
    AdCallback& callback = delivery.callback;
    callback.format = unit.format;
    callback.event = event;
    callback.unitId = unit.id;
    callback.info = unit.info;
    callback.error = {code, std::string(errorMessage(code))};
    if (event == AdEvent::RewardReceived)
        callback.reward = {unit.settings.rewardLabel, unit.settings.rewardAmount};
    // These three events happen without an ad reaching the screen. Without the check they would
    // carry the number of the unit's previous impression instead of 0.
    if (event != AdEvent::Loaded && event != AdEvent::LoadFailed && event != AdEvent::DisplayFailed)
        callback.impression = unit.impression;
    state.deliveries.push_back(std::move(delivery));
}

// Gives both reports the same number, Displayed first. Numbers start at 1, which keeps 0 free to
// mean "no impression".
void countImpression(Unit& unit) {
    unit.impression = state.nextImpression++;
    report(unit, AdEvent::Displayed);
    report(unit, AdEvent::RevenuePaid);
}

// Refreshes settings and info first, so that even a failed load reports the current configuration.
// Later configuration or override changes don't touch a load already started.
void startLoad(Unit& unit) {
    unit.settings = effectiveSettings(unit.id);
    unit.info = baseInfo(unit);
    if (state.init != Init::Done) {
        unit.phase = Phase::Idle;
        // Clears any timer left from before, so that no stale completion can fire on a unit that
        // has just failed.
        unit.timer = {};
        report(unit, AdEvent::LoadFailed, AdErrorCode::NotInitialized);
        return;
    }
    unit.phase = Phase::Loading;
    start(unit.timer, Due::LoadDone, unit.settings.loadLatency);
}

void finishLoad(Unit& unit) {
    // Fill is decided when the load completes, not when it starts, so a no-fill report also comes
    // after the full load latency.
    if (!draw(unit.settings.fillRate)) {
        unit.phase = Phase::Idle;
        report(unit, AdEvent::LoadFailed, AdErrorCode::NoFill);
        return;
    }
    unit.phase = Phase::Ready;
    unit.info = baseInfo(unit);
    // The counter is shared by all units, so two units on the same network never get the same
    // creative: the first two loads end in "-1" and "-2".
    unit.info.creativeIdentifier = fmt::format("{}-{}", unit.settings.networkName, state.nextCreative++);
    report(unit, AdEvent::Loaded);
    // Counts the impression of a view that was shown while still loading; showView() counts it
    // when the ad is already there. Full-screen units never set `visible`.
    if (unit.visible)
        countImpression(unit);
}

void open(Unit& unit) {
    // A display failure uses up the loaded ad: the unit returns to Idle and needs a new load()
    // before it can be shown again.
    if (draw(unit.settings.displayFailureRate)) {
        unit.phase = Phase::Idle;
        report(unit, AdEvent::DisplayFailed, AdErrorCode::DisplayFailed);
        return;
    }
    unit.phase = Phase::Showing;
    countImpression(unit);
    bool closesEarly = unit.format == AdFormat::Rewarded && !unit.settings.watchToEnd;
    // A rewarded ad that isn't watched to the end stays for half its duration, so 30 seconds
    // become 15, and end() then reports no reward.
    double duration = unit.settings.displayDuration * (closesEarly ? 0.5 : 1.0);
    start(unit.timer, Due::End, duration);
}

// The one place a reward is reported: the end of an impression that reached its end on screen. Leaving
// the Showing phase here makes a second report for the same impression impossible.
void end(Unit& unit) {
    // The reward is queued before Hidden, so a handler that reacts to the ad closing already knows
    // whether it was earned. The settings are still those of this ad's load, as load() ignores a
    // unit that isn't Idle.
    if (unit.format == AdFormat::Rewarded && unit.settings.watchToEnd)
        report(unit, AdEvent::RewardReceived);
    report(unit, AdEvent::Hidden);
    unit.phase = Phase::Idle;
}

void fire(Unit& unit, Due kind) {
    switch (kind) {
    case Due::LoadDone:
        finishLoad(unit);
        break;
    case Due::Open:
        open(unit);
        break;
    case Due::End:
        end(unit);
        break;
    // Initialisation belongs to no unit; completeDue() handles it before getting here.
    case Due::None:
    case Due::Initialize:
        break;
    }
}

// Completes what is due, in the order it became due. Work that falls due while this runs (a zero display
// duration) waits for the next update.
void completeDue(double now) {
    // Runs before anything is collected, so a timer started on another thread with no delay is due
    // in this same update.
    auto anchor = [now](Timer& timer) {
        if (timer.kind != Due::None && !timer.anchored) {
            timer.at = now + timer.delay;
            timer.anchored = true;
        }
    };
    anchor(state.initTimer);
    for (auto& unit : state.units)
        anchor(unit.timer);

    // Holds an index and sort keys taken beforehand. Firing a timer adds or removes no units, so
    // the indices stay valid through the loop below.
    struct Pending {
        double at;
        std::uint64_t order;
        std::size_t unit; // npos: initialisation
    };
    std::vector<Pending> due;
    if (state.initTimer.kind != Due::None && state.initTimer.at <= now)
        due.push_back({state.initTimer.at, state.initTimer.order, std::string::npos});
    for (std::size_t i = 0; i < state.units.size(); ++i) {
        const Timer& timer = state.units[i].timer;
        if (timer.kind != Due::None && timer.at <= now)
            due.push_back({timer.at, timer.order, i});
    }
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        // Earlier due time first, then earlier start: with equal times, order 3 fires before order
        // 7. A long frame that makes several timers due still reports them in sequence.
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });

    for (const Pending& item : due) {
        if (item.unit == std::string::npos) {
            state.initTimer = {};
            state.init = Init::Done;
            // Goes through the same queue as the ad reports, so the initialised handler also runs
            // outside the lock and in its proper place among them.
            state.deliveries.push_back({true, {}});
            continue;
        }
        Unit& unit = state.units[item.unit];
        // Remember the kind and clear the timer before firing. open() starts the End timer in this
        // same slot, and clearing afterwards would erase it and leave the ad on screen.
        Due kind = unit.timer.kind;
        unit.timer = {};
        fire(unit, kind);
    }
}

std::string reportText(const AdCallback& c) {
    std::string_view format = formatName(c.format);
    switch (c.event) {
    case AdEvent::Loaded:
        return fmt::format("loaded {} {} {}", format, c.unitId, c.info.networkName);
    case AdEvent::LoadFailed:
        return fmt::format("load-failed {} {} {}", format, c.unitId, int(c.error.code));
    case AdEvent::Displayed:
        return fmt::format("displayed {} {}", format, c.unitId);
    case AdEvent::DisplayFailed:
        return fmt::format("display-failed {} {} {}", format, c.unitId, int(c.error.code));
    case AdEvent::Clicked:
        return fmt::format("clicked {} {}", format, c.unitId);
    case AdEvent::Hidden:
        return fmt::format("hidden {} {}", format, c.unitId);
    case AdEvent::RevenuePaid:
        return fmt::format("revenue {} {} {} {}", format, c.unitId, c.info.networkName, c.info.revenue);
    case AdEvent::RewardReceived:
        return fmt::format("reward {} {} {} {}", format, c.unitId, c.reward.label, c.reward.amount);
    case AdEvent::Expanded:
        return fmt::format("expanded {} {}", format, c.unitId);
    case AdEvent::Collapsed:
        return fmt::format("collapsed {} {}", format, c.unitId);
    }
    return {};
}

// Called without the lock. Handlers are copied under it and run after it is released, because a
// handler that called back into the network would otherwise deadlock on the mutex.
void deliver(const Delivery& delivery) {
    if (delivery.initialized) {
        engine::Trace::record("ad", "initialized");
        std::function<void()> handler;
        {
            std::lock_guard lock(mutex);
            handler = state.initializedHandler;
        }
        if (handler)
            handler();
        return;
    }
    const AdCallback& callback = delivery.callback;
    engine::Trace::record("ad", reportText(callback));
    // A copy, because handlers may add or remove entries while the loop runs. One added now is not
    // in it and first hears the next report.
    std::vector<std::pair<HandlerId, AdHandler>> targets;
    {
        std::lock_guard lock(mutex);
        for (const auto& entry : state.handlers)
            if (entry.format == callback.format && entry.event == callback.event)
                targets.emplace_back(entry.id, entry.handler);
    }
    for (const auto& [id, handler] : targets) {
        // Checked again before each call, so a handler removed by an earlier one for this same
        // report is skipped.
        bool stillThere = false;
        {
            std::lock_guard lock(mutex);
            stillThere = std::any_of(state.handlers.begin(), state.handlers.end(),
                                     [id = id](const HandlerEntry& entry) { return entry.id == id; });
        }
        if (stillThere)
            handler(callback);
    }
}

void assertFullScreen(AdFormat format) {
    ENGINE_ASSERT(isFullScreen(format),
                  "load, show and close are for full-screen formats; views are created");
}

void createView(AdFormat format, std::string_view unitId, AdViewPosition position) {
    std::lock_guard lock(mutex);
    Unit& unit = findOrAdd(format, unitId);
    // Everything the player could see is reset before the new load. startLoad() also replaces the
    // timer, so a load still running for the old view never completes.
    unit.visible = false;
    unit.position = position;
    unit.background = glm::vec4(0.0f);
    unit.impression = 0;
    note(fmt::format("create {} {} {}", formatName(format), unitId, positionName(position)));
    startLoad(unit);
}

void showView(AdFormat format, std::string_view unitId) {
    std::lock_guard lock(mutex);
    Unit* unit = find(format, unitId);
    // Showing a visible view again is ignored, and so counts no second impression.
    if (!unit || unit->visible)
        return;
    unit->visible = true;
    note(fmt::format("show {} {}", formatName(format), unitId));
    // A view that is still loading gets its impression from finishLoad() instead.
    if (unit->phase == Phase::Ready)
        countImpression(*unit);
}

} // namespace

void AdNetwork::setDefaultSettings(const AdUnitSettings& settings) {
    ENGINE_ASSERT(firstInvalidField(settings).empty(), "ad unit settings out of range");
    std::lock_guard lock(mutex);
    state.defaults = settings;
}

void AdNetwork::configureUnit(std::string_view unitId, const AdUnitSettings& settings) {
    ENGINE_ASSERT(firstInvalidField(settings).empty(), "ad unit settings out of range");
    std::lock_guard lock(mutex);
    state.unitSettings.insert_or_assign(std::string(unitId), settings);
}

AdUnitSettings AdNetwork::settingsFor(std::string_view unitId) {
    std::lock_guard lock(mutex);
    // What a load started now would use; a unit already loaded may hold older settings.
    return effectiveSettings(unitId);
}

void AdNetwork::setOverride(AdOverride mode) {
    std::lock_guard lock(mutex);
    state.mode = mode;
}

AdOverride AdNetwork::currentOverride() {
    std::lock_guard lock(mutex);
    return state.mode;
}

void AdNetwork::setInitializeLatency(double seconds) {
    ENGINE_ASSERT(seconds >= 0, "initialisation latency must not be negative");
    std::lock_guard lock(mutex);
    state.initializeLatency = seconds;
}

void AdNetwork::setInitializedHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex);
    state.initializedHandler = std::move(handler);
}

void AdNetwork::initialize() {
    std::lock_guard lock(mutex);
    // Covers both Pending and Done, so a repeated call can't restart the latency or report
    // initialisation twice.
    if (state.init != Init::NotStarted)
        return;
    state.init = Init::Pending;
    note("initialize");
    // Even with zero latency this completes only in update(), so isInitialized() stays false until
    // then.
    start(state.initTimer, Due::Initialize, state.initializeLatency);
}

bool AdNetwork::isInitialized() {
    std::lock_guard lock(mutex);
    return state.init == Init::Done;
}

HandlerId AdNetwork::addHandler(AdFormat format, AdEvent event, AdHandler handler) {
    ENGINE_ASSERT(formatRaises(format, event), "this ad format never raises this event");
    std::lock_guard lock(mutex);
    // Ids count up from 1 and are not reused until a reset, so removing an old id can't hit a
    // newer handler.
    HandlerId id = state.nextHandler++;
    state.handlers.push_back({id, format, event, std::move(handler)});
    return id;
}

void AdNetwork::removeHandler(HandlerId id) {
    std::lock_guard lock(mutex);
    std::erase_if(state.handlers, [id](const HandlerEntry& entry) { return entry.id == id; });
}

void AdNetwork::load(AdFormat format, std::string_view unitId) {
    assertFullScreen(format);
    std::lock_guard lock(mutex);
    Unit& unit = findOrAdd(format, unitId);
    // Keeps a loaded ad from being replaced and a running timer from being restarted. After a
    // failed load the unit is Idle, so it can be tried again.
    if (unit.phase != Phase::Idle)
        return;
    note(fmt::format("load {} {}", formatName(format), unitId));
    startLoad(unit);
}

bool AdNetwork::isReady(AdFormat format, std::string_view unitId) {
    assertFullScreen(format);
    std::lock_guard lock(mutex);
    const Unit* unit = find(format, unitId);
    return unit && unit->phase == Phase::Ready;
}

void AdNetwork::show(AdFormat format, std::string_view unitId) {
    assertFullScreen(format);
    std::lock_guard lock(mutex);
    // Adds a unit that was never loaded, so that the NotReady report below has one to describe.
    Unit& unit = findOrAdd(format, unitId);
    note(fmt::format("show {} {}", formatName(format), unitId));
    // Also catches a second show() of the same unit while it opens or is on screen, which
    // therefore reports NotReady and not AlreadyShowing.
    if (unit.phase != Phase::Ready) {
        report(unit, AdEvent::DisplayFailed, AdErrorCode::NotReady);
        return;
    }
    // Opening counts as busy, so of two ads shown in the same frame only the first goes ahead.
    // Views never reach these phases and don't block.
    bool busy = std::any_of(state.units.begin(), state.units.end(), [](const Unit& other) {
        return other.phase == Phase::Opening || other.phase == Phase::Showing;
    });
    if (busy) {
        report(unit, AdEvent::DisplayFailed, AdErrorCode::AlreadyShowing);
        return;
    }
    unit.phase = Phase::Opening;
    // The zero delay leaves the display, or its failure, to the next completeDue(); until then
    // isShowing() is already true, but click() and close() do nothing.
    start(unit.timer, Due::Open, 0);
}

bool AdNetwork::isShowing(AdFormat format, std::string_view unitId) {
    assertFullScreen(format);
    std::lock_guard lock(mutex);
    const Unit* unit = find(format, unitId);
    return unit && (unit->phase == Phase::Opening || unit->phase == Phase::Showing);
}

void AdNetwork::createBanner(std::string_view unitId, AdViewPosition position) {
    createView(AdFormat::Banner, unitId, position);
}

void AdNetwork::setBannerBackgroundColour(std::string_view unitId, glm::vec4 rgba) {
    std::lock_guard lock(mutex);
    Unit* unit = find(AdFormat::Banner, unitId);
    if (!unit)
        return;
    // createView() resets the colour to transparent, so it has to be set after the banner is
    // created.
    unit->background = rgba;
    note(fmt::format("background banner {} {} {} {} {}", unitId, rgba.r, rgba.g, rgba.b, rgba.a));
}

void AdNetwork::showBanner(std::string_view unitId) {
    showView(AdFormat::Banner, unitId);
}

void AdNetwork::destroyBanner(std::string_view unitId) {
    std::lock_guard lock(mutex);
    auto it = std::find_if(state.units.begin(), state.units.end(), [unitId](const Unit& unit) {
        return unit.format == AdFormat::Banner && unit.id == unitId;
    });
    if (it == state.units.end())
        return;
    // The timer goes with the unit, so a load in progress ends without a report. Reports already
    // queued are still delivered.
    state.units.erase(it);
    note(fmt::format("destroy banner {}", unitId));
}

void AdNetwork::createMediumRectangle(std::string_view unitId, AdViewPosition position) {
    createView(AdFormat::MediumRectangle, unitId, position);
}

void AdNetwork::showMediumRectangle(std::string_view unitId) {
    showView(AdFormat::MediumRectangle, unitId);
}

void AdNetwork::hideMediumRectangle(std::string_view unitId) {
    std::lock_guard lock(mutex);
    Unit* unit = find(AdFormat::MediumRectangle, unitId);
    if (!unit || !unit->visible)
        return;
    // The ad stays loaded: showing the view again needs no new load, but counts a new impression
    // with the same creative.
    unit->visible = false;
    note(fmt::format("hide mrec {}", unitId));
}

bool AdNetwork::isVisible(AdFormat format, std::string_view unitId) {
    std::lock_guard lock(mutex);
    const Unit* unit = find(format, unitId);
    return unit && !isFullScreen(format) && unit->visible && unit->phase == Phase::Ready;
}

std::optional<AdNetwork::ViewState> AdNetwork::viewState(AdFormat format, std::string_view unitId) {
    std::lock_guard lock(mutex);
    const Unit* unit = find(format, unitId);
    if (!unit || isFullScreen(format))
        return std::nullopt;
    return ViewState{unit->position, unit->background, unit->phase == Phase::Ready, unit->visible};
}

void AdNetwork::click(AdFormat format, std::string_view unitId) {
    std::lock_guard lock(mutex);
    const Unit* unit = find(format, unitId);
    if (!unit)
        return;
    if (isFullScreen(format)) {
        if (unit->phase == Phase::Showing)
            report(*unit, AdEvent::Clicked);
        return;
    }
    if (!unit->visible || unit->phase != Phase::Ready)
        return;
    // All three carry the number of the view's current impression and are delivered in this order.
    report(*unit, AdEvent::Clicked);
    report(*unit, AdEvent::Expanded);
    report(*unit, AdEvent::Collapsed);
}

void AdNetwork::close(AdFormat format, std::string_view unitId) {
    assertFullScreen(format);
    std::lock_guard lock(mutex);
    Unit* unit = find(format, unitId);
    if (!unit || unit->phase != Phase::Showing)
        return;
    // Without this the End timer would fire later and report Hidden a second time, with a reward
    // for a rewarded ad set to be watched to the end.
    unit->timer = {};
    report(*unit, AdEvent::Hidden);
    unit->phase = Phase::Idle;
}

void AdNetwork::update() {
    std::deque<Delivery> batch;
    {
        std::lock_guard lock(mutex);
        ENGINE_ASSERT(onMainThread(), "AdNetwork::update() runs on the main thread, in the frame loop");
        ENGINE_ASSERT(!state.updating, "AdNetwork::update() can't be called from inside an ad handler");
        state.updating = true;
        // Written before this update's reports, so a request from another thread is traced ahead
        // of its own result.
        for (const auto& text : state.deferredTrace)
            engine::Trace::record("ad", text);
        state.deferredTrace.clear();
        completeDue(engine::Time::unscaledTime());
        // Takes the queue as it stands. Reports that handlers cause go into the emptied one and
        // wait for a later update, so handlers that keep requesting can't hold up the frame.
        batch.swap(state.deliveries);
    }
    // A destructor clears the flag even when a handler throws; left set, it would make every later
    // update() assert.
    struct EndUpdate {
        ~EndUpdate() {
            std::lock_guard lock(mutex);
            state.updating = false;
        }
    } endUpdate;
    for (const auto& delivery : batch)
        deliver(delivery);
}

} // namespace ads
