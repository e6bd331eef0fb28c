#pragma once

#include "engine/input/Touch.h"

#include <functional>
#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

namespace engine {

// What the player does with the device, as the game reads it during a frame: touches, the mouse, and
// named virtual axes and buttons. Whoever drives the program (a window, a scenario script) feeds
// changes at any time; they are taken in at the start of the next frame (FramePhase::Input), so a whole
// frame reads one state. Touches and mouse button 0 are then passed to the UI (PointerDispatcher).
// Main thread only.
class Input {
public:
    // The virtual axes and buttons the player's controls use.
    static constexpr std::string_view MoveX = "MoveX"; // [Limit: -1..1] right is positive
    static constexpr std::string_view MoveY = "MoveY"; // [Limit: -1..1] forward is positive
    static constexpr std::string_view LookX = "LookX"; // turn per frame [Units: screen px]
    static constexpr std::string_view LookY = "LookY";
    static constexpr std::string_view Run = "Run";

    // This frame's touches, in the order the fingers went down.
    static const std::vector<Touch>& touches();
    static int touchCount();
    static const Touch& touch(int index); // [Limit: 0 <= index < touchCount()]

    static glm::vec2 mousePosition();
    // [Limit: button 0..2] Held now; went down this frame; went up this frame.
    static bool mouseButton(int button);
    static bool mouseButtonDown(int button);
    static bool mouseButtonUp(int button);
    // The first touch's position when there is a touch, the mouse's otherwise.
    static glm::vec2 pointerPosition();

    static float axis(std::string_view name); // 0 for an axis never set
    static bool button(std::string_view name);
    static bool buttonDown(std::string_view name);
    static bool buttonUp(std::string_view name);

    // Feeding. A touch begun and lifted between two frames still shows as Began, then Ended.
    static void beginTouch(int fingerId, glm::vec2 position); // a finger already down just moves
    static void moveTouch(int fingerId, glm::vec2 position);  // unknown fingers are ignored
    static void endTouch(int fingerId);
    static void cancelTouch(int fingerId);
    static void setMousePosition(glm::vec2 position);
    static void setMouseButton(int button, bool pressed);
    static void setAxis(std::string_view name, float value); // held until set again
    static void setButton(std::string_view name, bool pressed);

    // Called at the start of every frame's input phase, before the frame's input is taken in, in the
    // order added: where a window polls its events and a script plays its next step. Program wiring:
    // kept across resets.
    static void addFeeder(std::function<void()> feeder);
};

} // namespace engine
