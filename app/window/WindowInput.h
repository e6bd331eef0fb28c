#pragma once

#include <SDL.h>
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>

namespace app {

class InputRecorder;

// Turns the window's SDL events into the game's input, through the same scripted input a scenario plays
// (so a recording replays exactly): the left mouse button is a finger (1) at the pointer, real fingers
// are fingers 2 to 9, WASD or the arrows the joystick (moveInput), mouse movement with the right button
// held the touch pad's look, Left Shift the run button, Escape the back button, window focus the
// application's pause and return. Events are gathered as they come and fed, at most one change per finger,
// right before the next world frame. Internal to the window; main thread only.
class WindowInput {
public:
    // `pixelsPerPoint`: drawable pixels per window coordinate (high-density displays).
    void handle(const SDL_Event& event, glm::vec2 pixelsPerPoint, int screenHeight);
    // Feeds what was gathered; `frame` is the number of world frames stepped so far. `recorder` may be null.
    void flush(std::int64_t frame, InputRecorder* recorder);

private:
    struct Finger {
        bool down = false;     // as last fed
        bool wantDown = false; // as the events left it
        bool pressed = false;  // went down since the last feed (a tap shorter than a frame still counts)
        bool released = false; // went up since the last feed
        bool moved = false;
        glm::vec2 position{0.0f};
        SDL_FingerID sdlId = 0;
    };
    static constexpr int fingerCount = 10; // 1 the mouse, 2..9 real fingers
    Finger* fingerFor(SDL_FingerID id, bool claim);
    void press(Finger& f, glm::vec2 at);
    void release(Finger& f);

    std::array<Finger, fingerCount> fingers_{};
    bool keys_[8] = {}; // left, right, down, up (arrows), then A, D, S, W
    bool shift_ = false;
    bool lookHeld_ = false;
    glm::vec2 look_{0.0f};
    glm::vec2 fedMove_{0.0f};
    glm::vec2 fedLook_{0.0f};
    bool fedRun_ = false;
    int backPresses_ = 0;
    std::optional<bool> focus_;
    bool everLostFocus_ = false;
    glm::ivec2 fedScreen_{0};
};

} // namespace app
