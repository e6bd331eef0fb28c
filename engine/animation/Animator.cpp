/*
 * Runs a one-layer state machine from declaration lists that content or code fills, and a working
 * parameter table that build() derives from them on first use. The setters reach the table through
 * find(), and raised triggers are also counted so that step() can skip its search when there are
 * none. Each late update, step() advances time, sends an ended non-looping state back to the
 * default, then consumes at most one trigger. State changes go through enter(), which keeps index,
 * length and time in agreement; overrideClip() readjusts length and time when it replaces the
 * playing clip.
 */
#include "engine/animation/Animator.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <fmt/format.h>

namespace engine {

namespace {
std::string_view typeName(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float:
        return "Float";
    case AnimatorParameterType::Int:
        return "Int";
    case AnimatorParameterType::Bool:
        return "Bool";
    case AnimatorParameterType::Trigger:
        return "Trigger";
    }
    return "?";
}
} // namespace

Animator::Animator() {
    wantHooks(HookLateUpdate);
}

void Animator::registerType() {
    // The lambda runs once, when the static is first initialised, so later calls register nothing
    // more.
    static const bool done = [] {
        Registry::enumeration<AnimatorParameterType>({"Float", "Int", "Bool", "Trigger"});
        Registry::add<Animator>("Animator")
            .field("parameters", &Animator::parameterList_)
            .field("states", &Animator::states_)
            .field("defaultState", &Animator::defaultState_)
            .operation("SetTrigger", ArgumentKind::String,
                       [](Animator& a, const Argument& arg) { a.setTrigger(std::get<std::string>(arg)); })
            .operation("Play", ArgumentKind::String,
                       [](Animator& a, const Argument& arg) { a.play(std::get<std::string>(arg)); });
        return true;
    }();
    (void)done;
}

// Const because the getters can also be the first use; the table and its flag are mutable for that
// reason.
void Animator::build() const {
    if (built_)
        return;
    // Set before the work, so a nested call returns at once instead of filling the table twice.
    built_ = true;
    const std::string& who = entity().name();
    for (const AnimatorParameter& p : parameterList_) {
        auto same = [&](const Parameter& q) { return q.name == p.name; };
        // Dropping the later duplicate keeps names unique in the table, which find() relies on
        // when it stops at the first match.
        if (std::any_of(parameters_.begin(), parameters_.end(), same)) {
            Log::error(fmt::format("Animator {}: parameter \"{}\" is declared twice; the first counts", who,
                                   p.name));
            continue;
        }
        Parameter q;
        q.name = p.name;
        q.type = p.type;
        q.number = p.defaultValue;
        // The cast drops the fraction: 2.7 becomes 2 and -2.7 becomes -2.
        q.integer = int(p.defaultValue);
        // A Trigger with a non-zero default still starts unset, which agrees with triggersSet_
        // being 0 when the table is built.
        q.flag = p.type == AnimatorParameterType::Bool && p.defaultValue != 0.0f;
        parameters_.push_back(std::move(q));
    }
    for (std::size_t i = 0; i < states_.size(); ++i) {
        const AnimatorState& s = states_[i];
        // stateIndex() gives the first match, so a mismatch means an earlier state has the name:
        // in Idle, Walk, Idle the last has i = 2 but index 0. The duplicate stays in the list, and
        // its trigger is still handled below.
        if (stateIndex(s.name) != int(i))
            Log::error(
                fmt::format("Animator {}: state \"{}\" is declared twice; the first counts", who, s.name));
        if (s.trigger.empty())
            continue;
        auto it = std::find_if(parameters_.begin(), parameters_.end(),
                               [&](const Parameter& q) { return q.name == s.trigger; });
        // Lets a state name a trigger that no parameter declares. A second state with the same
        // trigger finds this entry and adds nothing.
        if (it == parameters_.end())
            parameters_.push_back({s.trigger, AnimatorParameterType::Trigger, 0, 0, false});
        else if (it->type != AnimatorParameterType::Trigger)
            Log::error(
                fmt::format("Animator {}: state \"{}\" is played by \"{}\", a {} parameter, not a Trigger",
                            who, s.name, s.trigger, typeName(it->type)));
    }
    if (!defaultState_.empty() && stateIndex(defaultState_) < 0)
        Log::error(
            fmt::format("Animator {}: default state \"{}\" is not one of its states; the first state is", who,
                        defaultState_));
}

void Animator::addParameter(AnimatorParameter parameter) {
    parameterList_.push_back(std::move(parameter));
    // The next build() recreates the table from the whole list, so written values and pending
    // triggers are lost. The trigger count has to return to 0 together with the flags it counts.
    built_ = false;
    parameters_.clear();
    triggersSet_ = 0;
}

void Animator::addState(AnimatorState state) {
    states_.push_back(std::move(state));
    const std::string& trigger = states_.back().trigger;
    // A table already built gets the new trigger appended, which keeps the current values. One not
    // yet built is left alone, since build() will take the trigger from the state list.
    if (built_ && !trigger.empty() &&
        std::none_of(parameters_.begin(), parameters_.end(),
                     [&](const Parameter& q) { return q.name == trigger; }))
        parameters_.push_back({trigger, AnimatorParameterType::Trigger, 0, 0, false});
    startDefaultIfIdle();
}

void Animator::setDefaultState(std::string name) {
    defaultState_ = std::move(name);
}

int Animator::find(std::string_view name, AnimatorParameterType type, bool report) const {
    build();
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        const Parameter& p = parameters_[i];
        if (p.name != name)
            continue;
        if (p.type == type)
            return int(i);
        // The list holds names only and serves both kinds of fault, so a name first used with the
        // wrong type is not logged again, whatever type is asked for later.
        if (report && std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
            reported_.emplace_back(name);
            Log::error(fmt::format("Animator {}: parameter \"{}\" is a {}, not a {}", entity().name(), name,
                                   typeName(p.type), typeName(type)));
        }
        return -1;
    }
    if (report && std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
        reported_.emplace_back(name);
        Log::error(fmt::format("Animator {}: no {} parameter \"{}\"; declare it in the animator's parameters",
                               entity().name(), typeName(type), name));
    }
    return -1;
}

void Animator::setFloat(std::string_view name, float value) {
    int i = find(name, AnimatorParameterType::Float);
    // Writing the value already held stops here, so it leaves no trace record.
    if (i < 0 || parameters_[i].number == value)
        return;
    parameters_[i].number = value;
    trace(fmt::format("float {} {}", name, value));
}

void Animator::setInteger(std::string_view name, int value) {
    int i = find(name, AnimatorParameterType::Int);
    if (i < 0 || parameters_[i].integer == value)
        return;
    parameters_[i].integer = value;
    trace(fmt::format("int {} {}", name, value));
}

void Animator::setBool(std::string_view name, bool value) {
    int i = find(name, AnimatorParameterType::Bool);
    if (i < 0 || parameters_[i].flag == value)
        return;
    parameters_[i].flag = value;
    trace(fmt::format("bool {} {}", name, value));
}

void Animator::setTrigger(std::string_view name) {
    int i = find(name, AnimatorParameterType::Trigger);
    if (i < 0)
        return;
    // Adds 1 only when the flag goes from unset to set. Setting the same trigger twice adds 1,
    // then 0, so the count stays equal to the number of raised flags.
    triggersSet_ += !parameters_[i].flag;
    parameters_[i].flag = true;
    trace(fmt::format("trigger {}", name));
}

void Animator::resetTrigger(std::string_view name) {
    if (int i = find(name, AnimatorParameterType::Trigger); i >= 0) {
        // Subtracts 1 only if the trigger was set, so resetting an idle one cannot take the count
        // below zero.
        triggersSet_ -= parameters_[i].flag;
        parameters_[i].flag = false;
    }
}

float Animator::getFloat(std::string_view name) const {
    int i = find(name, AnimatorParameterType::Float);
    return i < 0 ? 0.0f : parameters_[i].number;
}

int Animator::getInteger(std::string_view name) const {
    int i = find(name, AnimatorParameterType::Int);
    return i < 0 ? 0 : parameters_[i].integer;
}

bool Animator::getBool(std::string_view name) const {
    int i = find(name, AnimatorParameterType::Bool);
    return i >= 0 && parameters_[i].flag;
}

bool Animator::isTriggerSet(std::string_view name) const {
    int i = find(name, AnimatorParameterType::Trigger);
    return i >= 0 && parameters_[i].flag;
}

bool Animator::hasParameter(std::string_view name, AnimatorParameterType type) const {
    // A mere question must not log an error, nor use up the single report the name gets.
    return find(name, type, false) >= 0;
}

int Animator::stateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name)
            return int(i);
    return -1;
}

int Animator::defaultIndex() const {
    if (states_.empty())
        return -1;
    // An empty name and an unknown one both end at state 0, so the result is a valid index
    // whenever there are states.
    int i = defaultState_.empty() ? 0 : stateIndex(defaultState_);
    return i < 0 ? 0 : i;
}

std::optional<AnimationClip> Animator::registeredClip(std::string_view clipName) const {
    // Searches from the newest override back. The key is the name a state's clip was declared
    // with, not the replacement's: once Walk is overridden by a clip called Run, asking for Walk
    // returns Run.
    for (auto it = overrides_.rbegin(); it != overrides_.rend(); ++it)
        if (it->first == clipName)
            return it->second;
    for (const AnimatorState& s : states_)
        if (s.clip.name == clipName)
            return s.clip;
    return std::nullopt;
}

float Animator::lengthOf(int index) const {
    // Needs a valid state index. The lookup cannot come back empty, because the state at that
    // index itself carries the name searched for.
    return registeredClip(states_[std::size_t(index)].clip.name)->length;
}

void Animator::enter(int index, float normalizedTime, bool announce) {
    current_ = index;
    length_ = lengthOf(index);
    time_ = normalizedTime * length_;
    if (announce)
        trace(fmt::format("state {}", states_[std::size_t(index)].name));
}

void Animator::startDefaultIfIdle() {
    build();
    // This runs after every added state as well as at creation, so the test on current_ keeps a
    // playing state from being restarted.
    if (current_ < 0 && !states_.empty())
        enter(defaultIndex(), 0, false);
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    build();
    if (layer != 0) {
        Log::error(
            fmt::format("Animator {}: no layer {}; the animator has layer 0 only", entity().name(), layer));
        return;
    }
    int i = stateIndex(state);
    if (i < 0) {
        Log::error(fmt::format("Animator {}: no state \"{}\" on layer 0", entity().name(), state));
        return;
    }
    enter(i, normalizedTime);
}

Animator::StateInfo Animator::currentStateInfo(int layer) const {
    build();
    if (layer != 0) {
        Log::error(
            fmt::format("Animator {}: no layer {}; the animator has layer 0 only", entity().name(), layer));
        return {};
    }
    if (current_ < 0)
        return {};
    const AnimatorState& s = states_[std::size_t(current_)];
    StateInfo info;
    info.name = s.name;
    info.clip = registeredClip(s.clip.name)->name;
    info.length = length_;
    // At 3.0 seconds into a looping 1.2 second clip this gives 2.5. A clip of length 0 cannot be
    // divided by, so it counts as being at the start if it loops and as finished if it does not.
    info.normalizedTime = length_ > 0 ? time_ / length_ : (s.loop ? 0.0f : 1.0f);
    info.loop = s.loop;
    return info;
}

void Animator::overrideClip(std::string_view clipName, AnimationClip clip) {
    build();
    // Only names carried by states are accepted; the name of an earlier replacement is refused
    // unless a state's clip has it too.
    if (std::none_of(states_.begin(), states_.end(),
                     [&](const AnimatorState& s) { return s.clip.name == clipName; })) {
        Log::error(fmt::format("Animator {}: no clip \"{}\" to override", entity().name(), clipName));
        return;
    }
    // Recorded before the clip is moved into the list, because the text needs its name.
    trace(fmt::format("override {} {}", clipName, clip.name));
    overrides_.emplace_back(std::string(clipName), std::move(clip));
    if (current_ >= 0 && states_[std::size_t(current_)].clip.name == clipName) {
        // Taken with the old length, before it is replaced: 0.5 seconds into a 2 second clip is
        // 0.25, which becomes 1 second if the new clip lasts 4.
        const float normalized = length_ > 0 ? time_ / length_ : 0.0f;
        length_ = lengthOf(current_);
        time_ = normalized * length_;
    }
}

void Animator::step(float dt) {
    build();
    if (current_ < 0)
        return;
    time_ += dt;
    // Comes before the triggers, so if a clip ends in a step that also has a trigger to play, the
    // trigger's state wins and both entries are traced. Time beyond the end is dropped, not
    // carried into the default state.
    if (!states_[std::size_t(current_)].loop && time_ >= length_)
        enter(defaultIndex(), 0);
    if (triggersSet_ == 0)
        return;
    // The order of the states decides, not the order in which triggers were set. If Jump is listed
    // before Attack and their separate triggers are both set, this step plays Jump; the other flag
    // stays raised, so the next step plays Attack.
    for (std::size_t i = 0; i < states_.size(); ++i) {
        const std::string& trigger = states_[i].trigger;
        if (trigger.empty())
            continue;
        // Silent, since this may run step after step while a trigger is pending. A name declared
        // with another type gives -1 and the state is passed over.
        int p = find(trigger, AnimatorParameterType::Trigger, false);
        if (p >= 0 && parameters_[std::size_t(p)].flag) {
            parameters_[std::size_t(p)].flag = false;
            --triggersSet_;
            enter(int(i), 0);
            break;
        }
    }
}

void Animator::onCreate() {
    startDefaultIfIdle();
}

void Animator::onLateUpdate() {
    step(Time::deltaTime());
}

void Animator::trace(std::string_view what) const {
    Trace::record("anim", fmt::format("{} {}", entity().name(), what));
}

} // namespace engine
