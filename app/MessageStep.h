#pragma once

namespace app {

// The scenario step that shows a message box through UIManager::DisplayMessageBox, with callbacks that
// write log lines, so that the box's answers can be checked from a trace:
//   {"message": {"type": "Message", "text": "Unlock?", "yes": true, "no": true, "close": false,
//                "onYes": "said yes", "onNo": {"log": "said no"},
//                "onClose": {"log": "closed", "message": {...}}}}
// "type" is a MessageBoxType member name; "yes", "no" and "close" (default false) show the buttons. A
// callback is a log line, or an object with an optional "log" line and an optional "message" (the same
// shape) shown after it. A missing callback is an empty one. The answers are given by later steps (a tap
// on the box's buttons). Program wiring: registerEverything() installs it once.
void addMessageStep();

} // namespace app
