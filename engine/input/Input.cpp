/*
 * Buffers fed input and turns it into per-frame state. Feeding calls change the fed side of one
 * shared InputState; in the input phase takeFrame() runs the feeders, converts what was fed into
 * what the getters read, then passes pointers to the UI. Because feeders run first, what they feed
 * counts in the same frame. Feeding calls go through install(), which hooks takeFrame() into the
 * world. A reset clears the state but leaves the hook and the feeder list in place.
 */
#include "engine/input/Input.h"

#include "engine/core/Assert.h"
#include "engine/core/Reset.h"
#include "engine/core/World.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/PointerEvent.h"

#include <array>
#include <map>
#include <set>
#include <string>

namespace engine {

namespace {
// A finger as fed between frames. began and ended may both be set; takeTouches() then spreads them
// over two frames.
struct FedTouch {
    int fingerId;
    glm::vec2 position;
    glm::vec2 framePosition; // where the previous frame saw it
    bool began = true;
    bool ended = false;
    bool canceled = false;
    bool gone = false; // listed as ended: dropped after this frame
};

// Changes are kept as a list in feeding order, not folded into a final state, so a press and
// release between two frames are both noticed.
struct ButtonChange {
    std::string name;
    bool pressed;
};

// Members named fed, together with the pending button changes and mouse counts, collect input
// between frames; the rest is what one frame reads.
struct InputState {
    std::vector<FedTouch> fed;
    std::vector<Touch> touches;
    std::map<std::string, float, std::less<>> fedAxes, axes;
    std::vector<ButtonChange> buttonChanges;
    std::set<std::string, std::less<>> held, down, up;
    glm::vec2 fedMouse{0.0f};
    glm::vec2 mouse{0.0f};
    std::array<bool, 3> mouseHeld{}, mouseFed{}, mouseDown{}, mouseUp{};
    std::array<int, 3> mousePresses{}, mouseReleases{};
};
InputState inputState;
const bool inputRegistered = (Reset::add([] { inputState = InputState{}; }), true);

// Kept outside InputState so that the reset, which replaces that struct, does not drop the
// feeders.
std::vector<std::function<void()>>& feeders() {
    static std::vector<std::function<void()>> list;
    return list;
}

void takeTouches() {
    inputState.touches.clear();
    for (FedTouch& f : inputState.fed) {
        Touch t;
        t.fingerId = f.fingerId;
        t.position = f.position;
        // One phase per touch and frame, with Began first. A finger begun at (10, 10) and moved to
        // (30, 10) before the frame shows as Began at (30, 10), then as Stationary if nothing else
        // is fed. If it was also lifted, ended stays set and is reported a frame later.
        if (f.began) {
            t.phase = Touch::Phase::Began;
            f.began = false;
        } else if (f.ended) {
            t.phase = f.canceled ? Touch::Phase::Canceled : Touch::Phase::Ended;
            // A move fed in the same gap as the lift gets no Moved phase; it shows only in this
            // delta.
            t.deltaPosition = f.position - f.framePosition;
            f.gone = true;
        } else if (f.position != f.framePosition) {
            t.phase = Touch::Phase::Moved;
            t.deltaPosition = f.position - f.framePosition;
        } else {
            t.phase = Touch::Phase::Stationary;
        }
        f.framePosition = f.position;
        inputState.touches.push_back(t);
    }
    // Removal waits until the loop is over, since erasing inside it would invalidate the
    // iteration. The ended touch is still in the frame's list, just no longer in the fed one.
    std::erase_if(inputState.fed, [](const FedTouch& f) { return f.gone; });
}

void takeAxesAndButtons() {
    inputState.axes = inputState.fedAxes;
    inputState.down.clear();
    inputState.up.clear();
    // Replayed in order against held, so repeats have no effect. For a held button, a release then
    // a press puts the name in both up and down and leaves it held.
    for (const ButtonChange& c : inputState.buttonChanges) {
        if (c.pressed && !inputState.held.contains(c.name)) {
            inputState.held.insert(c.name);
            inputState.down.insert(c.name);
        } else if (!c.pressed && inputState.held.contains(c.name)) {
            inputState.held.erase(inputState.held.find(c.name));
            inputState.up.insert(c.name);
        }
    }
    inputState.buttonChanges.clear();
    // A press and release between two frames shows as both.
    for (std::size_t b = 0; b < 3; ++b) {
        inputState.mouseDown[b] = inputState.mousePresses[b] > 0;
        inputState.mouseUp[b] = inputState.mouseReleases[b] > 0;
        inputState.mouseHeld[b] = inputState.mouseFed[b];
        // The counts start from zero for the next gap, whereas mouseFed keeps its value because it
        // is the button's standing state.
        inputState.mousePresses[b] = inputState.mouseReleases[b] = 0;
    }
}

void sendPointers() {
    // A snapshot: a UI handler may feed more input, which waits for the next frame.
    const std::vector<Touch> touches = inputState.touches;
    for (const Touch& t : touches)
        switch (t.phase) {
        case Touch::Phase::Began:
            PointerDispatcher::pointerDown(t.fingerId, t.position);
            break;
        case Touch::Phase::Moved:
            PointerDispatcher::pointerMove(t.fingerId, t.position);
            break;
        case Touch::Phase::Ended:
            PointerDispatcher::pointerUp(t.fingerId, t.position);
            break;
        case Touch::Phase::Canceled:
            PointerDispatcher::cancel(t.fingerId);
            break;
        case Touch::Phase::Stationary:
            break;
        }
    const glm::vec2 mouse = inputState.fedMouse;
    // Must be compared before the next line overwrites the position the previous frame saw.
    const bool moved = mouse != inputState.mouse;
    inputState.mouse = mouse;
    // A press carries the position itself, so no separate move is sent with it. Moving the mouse
    // without button 0 held sends nothing to the UI.
    if (inputState.mouseDown[0])
        PointerDispatcher::pointerDown(PointerEvent::Mouse, mouse);
    else if (moved && inputState.mouseHeld[0])
        PointerDispatcher::pointerMove(PointerEvent::Mouse, mouse);
    // Not an else branch: a click that fits between two frames sends down and then up in one
    // frame. After a plain release mouseHeld is already false, so a last movement reaches the UI
    // only as the position of the up.
    if (inputState.mouseUp[0])
        PointerDispatcher::pointerUp(PointerEvent::Mouse, mouse);
}

void takeFrame() {
    // Loops over a copy, because a feeder may call addFeeder() and make the list reallocate. One
    // added this way first runs in the next frame.
    for (const auto& feeder : std::vector(feeders()))
        feeder();
    takeTouches();
    takeAxesAndButtons();
    sendPointers();
}

// The frame phase is wiring, added once for the program on first use.
void install() {
    (void)inputRegistered;
    static const bool installed = (World::get().addSystem(FramePhase::Input, takeFrame), true);
    (void)installed;
}

// Skips lifted fingers, so an id put down again before the frame gets a second entry while the old
// one still reports its end. The pointer is good only until the fed list changes.
FedTouch* fedTouch(int fingerId) {
    for (FedTouch& f : inputState.fed)
        if (f.fingerId == fingerId && !f.ended)
            return &f;
    return nullptr;
}

void checkButton(int button) {
    ENGINE_ASSERT(button >= 0 && button < 3, "mouse buttons are 0, 1 and 2");
}
} // namespace

const std::vector<Touch>& Input::touches() {
    return inputState.touches;
}
int Input::touchCount() {
    return int(inputState.touches.size());
}
const Touch& Input::touch(int index) {
    ENGINE_ASSERT(index >= 0 && index < touchCount(), "no touch with this index this frame");
    return inputState.touches[std::size_t(index)];
}

glm::vec2 Input::mousePosition() {
    return inputState.mouse;
}
bool Input::mouseButton(int button) {
    checkButton(button);
    return inputState.mouseHeld[std::size_t(button)];
}
bool Input::mouseButtonDown(int button) {
    checkButton(button);
    return inputState.mouseDown[std::size_t(button)];
}
bool Input::mouseButtonUp(int button) {
    checkButton(button);
    return inputState.mouseUp[std::size_t(button)];
}
glm::vec2 Input::pointerPosition() {
    // The front touch is the one longest down among those listed, including one that ends in this
    // frame.
    return inputState.touches.empty() ? inputState.mouse : inputState.touches.front().position;
}

float Input::axis(std::string_view name) {
    auto it = inputState.axes.find(name);
    return it == inputState.axes.end() ? 0.0f : it->second;
}
bool Input::button(std::string_view name) {
    return inputState.held.contains(name);
}
bool Input::buttonDown(std::string_view name) {
    return inputState.down.contains(name);
}
bool Input::buttonUp(std::string_view name) {
    return inputState.up.contains(name);
}

void Input::beginTouch(int fingerId, glm::vec2 position) {
    install();
    if (FedTouch* f = fedTouch(fingerId)) {
        f->position = position;
        return;
    }
    inputState.fed.push_back({fingerId, position, position});
}

void Input::moveTouch(int fingerId, glm::vec2 position) {
    install();
    if (FedTouch* f = fedTouch(fingerId))
        f->position = position;
}

void Input::endTouch(int fingerId) {
    install();
    // Only marks the touch; takeTouches() removes it once its end has been reported. From here on
    // fedTouch() no longer finds it, so later moves are ignored.
    if (FedTouch* f = fedTouch(fingerId))
        f->ended = true;
}

void Input::cancelTouch(int fingerId) {
    install();
    if (FedTouch* f = fedTouch(fingerId)) {
        f->ended = true;
        f->canceled = true;
    }
}

void Input::setMousePosition(glm::vec2 position) {
    install();
    inputState.fedMouse = position;
}

void Input::setMouseButton(int button, bool pressed) {
    install();
    checkButton(button);
    const auto b = std::size_t(button);
    // Repeating the current state is not a change. Without this, a feeder that sends the button's
    // state each frame would raise mouseDown each time.
    if (pressed == inputState.mouseFed[b])
        return;
    inputState.mouseFed[b] = pressed;
    ++(pressed ? inputState.mousePresses[b] : inputState.mouseReleases[b]);
}

void Input::setAxis(std::string_view name, float value) {
    install();
    auto it = inputState.fedAxes.find(name);
    if (it == inputState.fedAxes.end())
        inputState.fedAxes.emplace(std::string(name), value);
    else
        it->second = value;
}

void Input::setButton(std::string_view name, bool pressed) {
    install();
    // Not compared with held here, because held is only brought up to date at the frame;
    // takeAxesAndButtons() drops the repeats.
    inputState.buttonChanges.push_back({std::string(name), pressed});
}

void Input::addFeeder(std::function<void()> feeder) {
    install();
    feeders().push_back(std::move(feeder));
}

} // namespace engine
