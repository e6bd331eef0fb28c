/*
 * Turns scripted gestures into Input calls spread over frames. Holds go straight to Input, while
 * taps, drags and held fingers are cut into closures in one queue, from which playStep(),
 * registered as an Input feeder, takes one per frame. Feeders run before the frame's input is
 * taken in, so a step shows in the frame that plays it. Held fingers are tracked at the place they
 * will have when the queue has drained, which lets moves be planned ahead.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/input/Input.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <deque>
#include <fmt/format.h>
#include <functional>
#include <glm/common.hpp>
#include <map>
#include <optional>

namespace engine {

namespace {
constexpr int finger = 0;

struct ScriptedInputState {
    std::deque<std::function<void()>> steps;
    std::map<int, glm::vec2> held; // held fingers at the end of the queue, where they will be
};
ScriptedInputState scriptedInputState;
const bool scriptedInputRegistered = (Reset::add([] { scriptedInputState = ScriptedInputState{}; }), true);

void playStep() {
    if (scriptedInputState.steps.empty())
        return;
    // Moved out and popped before the call, so the closure stays alive in a local even if the
    // queue changes while it runs.
    auto step = std::move(scriptedInputState.steps.front());
    scriptedInputState.steps.pop_front();
    step();
}

void queue(std::function<void()> step) {
    (void)scriptedInputRegistered;
    // Registered once for the program: feeders outlive a reset, which only empties the queue, and
    // a second registration would play two steps per frame.
    static const bool installed = (Input::addFeeder(playStep), true);
    (void)installed;
    scriptedInputState.steps.push_back(std::move(step));
}

std::optional<glm::vec2> centreOf(std::string_view path, std::string_view what) {
    std::optional<glm::vec2> centre = UiRect::screenCentreOf(path);
    if (!centre)
        Log::error(
            fmt::format("Can't {} UI element \"{}\": no entity with this path under a canvas", what, path));
    return centre;
}
} // namespace

void ScriptedInput::move(glm::vec2 axes) {
    axes = glm::clamp(axes, glm::vec2(-1.0f), glm::vec2(1.0f));
    Input::setAxis(Input::MoveX, axes.x);
    Input::setAxis(Input::MoveY, axes.y);
}

void ScriptedInput::look(glm::vec2 delta) {
    Input::setAxis(Input::LookX, delta.x);
    Input::setAxis(Input::LookY, delta.y);
}

void ScriptedInput::run(bool running) {
    Input::setButton(Input::Run, running);
}

void ScriptedInput::tap(glm::vec2 screenPoint) {
    // Down and lift are separate steps so that they land in separate frames.
    queue([screenPoint] { Input::beginTouch(finger, screenPoint); });
    queue([] { Input::endTouch(finger); });
}

void ScriptedInput::drag(glm::vec2 from, glm::vec2 to, int frames) {
    ENGINE_ASSERT(frames >= 1, "a drag moves in at least one frame");
    queue([from] { Input::beginTouch(finger, from); });
    for (int i = 1; i <= frames; ++i) {
        // Counting from 1 leaves out the start, already touched, and ends on the target: 0 to 90
        // in 3 frames gives 30, 60, 90. With the down and the lift the drag takes five frames.
        const glm::vec2 at = from + (to - from) * (float(i) / float(frames));
        queue([at] { Input::moveTouch(finger, at); });
    }
    queue([] { Input::endTouch(finger); });
}

bool ScriptedInput::tapElement(std::string_view path) {
    std::optional<glm::vec2> centre = centreOf(path, "tap");
    if (centre)
        tap(*centre);
    return centre.has_value();
}

bool ScriptedInput::dragElement(std::string_view path, glm::vec2 to, int frames) {
    std::optional<glm::vec2> centre = centreOf(path, "drag");
    if (centre)
        drag(*centre, to, frames);
    return centre.has_value();
}

bool ScriptedInput::dragElementTo(std::string_view path, std::string_view targetPath, int frames) {
    std::optional<glm::vec2> from = centreOf(path, "drag");
    // The target is looked up only when the source was found, so a failed call logs one error;
    // nothing is queued unless both exist.
    std::optional<glm::vec2> to = from ? centreOf(targetPath, "drop on") : std::nullopt;
    if (to)
        drag(*from, *to, frames);
    return to.has_value();
}

// The parameter hides the file's finger constant, which is why the closures here capture it.
void ScriptedInput::touchDown(glm::vec2 screenPoint, int finger) {
    ENGINE_ASSERT(finger >= 1 && finger <= kMaxFinger, "held fingers are 1 to 9");
    scriptedInputState.held[finger] = screenPoint;
    queue([finger, screenPoint] { Input::beginTouch(finger, screenPoint); });
}

bool ScriptedInput::touchDownElement(std::string_view path, int finger) {
    std::optional<glm::vec2> centre = centreOf(path, "touch");
    if (centre)
        touchDown(*centre, finger);
    return centre.has_value();
}

void ScriptedInput::touchMove(glm::vec2 to, int frames, int finger) {
    ENGINE_ASSERT(frames >= 1, "a move takes at least one frame");
    auto it = scriptedInputState.held.find(finger);
    // Nothing to move from, so the finger goes down in a single step and `frames` has no effect.
    if (it == scriptedInputState.held.end())
        return touchDown(to, finger);
    const glm::vec2 from = it->second;
    // Updated at once, though the steps play later. After a touch down at (0, 0), a move to (60,
    // 0) followed at once by one to (60, 40) starts the second from (60, 0).
    it->second = to;
    for (int i = 1; i <= frames; ++i) {
        const glm::vec2 at = from + (to - from) * (float(i) / float(frames));
        queue([finger, at] { Input::moveTouch(finger, at); });
    }
}

void ScriptedInput::touchUp(int finger) {
    // Erasing here, not when the step plays, makes a touchMove() called right after put the finger
    // down anew behind the queued lift.
    if (scriptedInputState.held.erase(finger) == 0)
        return;
    queue([finger] { Input::endTouch(finger); });
}

std::size_t ScriptedInput::pendingSteps() {
    return scriptedInputState.steps.size();
}

} // namespace engine
