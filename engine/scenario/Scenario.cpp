/*
 * Reads a scenario file into Settings and plays them against the World. Step handlers sit by key
 * in one table: read checks the file's members and that each step names a known kind, then run
 * loads a scene and passes each step to its handler, which returns an empty string or the error
 * that ends the run. "advance" needs no handler, as read and run treat it themselves. Glides
 * queued by "move" live in the resettable state and progress in a World system. The Settings given
 * to run should come from read, since run relies on its checks.
 */
#include "engine/scenario/Scenario.h"

#include "engine/content/Content.h"
#include "engine/content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scenario/InputSteps.h"

#include <fmt/format.h>
#include <map>

namespace engine {

namespace {
// A glide in progress. The target is held by Ref and looked up again every frame, since the entity
// may be gone before it arrives.
struct Move {
    Ref<Entity> target;
    glm::vec3 to;
    float speed;
};

struct State {
    std::vector<Move> moves;
    float frameTime = 1.0f / 60.0f;
};
// A function-local static is built on first use, so static initializers elsewhere can reach it in
// any order.
State& state() {
    static State s;
    return s;
}
const bool registered = (Reset::add([] { state() = State{}; }), true);

// Kept apart from State, so a reset drops the running moves but not the registered step kinds.
std::map<std::string, Scenario::StepHandler>& kinds() {
    static std::map<std::string, Scenario::StepHandler> map;
    return map;
}

// Returns null exactly when it has filled in `error`, so callers need to test only the pointer.
Entity* entityAt(const Value& step, const char* key, std::string& error) {
    const Value* path = step.member(key);
    if (!path || !path->isString()) {
        error = fmt::format("\"{}\" must name an object path", key);
        return nullptr;
    }
    Entity* e = World::get().findByPath(path->asString());
    if (!e)
        error = fmt::format("no object at path \"{}\"", path->asString());
    return e;
}

// Codec does the range check for T; a number it cannot read as T becomes an error instead of a
// changed value.
template <class T>
bool numberArgument(const Value& a, Argument& out, std::string& error, std::string_view kind) {
    T n{};
    if (!Codec<T>::read(a, n, nullptr)) {
        error = fmt::format("the argument {} is out of range for {}", a.asNumber(), kind);
        return false;
    }
    out = n;
    return true;
}

bool argumentOf(const Value* a, Argument& out, std::string& error) {
    // No argument is not an error: `out` stays the default Argument it was made as.
    if (!a || a->isNull())
        return true;
    switch (a->type()) {
    case Value::Type::Bool:
        out = a->asBool();
        return true;
    case Value::Type::Int:
        return numberArgument<int>(*a, out, error, "an integer");
    case Value::Type::Float:
        return numberArgument<float>(*a, out, error, "a float");
    case Value::Type::String:
        out = a->asString();
        return true;
    case Value::Type::Object:
        // An entity is passed in the object form, because a plain string stays a string even when
        // it looks like a path. An object without a string "object" falls to the general error
        // below.
        if (const Value* path = a->member("object"); path && path->isString()) {
            Entity* e = World::get().findByPath(path->asString());
            if (!e) {
                error = fmt::format("no object at path \"{}\"", path->asString());
                return false;
            }
            out = Ref<Entity>(e);
            return true;
        }
        break;
    default:
        break;
    }
    error = "an argument is a bool, a number, a string or {\"object\": \"Path\"}";
    return false;
}

std::string callStep(const Value& step) {
    std::string error;
    Entity* e = entityAt(step, "call", error);
    if (!e)
        return error;
    const Value* component = step.member("component");
    const Value* operation = step.member("operation");
    if (!operation || !operation->isString())
        return "a call needs an \"operation\" string";
    Argument arg;
    if (!argumentOf(step.member("argument"), arg, error))
        return error;
    std::string why;
    // Without a component, or with "Entity", the operation is called on the entity itself.
    if (!component || (component->isString() && component->asString() == "Entity")) {
        if (!Registry::callOnEntity(*e, operation->asString(), arg, &why))
            return why;
        return {};
    }
    if (!component->isString())
        return "\"component\" must be a type name";
    Component* c = Registry::componentOf(*e, component->asString());
    // entityAt has already established that "call" is present and a string, so it is read here
    // without a test.
    if (!c)
        return fmt::format("\"{}\" has no {} component", step.member("call")->asString(),
                           component->asString());
    if (!Registry::call(*c, operation->asString(), arg, &why))
        return why;
    return {};
}

std::string setActiveStep(const Value& step) {
    std::string error;
    Entity* e = entityAt(step, "setActive", error);
    if (!e)
        return error;
    const Value* active = step.member("active");
    if (!active || !active->isBool())
        return "\"active\" must be true or false";
    e->setActive(active->asBool());
    return {};
}

std::string moveStep(const Value& step) {
    std::string error;
    Entity* e = entityAt(step, "move", error);
    if (!e)
        return error;
    const Value* to = step.member("to");
    glm::vec3 target{0.0f};
    if (!to || !Codec<glm::vec3>::read(*to, target, nullptr))
        return "\"to\" must be [x, y, z]";
    const Value* speed = step.member("speed");
    // Without a speed the entity is placed at the target at once; with one, the step only queues a
    // glide and returns, and the following "advance" steps give it time to move.
    if (!speed) {
        e->transform().setPosition(target);
        return {};
    }
    if (!speed->isNumber() || !(speed->asNumber() > 0 && speed->asNumber() <= Scenario::maxSpeed))
        return fmt::format("\"speed\" must be a number of m/s above 0, at most {}", Scenario::maxSpeed);
    auto& moves = state().moves;
    // An entity has at most one glide: a new one replaces the old, or both would pull at it each
    // frame.
    std::erase_if(moves, [&](const Move& m) { return m.target.get() == e; });
    moves.push_back({Ref<Entity>(e), target, float(speed->asNumber())});
    return {};
}

void stepMoves() {
    for (auto& m : state().moves) {
        Entity* e = m.target.get();
        if (!e)
            continue;
        glm::vec3 p = e->transform().position();
        glm::vec3 d = m.to - p;
        float dist = glm::length(d);
        float stepLen = m.speed * Time::deltaTime();
        // The last stretch lands on the goal itself. At 3 m/s and 0.02 s a frame covers 0.06 m, so
        // 0.05 m left ends the glide. This also keeps a distance of 0 away from the division, and
        // lets the exact comparison below recognise arrival.
        e->transform().setPosition(dist <= stepLen ? m.to : p + d / dist * stepLen);
    }
    std::erase_if(state().moves, [](const Move& m) {
        Entity* e = m.target.get();
        return !e || e->transform().position() == m.to;
    });
}

// Called from both read and run, so the kinds exist whichever comes first. The guard also keeps
// stepMoves from being added twice, which would move glides two steps a frame.
void installBuiltIns() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // emplace keeps a handler already registered under the same key, whereas addStepKind replaces
    // it.
    kinds().emplace("call", callStep);
    kinds().emplace("setActive", setActiveStep);
    kinds().emplace("move", moveStep);
    addInputSteps();
    World::get().addSystem(FramePhase::Input, stepMoves);
}
} // namespace

void Scenario::addStepKind(std::string key, StepHandler handler) {
    kinds()[std::move(key)] = std::move(handler);
}

float Scenario::frameTime() {
    return state().frameTime;
}

std::optional<Scenario::Settings> Scenario::read(const std::filesystem::path& file, ContentFaults& faults) {
    (void)registered;
    // Has to come before the steps are checked, or "call" and "move" would be unknown kinds.
    installBuiltIns();
    auto doc = Content::readJson(file, faults);
    if (!doc)
        return std::nullopt;
    Settings s;
    auto bad = [&](const Value& at, std::string message) {
        Content::fault(faults, file, at, std::move(message));
    };
    if (!doc->isObject()) {
        bad(*doc, "a scenario is an object");
        return std::nullopt;
    }
    // Each key is tried first with its type and range, then by name alone, so a known key with a
    // bad value gets its own message and only a truly unknown one reaches the end. Faults are
    // gathered, not returned at the first.
    for (const auto& [key, member] : doc->asObject()) {
        if (key == "scene" && member.isString())
            s.scene = member.asString();
        else if (key == "buildIndex" && member.isInt() && member.asInt() >= 0 &&
                 member.asInt() <= maxBuildIndex)
            s.buildIndex = int(member.asInt());
        else if (key == "buildIndex")
            bad(member, fmt::format("\"buildIndex\" takes an integer from 0 to {}", maxBuildIndex));
        else if (key == "frameTime" && member.isNumber() && member.asNumber() >= minFrameTime &&
                 member.asNumber() <= maxFrameTime)
            s.frameTime = float(member.asNumber());
        else if (key == "frameTime")
            bad(member, fmt::format("\"frameTime\" takes seconds from {} to {}", minFrameTime, maxFrameTime));
        else if (key == "seed" && member.isInt() && member.asInt() >= 0)
            s.seed = std::uint64_t(member.asInt());
        else if (key == "seed")
            bad(member, "\"seed\" takes an integer, 0 or more");
        else if (key == "steps" && member.isArray())
            s.steps = member.asArray();
        else if (key == "scene" || key == "steps")
            bad(member, fmt::format("\"{}\" has the wrong type", key));
        else
            bad(member, fmt::format("unknown key \"{}\"", key));
    }
    for (const Value& step : s.steps) {
        if (!step.isObject() || step.asObject().empty()) {
            bad(step, "a step is an object");
            continue;
        }
        // The first member decides the kind, so "move" has to stand before "to" in the file. Only
        // the kind is checked here; apart from "advance", a step's arguments are checked when it
        // runs.
        const std::string& kind = step.asObject().front().first;
        if (kind == "advance") {
            const Value& seconds = step.asObject().front().second;
            if (!seconds.isNumber() || !(seconds.asNumber() >= 0 && seconds.asNumber() <= maxAdvance))
                bad(seconds, fmt::format("\"advance\" takes seconds from 0 to {}", maxAdvance));
        } else if (!kinds().contains(kind)) {
            bad(step, fmt::format("unknown step \"{}\"", kind));
        }
    }
    // The list is the caller's, so faults it already held on entry also make this return nothing.
    if (!faults.empty())
        return std::nullopt;
    return s;
}

void Scenario::addContentChecker() {
    Content::addChecker(
        {[](const std::filesystem::path& relative) {
             // Only a path whose first part is "Scenarios" is taken; an empty path has no first
             // part to read.
             return !relative.empty() && *relative.begin() == "Scenarios";
         },
         [](const std::filesystem::path& file, const Value&, ContentFaults& faults) { read(file, faults); }});
}

bool Scenario::run(const Settings& settings) {
    installBuiltIns();
    state().frameTime = settings.frameTime;
    // Seeded before the scene loads, so random draws made while loading repeat as well.
    if (settings.seed)
        Random::seed(*settings.seed);
    // A scene name wins over a build index, and with neither the first scene is loaded.
    if (!settings.scene.empty()) {
        Content::Result r = Content::loadScene(settings.scene);
        // Faults are logged before the result is tested, so they show whether or not the load
        // succeeded.
        for (const auto& f : r.faults)
            Log::error(f.text());
        if (!r.ok())
            return false;
    } else if (settings.buildIndex) {
        if (!Scenes::loadNow(*settings.buildIndex))
            return false;
    } else if (!Scenes::loadFirst()) {
        return false;
    }
    World& world = World::get();
    for (const Value& step : settings.steps) {
        const auto& [kind, value] = step.asObject().front();
        if (kind == "advance") {
            world.advance(value.asNumber(), settings.frameTime);
            continue;
        }
        // at() throws for a kind that is not in the table, which read has ruled out. The first
        // step to fail stops the run, and the steps after it are not played.
        std::string error = kinds().at(kind)(step);
        if (!error.empty()) {
            Log::error(fmt::format("scenario step {}: {}", step.pointer(), error));
            return false;
        }
    }
    return true;
}

} // namespace engine
