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
struct FedTouch {
    int fingerId;
    glm::vec2 position;
    glm::vec2 framePosition; // where the previous frame saw it
    bool began = true;
    bool ended = false;
    bool canceled = false;
    bool gone = false; // listed as ended: dropped after this frame
};

struct ButtonChange {
    std::string name;
    bool pressed;
};

struct State {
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
State state;
const bool registered = (Reset::add([] { state = State{}; }), true);

std::vector<std::function<void()>>& feeders() {
    static std::vector<std::function<void()>> list;
    return list;
}

void takeTouches() {
    state.touches.clear();
    for (FedTouch& f : state.fed) {
        Touch t;
        t.fingerId = f.fingerId;
        t.position = f.position;
        if (f.began) {
            t.phase = Touch::Phase::Began;
            f.began = false;
        } else if (f.ended) {
            t.phase = f.canceled ? Touch::Phase::Canceled : Touch::Phase::Ended;
            t.deltaPosition = f.position - f.framePosition;
            f.gone = true;
        } else if (f.position != f.framePosition) {
            t.phase = Touch::Phase::Moved;
            t.deltaPosition = f.position - f.framePosition;
        } else {
            t.phase = Touch::Phase::Stationary;
        }
        f.framePosition = f.position;
        state.touches.push_back(t);
    }
    std::erase_if(state.fed, [](const FedTouch& f) { return f.gone; });
}

void takeAxesAndButtons() {
    state.axes = state.fedAxes;
    state.down.clear();
    state.up.clear();
    for (const ButtonChange& c : state.buttonChanges) {
        if (c.pressed && !state.held.contains(c.name)) {
            state.held.insert(c.name);
            state.down.insert(c.name);
        } else if (!c.pressed && state.held.contains(c.name)) {
            state.held.erase(state.held.find(c.name));
            state.up.insert(c.name);
        }
    }
    state.buttonChanges.clear();
    // A press and release between two frames shows as both.
    for (std::size_t b = 0; b < 3; ++b) {
        state.mouseDown[b] = state.mousePresses[b] > 0;
        state.mouseUp[b] = state.mouseReleases[b] > 0;
        state.mouseHeld[b] = state.mouseFed[b];
        state.mousePresses[b] = state.mouseReleases[b] = 0;
    }
}

void sendPointers() {
    // A snapshot: a UI handler may feed more input, which waits for the next frame.
    const std::vector<Touch> touches = state.touches;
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
    const glm::vec2 mouse = state.fedMouse;
    const bool moved = mouse != state.mouse;
    state.mouse = mouse;
    if (state.mouseDown[0])
        PointerDispatcher::pointerDown(PointerEvent::Mouse, mouse);
    else if (moved && state.mouseHeld[0])
        PointerDispatcher::pointerMove(PointerEvent::Mouse, mouse);
    if (state.mouseUp[0])
        PointerDispatcher::pointerUp(PointerEvent::Mouse, mouse);
}

void takeFrame() {
    for (const auto& feeder : std::vector(feeders()))
        feeder();
    takeTouches();
    takeAxesAndButtons();
    sendPointers();
}

// The frame phase is wiring, added once for the program on first use.
void install() {
    (void)registered;
    static const bool installed = (World::get().addSystem(FramePhase::Input, takeFrame), true);
    (void)installed;
}

FedTouch* fedTouch(int fingerId) {
    for (FedTouch& f : state.fed)
        if (f.fingerId == fingerId && !f.ended)
            return &f;
    return nullptr;
}

void checkButton(int button) {
    ENGINE_ASSERT(button >= 0 && button < 3, "mouse buttons are 0, 1 and 2");
}
} // namespace

const std::vector<Touch>& Input::touches() {
    return state.touches;
}
int Input::touchCount() {
    return int(state.touches.size());
}
const Touch& Input::touch(int index) {
    ENGINE_ASSERT(index >= 0 && index < touchCount(), "no touch with this index this frame");
    return state.touches[std::size_t(index)];
}

glm::vec2 Input::mousePosition() {
    return state.mouse;
}
bool Input::mouseButton(int button) {
    checkButton(button);
    return state.mouseHeld[std::size_t(button)];
}
bool Input::mouseButtonDown(int button) {
    checkButton(button);
    return state.mouseDown[std::size_t(button)];
}
bool Input::mouseButtonUp(int button) {
    checkButton(button);
    return state.mouseUp[std::size_t(button)];
}
glm::vec2 Input::pointerPosition() {
    return state.touches.empty() ? state.mouse : state.touches.front().position;
}

float Input::axis(std::string_view name) {
    auto it = state.axes.find(name);
    return it == state.axes.end() ? 0.0f : it->second;
}
bool Input::button(std::string_view name) {
    return state.held.contains(name);
}
bool Input::buttonDown(std::string_view name) {
    return state.down.contains(name);
}
bool Input::buttonUp(std::string_view name) {
    return state.up.contains(name);
}

void Input::beginTouch(int fingerId, glm::vec2 position) {
    install();
    if (FedTouch* f = fedTouch(fingerId)) {
        f->position = position;
        return;
    }
    state.fed.push_back({fingerId, position, position});
}

void Input::moveTouch(int fingerId, glm::vec2 position) {
    install();
    if (FedTouch* f = fedTouch(fingerId))
        f->position = position;
}

void Input::endTouch(int fingerId) {
    install();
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
    state.fedMouse = position;
}

void Input::setMouseButton(int button, bool pressed) {
    install();
    checkButton(button);
    const auto b = std::size_t(button);
    if (pressed == state.mouseFed[b])
        return;
    state.mouseFed[b] = pressed;
    ++(pressed ? state.mousePresses[b] : state.mouseReleases[b]);
}

void Input::setAxis(std::string_view name, float value) {
    install();
    auto it = state.fedAxes.find(name);
    if (it == state.fedAxes.end())
        state.fedAxes.emplace(std::string(name), value);
    else
        it->second = value;
}

void Input::setButton(std::string_view name, bool pressed) {
    install();
    state.buttonChanges.push_back({std::string(name), pressed});
}

void Input::addFeeder(std::function<void()> feeder) {
    install();
    feeders().push_back(std::move(feeder));
}

} // namespace engine
