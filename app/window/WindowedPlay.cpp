/*
 * Drives the world from a window in two ways. playWindowed owns its loop: it turns elapsed clock
 * time into a number of fixed frames, which WindowSession feeds and steps before the result is
 * drawn. runWithWindow leaves the loop to the function it is given and hooks polling, sound and
 * drawing onto the end of the world's frame. The session's frame count ties the fed input, the end
 * of play and the recording together.
 */
#include "app/window/WindowedPlay.h"

#include "app/window/WindowSteps.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/device/Application.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

std::unique_ptr<WindowSession> WindowSession::open(const WindowSettings& settings, std::string& error) {
    auto window = GameWindow::open(settings, error);
    if (!window)
        return nullptr;
    auto session = std::make_unique<WindowSession>();
    session->window_ = std::move(window);
    return session;
}

void WindowSession::record(std::string scene, std::uint64_t seed, float frameTime) {
    recorder_ = std::make_unique<InputRecorder>(std::move(scene), seed, frameTime);
}

bool WindowSession::run(int steps, float frameTime) {
    if (!window_->pollEvents())
        return false;
    for (int i = 0; i < steps; ++i) {
        // The count is passed before it goes up, so the first frame is fed as frame 0. Events were
        // polled once for the whole batch, ahead of the first step.
        window_->feedInput(frames_, recorder_.get());
        engine::World::get().step(frameTime);
        ++frames_;
    }
    return true;
}

void WindowSession::present() {
    window_->updateSound();
    window_->draw();
}

std::optional<int> playWindowed(const PlaySettings& settings, std::string& error) {
    auto session = WindowSession::open(settings.window, error);
    if (!session)
        return std::nullopt;
    if (!settings.record.empty())
        session->record(settings.scene, settings.seed, settings.frameTime);
    const bool screenshot = !settings.screenshot.empty() && settings.seconds;
    // A part frame rounds up: 0.25 s at 0.1 s a frame is about 2.5, so 3 frames. The 1e-6 keeps a
    // quotient such as 60.0000005 from becoming 61. -1 means no end.
    const std::int64_t lastFrame =
        settings.seconds ? std::int64_t(std::ceil(*settings.seconds / double(settings.frameTime) - 1e-6))
                         : -1;
    // Frames behind the clock are caught up, a few a drawing, so a slow frame never snowballs.
    constexpr int maxCatchUp = 8;
    double behind = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    GameWindow& window = session->window();
    for (;;) {
        int steps = 0;
        const Uint64 now = SDL_GetPerformanceCounter();
        behind += double(now - last) / double(SDL_GetPerformanceFrequency());
        last = now;
        if (screenshot) {
            // Ignores the clock, but stops at 240 frames so that the window is polled between
            // batches.
            steps = int(std::min<std::int64_t>(240, lastFrame - session->framesStepped()));
        } else if (window.paused()) {
            steps = window.takeSingleStep() ? 1 : 0;
            // Time spent paused is dropped, or resuming would start with a burst of catch-up
            // frames.
            behind = 0;
        } else {
            // At 1/60 s a frame, a stall of 0.5 s is cut to 8 frames and the rest is lost. Without
            // a stall, 0.04 s gives 2 steps and carries about 0.007 s into the next pass.
            behind = std::min(behind, double(settings.frameTime) * maxCatchUp);
            steps = int(behind / double(settings.frameTime));
            behind -= steps * double(settings.frameTime);
        }
        if (lastFrame >= 0)
            steps = int(std::min<std::int64_t>(steps, lastFrame - session->framesStepped()));
        if (!session->run(steps, settings.frameTime))
            break;
        const bool done =
            (lastFrame >= 0 && session->framesStepped() >= lastFrame) || engine::Application::quitRequested();
        // A screenshot run draws just its final frame, which is the image saved below.
        if (!screenshot || done)
            session->present();
        if (done)
            break;
    }
    int code = 0;
    if (screenshot) {
        std::string why;
        if (!window.saveScreenshot(settings.screenshot, why)) {
            std::fprintf(stderr, "stealth: %s\n", why.c_str());
            code = 1;
        }
    }
    // Reached after a closed window too, and after a failed screenshot, so the input is still
    // written.
    if (const InputRecorder* recorder = session->recorder()) {
        std::string why;
        if (!recorder->write(settings.record, session->framesStepped(), why)) {
            std::fprintf(stderr, "stealth: %s\n", why.c_str());
            code = 1;
        }
    }
    return code;
}

std::optional<bool> runWithWindow(const WindowSettings& settings, const std::function<bool()>& run,
                                  std::string& error) {
    WindowSettings s = settings;
    s.vsync = false; // a scenario runs as fast as it can
    auto window = GameWindow::open(s, error);
    if (!window)
        return std::nullopt;
    GameWindow* w = window.get();
    // The system and the taker hold a bare pointer to the window, so both must be gone before
    // `window` is destroyed on return.
    const std::uint64_t system = engine::World::get().addSystem(engine::FramePhase::EndOfFrame, [w] {
        w->pollEvents();
        w->updateSound();
        w->draw();
    });
    setScreenshotTaker([w](const std::filesystem::path& file) {
        // Drawn afresh, because a step may ask for the image before this frame's end-of-frame
        // draw.
        w->draw();
        std::string why;
        return w->saveScreenshot(file, why) ? std::string() : why;
    });
    const bool ok = run();
    setScreenshotTaker({});
    engine::World::get().removeSystem(system);
    return ok;
}

} // namespace app
