#pragma once

namespace engine {

// Scenario steps that play input through ScriptedInput:
//   {"moveInput": [x, y]}  {"look": [dx, dy]}  {"run": true}
//   {"tap": [x, y]}  {"tapElement": "Canvas/Menu/Play"}
//   {"drag": [x, y], "to": [x, y], "frames": 10}
//   {"dragElement": "Path", "to": [x, y], "frames": 10}  {"dragElement": "Path", "onto": "Path", "frames":
//   10}
//   {"touchDown": [x, y]}  {"touchDown": "Canvas/HUD/Joystick", "finger": 2}
//   {"touchMove": [x, y], "frames": 5}  {"touchUp": true, "finger": 2}     held fingers, 1 (default) to 9
void addInputSteps();

} // namespace engine
