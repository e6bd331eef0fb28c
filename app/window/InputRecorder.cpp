/*
 * Collects step texts with their frame numbers in memory and turns them into one JSON scenario, in
 * which the gaps between frames become advance steps.
 */
#include "app/window/InputRecorder.h"

#include <fmt/format.h>
#include <fstream>
#include <nlohmann/json.hpp>

namespace app {

InputRecorder::InputRecorder(std::string scene, std::uint64_t seed, float frameTime)
    : scene_(std::move(scene)), seed_(seed), frameTime_(frameTime) {}

void InputRecorder::note(std::int64_t frame, std::string step) {
    steps_.push_back({frame, std::move(step)});
}

std::string InputRecorder::text(std::int64_t framesStepped) const {
    std::string out = "{\n";
    if (!scene_.empty())
        out += fmt::format("  \"scene\": {},\n", nlohmann::json(scene_).dump());
    // Seventeen digits: the replay's frame time is the very float this session stepped with.
    out +=
        fmt::format("  \"seed\": {},\n  \"frameTime\": {:.17g},\n  \"steps\": [", seed_, double(frameTime_));
    std::int64_t at = 0;
    bool first = true;
    // The step text goes in as it is, so one malformed step spoils the whole document.
    const auto add = [&](const std::string& step) {
        out += first ? "\n    " : ",\n    ";
        out += step;
        first = false;
    };
    // Two steps noted at frame 3, with 5 frames stepped in all, give an advance of 3 frame times,
    // both steps, then an advance of 2.
    const auto advanceTo = [&](std::int64_t frame) {
        if (frame > at)
            add(fmt::format("{{\"advance\": {:.17g}}}", double(frame - at) * double(frameTime_)));
        at = frame;
    };
    for (const Noted& n : steps_) {
        advanceTo(n.frame);
        add(n.step);
    }
    advanceTo(framesStepped);
    out += "\n  ]\n}\n";
    return out;
}

bool InputRecorder::write(const std::filesystem::path& file, std::int64_t framesStepped,
                          std::string& error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text(framesStepped);
    // Closing flushes the buffered text, so a failure at that point still shows in the stream's
    // state below.
    out.close();
    if (!out) {
        error = fmt::format("cannot write the recording {}", file.string());
        return false;
    }
    return true;
}

} // namespace app
