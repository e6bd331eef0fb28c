#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// The input of a windowed session as a scenario: each change the window fed (touches, the controls its keys
// stand for, focus changes) at the frame it was fed, with the seed, scene and frame time the session
// started from. `stealth run` replays it headless to the same trace. Main thread only.
class InputRecorder {
public:
    // `scene`: the scene file the session loaded, empty for the game's first scene.
    InputRecorder(std::string scene, std::uint64_t seed, float frameTime);

    // A scenario step (a JSON object text such as {"run": true}) fed before frame `frame` (frames stepped
    // since the session began). [Limit: frame never decreasing]
    void note(std::int64_t frame, std::string step);
    // The scenario, ending with the frames stepped after the last change. Returns false with the reason
    // in `error` when the file cannot be written.
    bool write(const std::filesystem::path& file, std::int64_t framesStepped, std::string& error) const;
    std::string text(std::int64_t framesStepped) const;

private:
    struct Noted {
        std::int64_t frame;
        std::string step;
    };
    std::string scene_;
    std::uint64_t seed_;
    float frameTime_;
    std::vector<Noted> steps_;
};

} // namespace app
