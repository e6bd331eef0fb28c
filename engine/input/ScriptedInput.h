#pragma once

#include <cstddef>
#include <glm/vec2.hpp>
#include <string_view>

namespace engine {

// Input played by a script (a scenario, such as a windowed session recorded with --record, or a test)
// through Input. Holds (move, look, run) are set for the next frame and stay until changed. Gestures go
// into one queue and play one step per frame, each after the one before: a tap touches down in one frame
// and lifts in the next; a drag touches down, moves in `frames` equal steps, then lifts. Script touches use
// finger 0. UI elements are found by their world path ("Canvas/Menu/Play") when the call is made, and touched
// at the centre of their box. Main thread only; safe from inside a frame (the steps start with the next
// frame).
class ScriptedInput {
public:
    // Input::MoveX and MoveY. [Limit: -1..1 each, clamped]
    static void move(glm::vec2 axes);
    // Input::LookX and LookY, per frame. [Units: screen px]
    static void look(glm::vec2 delta);
    // Input::Run, held or released.
    static void run(bool running);

    // [Units: screen px, origin bottom-left]
    static void tap(glm::vec2 screenPoint);
    // [Limit: frames >= 1]
    static void drag(glm::vec2 from, glm::vec2 to, int frames);
    // false, with an error line, when no entity has this path or it is under no canvas (nothing queued).
    static bool tapElement(std::string_view path);
    static bool dragElement(std::string_view path, glm::vec2 to, int frames);
    static bool dragElementTo(std::string_view path, std::string_view targetPath, int frames);

    // A held finger, for controls that act while touched (a joystick, a look pad, a hold button). It goes
    // down at a point or an element's centre, moves from wherever it is to a point in `frames` equal steps,
    // and lifts; each change plays in the gesture queue like the steps of a tap. Touching down a finger that
    // is down moves it there; moving one that is not down puts it down there; lifting one that is not down
    // does nothing. [Limit: finger 1..kMaxFinger; finger 0 is the taps' and drags'] [Units: screen px]
    static constexpr int kMaxFinger = 9;
    static void touchDown(glm::vec2 screenPoint, int finger = 1);
    static bool touchDownElement(std::string_view path, int finger = 1);
    static void touchMove(glm::vec2 to, int frames = 1, int finger = 1);
    static void touchUp(int finger = 1);

    // Frames of gestures still to play; 0 when the script's touches are done.
    static std::size_t pendingSteps();
};

} // namespace engine
