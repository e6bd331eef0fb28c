#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace app {

// What the window's keys and focus stand for, done the same way by a window and by a replayed scenario:
//   {"back": true}          the device's back button (the UI manager's back action)
//   {"focus": false|true}   the application loses or regains focus: paused, then returned to
//   {"screen": [w, h]}      the screen's size in pixels (a window's, so that recorded touches land
//                           where they did)
//   {"screenshot": "F.png"} writes the window's image (with a window; a headless run says it skipped it)
// Registered with the scenario runner by addWindowSteps(); program wiring, idempotent.
void addWindowSteps();

void pressBack();
void setFocus(bool focused);

// Who takes screenshots for the "screenshot" step: returns an error text, empty on success. Empty
// function: no window is open. Main thread only.
using ScreenshotTaker = std::function<std::string(const std::filesystem::path& file)>;
void setScreenshotTaker(ScreenshotTaker taker);
// Through the installed taker; an error text when there is none or it failed.
std::string takeScreenshot(const std::filesystem::path& file);

} // namespace app
