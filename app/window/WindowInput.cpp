/*
 * Gathers SDL window events into pending state and passes it on to the scripted input, noting each
 * step as a line of JSON when there is a recorder. handle() only changes members; flush() compares
 * them with what was last fed, sends the differences and clears the one-time flags. Many events
 * may therefore arrive between two flushes and come out as a few steps. Finger slot 1 is the left
 * mouse button, and slots from 2 on are touches.
 */
#include "app/window/WindowInput.h"

#include "app/window/InputRecorder.h"
#include "app/window/WindowSteps.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Screen.h"

#include <fmt/format.h>

namespace app {

namespace {
// Nine significant digits are enough to read back exactly the same float, so a replay gets
// identical points.
std::string point(glm::vec2 p) {
    return fmt::format("[{:.9g}, {:.9g}]", double(p.x), double(p.y));
}
} // namespace

// Finds the slot that follows an SDL finger, or with `claim` takes a free one. A slot with
// `pressed` still set is not free, even if its finger has already lifted: its tap has yet to be
// flushed. Returns null for an unknown finger or when all slots are taken.
WindowInput::Finger* WindowInput::fingerFor(SDL_FingerID id, bool claim) {
    for (int i = 2; i < fingerCount; ++i)
        if ((fingers_[i].wantDown || fingers_[i].down) && fingers_[i].sdlId == id)
            return &fingers_[i];
    if (claim)
        for (int i = 2; i < fingerCount; ++i)
            if (!fingers_[i].wantDown && !fingers_[i].down && !fingers_[i].pressed) {
                fingers_[i].sdlId = id;
                return &fingers_[i];
            }
    return nullptr;
}

// `pressed` outlasts a release that comes before the next flush, so a quick tap is not lost.
void WindowInput::press(Finger& f, glm::vec2 at) {
    f.wantDown = true;
    f.pressed = true;
    f.position = at;
}

void WindowInput::release(Finger& f) {
    // A button-up whose press was never seen leaves no release behind.
    if (f.wantDown)
        f.released = true;
    f.wantDown = false;
}

void WindowInput::handle(const SDL_Event& e, glm::vec2 scale, int screenHeight) {
    // SDL measures y down from the top, the game up from the bottom: with a height of 1080 and a
    // scale of 2, y = 100 becomes 880.
    const auto screen = [&](float x, float y) {
        return glm::vec2(x * scale.x, float(screenHeight) - y * scale.y);
    };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID)
            break; // the finger events carry it
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_LEFT) {
            if (down)
                press(fingers_[1], screen(float(e.button.x), float(e.button.y)));
            else
                release(fingers_[1]);
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            lookHeld_ = down;
        }
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            break;
        // The pointer counts as a touch only while the left button is held; hovering sends
        // nothing.
        if (fingers_[1].wantDown) {
            fingers_[1].position = screen(float(e.motion.x), float(e.motion.y));
            fingers_[1].moved = true;
        }
        // Motion adds up until the next flush. y changes sign here too, so that moving the mouse
        // up is positive.
        if (lookHeld_ || SDL_GetRelativeMouseMode())
            look_ += glm::vec2(float(e.motion.xrel) * scale.x, -float(e.motion.yrel) * scale.y);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives touch positions as fractions of the window, so they are multiplied by its size
        // before the usual scaling.
        int w = 0, h = 0;
        if (SDL_Window* window = SDL_GetWindowFromID(e.tfinger.windowID))
            SDL_GetWindowSize(window, &w, &h);
        const glm::vec2 at = screen(e.tfinger.x * float(w), e.tfinger.y * float(h));
        // Only a finger going down may claim a slot; motion or lifting of a finger that got none
        // is ignored.
        Finger* f = fingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (!f)
            break;
        if (e.type == SDL_FINGERDOWN)
            press(*f, at);
        else if (e.type == SDL_FINGERUP)
            release(*f);
        else
            f->position = at, f->moved = true;
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        switch (e.key.keysym.scancode) {
        // Arrows and letters have separate entries, so letting go of one keeps the direction while
        // its twin is still held.
        case SDL_SCANCODE_LEFT:
            keys_[0] = down;
            break;
        case SDL_SCANCODE_RIGHT:
            keys_[1] = down;
            break;
        case SDL_SCANCODE_DOWN:
            keys_[2] = down;
            break;
        case SDL_SCANCODE_UP:
            keys_[3] = down;
            break;
        case SDL_SCANCODE_A:
            keys_[4] = down;
            break;
        case SDL_SCANCODE_D:
            keys_[5] = down;
            break;
        case SDL_SCANCODE_S:
            keys_[6] = down;
            break;
        case SDL_SCANCODE_W:
            keys_[7] = down;
            break;
        case SDL_SCANCODE_LSHIFT:
            shift_ = down;
            break;
        case SDL_SCANCODE_ESCAPE:
            // Key repeat is left out, so holding the key counts as one press.
            if (down && !e.key.repeat)
                ++backPresses_;
            break;
        default:
            break;
        }
        break;
    }
    case SDL_WINDOWEVENT:
        // The focus a window gets when it first opens is no return from a pause.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            focus_ = false, everLostFocus_ = true;
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && everLostFocus_)
            focus_ = true;
        break;
    default:
        break;
    }
}

void WindowInput::flush(std::int64_t frame, InputRecorder* recorder) {
    const auto record = [&](std::string step) {
        if (recorder)
            recorder->note(frame, std::move(step));
    };
    // Touch points are pixels of this screen: a replay lays the canvases out on the same size.
    const glm::ivec2 screen{engine::Screen::width(), engine::Screen::height()};
    // Noted ahead of the touches, so that the size is in place before the points that depend on
    // it.
    if (screen != fedScreen_) {
        record(fmt::format("{{\"screen\": [{}, {}]}}", screen.x, screen.y));
        fedScreen_ = screen;
    }
    for (int i = 1; i < fingerCount; ++i) {
        Finger& f = fingers_[i];
        // Slot 1 is written without a finger number; the others carry theirs.
        const std::string finger = i == 1 ? std::string() : fmt::format(", \"finger\": {}", i);
        // A press already carries the latest position, so a move in the same flush needs no step
        // of its own.
        if (f.pressed) {
            engine::ScriptedInput::touchDown(f.position, i);
            record(fmt::format("{{\"touchDown\": {}{}}}", point(f.position), finger));
            f.down = true;
        } else if (f.moved && f.down) {
            engine::ScriptedInput::touchMove(f.position, 1, i);
            record(fmt::format("{{\"touchMove\": {}{}}}", point(f.position), finger));
        }
        // Tested after the press, which has just set `down`: a tap that began and ended since the
        // last flush gives a touch down and then a touch up.
        if (f.released && f.down) {
            engine::ScriptedInput::touchUp(i);
            record(fmt::format("{{\"touchUp\": true{}}}", finger));
            f.down = false;
        }
        f.pressed = f.released = f.moved = false;
    }
    // Twin keys are joined before subtracting, so Left with A is still -1, and opposite directions
    // cancel to 0.
    const glm::vec2 move{float(keys_[1] || keys_[5]) - float(keys_[0] || keys_[4]),
                         float(keys_[3] || keys_[7]) - float(keys_[2] || keys_[6])};
    if (move != fedMove_) {
        engine::ScriptedInput::move(move);
        record(fmt::format("{{\"moveInput\": {}}}", point(move)));
        fedMove_ = move;
    }
    // look_ covers one flush only. When the mouse stops, the sum of 0 differs from the last value
    // fed and is sent once, which ends the turn.
    if (look_ != fedLook_) {
        engine::ScriptedInput::look(look_);
        record(fmt::format("{{\"look\": {}}}", point(look_)));
        fedLook_ = look_;
    }
    look_ = glm::vec2(0.0f);
    if (shift_ != fedRun_) {
        engine::ScriptedInput::run(shift_);
        record(fmt::format("{{\"run\": {}}}", shift_ ? "true" : "false"));
        fedRun_ = shift_;
    }
    // Presses are counted, not flagged, so two between flushes give two steps.
    for (; backPresses_ > 0; --backPresses_) {
        pressBack();
        record("{\"back\": true}");
    }
    // Empty unless the focus changed since the last flush; only the latest change is kept.
    if (focus_) {
        setFocus(*focus_);
        record(fmt::format("{{\"focus\": {}}}", *focus_ ? "true" : "false"));
        focus_.reset();
    }
}

} // namespace app
