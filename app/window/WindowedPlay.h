#pragma once

#include "app/window/GameWindow.h"
#include "app/window/InputRecorder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace app {

// A world run in a window: each world frame is fed the window's input first, then stepped exactly as a
// headless run steps it (World::step with the same fixed frame time); the window then draws what the
// frame left. The caller has started the program and loaded the scene. Main thread only.
class WindowSession {
public:
    static std::unique_ptr<WindowSession> open(const WindowSettings& settings, std::string& error);

    GameWindow& window() { return *window_; }
    // Records the fed input from now on (see InputRecorder).
    void record(std::string scene, std::uint64_t seed, float frameTime);
    const InputRecorder* recorder() const { return recorder_.get(); }

    // Polls the window, then steps `steps` world frames of `frameTime` s, each fed first. false once the
    // window was closed (nothing stepped).
    bool run(int steps, float frameTime);
    // Draws the world and updates the sound.
    void present();
    std::int64_t framesStepped() const { return frames_; }

private:
    std::unique_ptr<GameWindow> window_;
    std::unique_ptr<InputRecorder> recorder_;
    std::int64_t frames_ = 0;
};

struct PlaySettings {
    WindowSettings window;
    float frameTime = 1.0f / 60.0f;   // [Units: s] [Limit: > 0]
    std::optional<double> seconds;    // game time to play; none: until the window closes
    std::filesystem::path screenshot; // with `seconds`: the image at that game time, then exit
    std::filesystem::path record;     // the session's input as a scenario, written at the end
    std::string scene;                // what was loaded, for the recording; empty: the first scene
    std::uint64_t seed = 1;
};

// Plays in a window at the speed of the clock (a screenshot run as fast as it can). Returns the exit
// code; when no window can be opened, returns nullopt with the reason in `error`.
std::optional<int> playWindowed(const PlaySettings& settings, std::string& error);

// Runs `run` (a scenario run) with a window that draws every frame and takes the scenario's screenshots.
// nullopt with the reason in `error` when no window can be opened.
std::optional<bool> runWithWindow(const WindowSettings& settings, const std::function<bool()>& run,
                                  std::string& error);

} // namespace app
