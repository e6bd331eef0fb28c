/*
 * Turns scenario steps into ScriptedInput calls. Each handler finds its main argument under its
 * own step key, reads it with the small helpers below, and returns an empty string on success or a
 * message that says what was wrong. Arguments are checked before ScriptedInput is called, so a
 * step with a malformed argument plays nothing. The element steps can also fail afterwards, when
 * ScriptedInput reports that it could not act on the path.
 */
#include "engine/scenario/InputSteps.h"

#include "engine/core/Fields.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scenario/Scenario.h"

#include <fmt/format.h>
#include <optional>

namespace engine {

namespace {
constexpr float maxPixels = 100000; // a screen point or a look delta, either way
constexpr int maxFrames = 3600;

// Two finite numbers, each within -limit..limit.
bool point(const Value* v, glm::vec2& out, float limit = maxPixels) {
    // Read into a local first, so `out` keeps its old value when the step is refused. A null `v`,
    // from an absent member, is refused as well.
    glm::vec2 p;
    if (!v || !Codec<glm::vec2>::read(*v, p, nullptr) || glm::abs(p.x) > limit || glm::abs(p.y) > limit)
        return false;
    out = p;
    return true;
}

// "frames" is optional (byDefault); a value given must be an integer from 1 to maxFrames.
std::optional<int> framesOf(const Value& step, int byDefault = 10) {
    // Three outcomes: absent gives the default, a good value gives itself, and anything else, such
    // as 0, 2.5 or 3601, gives nullopt, which callers answer with badFrames.
    const Value* f = step.member("frames");
    if (!f)
        return byDefault;
    if (f->isInt() && f->asInt() >= 1 && f->asInt() <= maxFrames)
        return int(f->asInt());
    return std::nullopt;
}

std::string badFrames() {
    return fmt::format("\"frames\" takes an integer from 1 to {}", maxFrames);
}

// "finger": 1..9, default 1.
bool fingerOf(const Value& step, int& finger) {
    // Set before the lookup, so an absent "finger" succeeds with finger 1.
    finger = 1;
    const Value* f = step.member("finger");
    if (!f)
        return true;
    if (!f->isInt() || f->asInt() < 1 || f->asInt() > ScriptedInput::kMaxFinger)
        return false;
    finger = int(f->asInt());
    return true;
}

// Returns the error message, or an empty string once `out` holds the path.
std::string pathOf(const Value& step, const char* key, std::string& out) {
    const Value* v = step.member(key);
    if (!v || !v->isString())
        return fmt::format("\"{}\" must name a UI element path", key);
    out = v->asString();
    return {};
}
} // namespace

void addInputSteps() {
    Scenario::addStepKind("moveInput", [](const Value& step) -> std::string {
        glm::vec2 axes;
        // The limit applies to each axis alone, so [1, 1] is accepted although its length is about
        // 1.41.
        if (!point(step.member("moveInput"), axes, 1))
            return "\"moveInput\" takes [x, y] in -1..1";
        ScriptedInput::move(axes);
        return {};
    });
    Scenario::addStepKind("look", [](const Value& step) -> std::string {
        glm::vec2 delta;
        if (!point(step.member("look"), delta))
            return fmt::format("\"look\" takes [dx, dy] in screen pixels per frame, each within {}",
                               maxPixels);
        ScriptedInput::look(delta);
        return {};
    });
    Scenario::addStepKind("run", [](const Value& step) -> std::string {
        const Value* v = step.member("run");
        if (!v || !v->isBool())
            return "\"run\" takes true or false";
        ScriptedInput::run(v->asBool());
        return {};
    });
    Scenario::addStepKind("tap", [](const Value& step) -> std::string {
        glm::vec2 at;
        if (!point(step.member("tap"), at))
            return fmt::format("\"tap\" takes a screen point [x, y], each within {}", maxPixels);
        ScriptedInput::tap(at);
        return {};
    });
    Scenario::addStepKind("tapElement", [](const Value& step) -> std::string {
        std::string path;
        if (auto error = pathOf(step, "tapElement", path); !error.empty())
            return error;
        // The path is looked up when the step runs, so the element has to exist by then.
        if (!ScriptedInput::tapElement(path))
            return fmt::format("no UI element at \"{}\"", path);
        return {};
    });
    Scenario::addStepKind("touchDown", [](const Value& step) -> std::string {
        int finger = 1;
        if (!fingerOf(step, finger))
            return "\"finger\" takes 1 to 9";
        // One key takes two forms: a string is an element path, anything else has to read as a
        // point. A missing member is null here and is refused by point.
        const Value* at = step.member("touchDown");
        glm::vec2 where;
        if (at && at->isString())
            return ScriptedInput::touchDownElement(at->asString(), finger)
                       ? std::string()
                       : fmt::format("no UI element at \"{}\"", at->asString());
        if (!point(at, where))
            return "\"touchDown\" takes a screen point [x, y] or a UI element path";
        ScriptedInput::touchDown(where, finger);
        return {};
    });
    Scenario::addStepKind("touchMove", [](const Value& step) -> std::string {
        int finger = 1;
        if (!fingerOf(step, finger))
            return "\"finger\" takes 1 to 9";
        glm::vec2 to;
        if (!point(step.member("touchMove"), to))
            return "\"touchMove\" takes a screen point [x, y]";
        // Without "frames" a touchMove takes 1 frame, where the drag steps take framesOf's default
        // of 10.
        auto frames = framesOf(step, 1);
        if (!frames)
            return badFrames();
        ScriptedInput::touchMove(to, *frames, finger);
        return {};
    });
    Scenario::addStepKind("touchUp", [](const Value& step) -> std::string {
        int finger = 1;
        const Value* v = step.member("touchUp");
        // Only true is accepted: {"touchUp": false} is an error, not a step that does nothing.
        if (!v || !v->isBool() || !v->asBool() || !fingerOf(step, finger))
            return "\"touchUp\" takes true, with an optional \"finger\" 1 to 9";
        ScriptedInput::touchUp(finger);
        return {};
    });
    Scenario::addStepKind("drag", [](const Value& step) -> std::string {
        glm::vec2 from, to;
        // Both ends must read as points before anything is played.
        if (!point(step.member("drag"), from) || !point(step.member("to"), to))
            return fmt::format("\"drag\" takes a screen point and \"to\" another, each within {}", maxPixels);
        auto frames = framesOf(step);
        if (!frames)
            return badFrames();
        ScriptedInput::drag(from, to, *frames);
        return {};
    });
    Scenario::addStepKind("dragElement", [](const Value& step) -> std::string {
        std::string path;
        if (auto error = pathOf(step, "dragElement", path); !error.empty())
            return error;
        auto frames = framesOf(step);
        if (!frames)
            return badFrames();
        glm::vec2 to;
        bool ok = false;
        // "onto" wins when both targets are given. An "onto" that is not a string is passed over,
        // and the step then needs a valid "to".
        if (const Value* onto = step.member("onto"); onto && onto->isString())
            ok = ScriptedInput::dragElementTo(path, onto->asString(), *frames);
        else if (point(step.member("to"), to))
            ok = ScriptedInput::dragElement(path, to, *frames);
        else
            return "\"dragElement\" needs \"to\": [x, y] or \"onto\": \"Path\"";
        return ok ? std::string() : fmt::format("cannot drag \"{}\"", path);
    });
}

} // namespace engine
