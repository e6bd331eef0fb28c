#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace app {

class InputRecorder;

struct WindowSettings {
    int width = 1280; // [Units: px] [Limit: 1..16384]
    int height = 720;
    bool hidden = false; // not shown on the desktop (tests, screenshots)
    bool vsync = true;
    bool sound = true;
};

// The game's window: an SDL2 window with an OpenGL 3.3 core context, drawing the world (3D view from the
// active camera, then every canvas, then the F1 debug overlay) into an image of the window's size that
// is then shown. It only reads the world; its input goes through WindowInput before world frames. Main
// thread only; one window at a time.
class GameWindow {
public:
    // nullptr with the reason in `error`: no display, or no GL 3.3 context.
    static std::unique_ptr<GameWindow> open(const WindowSettings& settings, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Takes every pending event (the screen size follows the window). false once the window is closed.
    bool pollEvents();
    // Feeds the gathered input before a world frame; `frame` counts the frames stepped so far.
    void feedInput(std::int64_t frame, InputRecorder* recorder);
    // Draws the world as it is now and shows it. A minimised or empty window draws nothing.
    void draw();
    // Keeps the sound in step with the world's audio sources.
    void updateSound();

    // The last drawn image. [Units: px, origin bottom-left] Channels 0..1; zero outside the image.
    glm::vec4 pixel(int x, int y) const;
    // Writes the last drawn image as a PNG file; false with the reason in `error`.
    bool saveScreenshot(const std::filesystem::path& file, std::string& error) const;
    glm::ivec2 size() const;

    // Debug overlay controls: world stepping paused, and a single frame asked for while paused.
    bool paused() const;
    bool takeSingleStep();
    bool overlayShown() const;
    void setOverlayShown(bool shown);

private:
    struct Impl;
    explicit GameWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace app
