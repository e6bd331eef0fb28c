#pragma once

namespace engine {

// Scenario steps that play input through ScriptedInput:
//   {"moveInput": [x, y]} (each in -1..1)  {"look": [dx, dy]}  {"run": true}
//   {"tap": [x, y]}  {"tapElement": "Canvas/Menu/Play"}
//   {"drag": [x, y], "to": [x, y], "frames": 10}
//   {"dragElement": "Path", "to": [x, y], "frames": 10}  {"dragElement": "Path", "onto": "Path", "frames":
//   10}
//   {"touchDown": [x, y]}  {"touchDown": "Canvas/HUD/Joystick", "finger": 2}
//   {"touchMove": [x, y], "frames": 5}  {"touchUp": true, "finger": 2}     held fingers, 1 (default) to 9
// Points and deltas are finite pixels within 100000 either way; "frames" is 1 to 3600 (10 when absent).
void addInputSteps();

} // namespace engine
