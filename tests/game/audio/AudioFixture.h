#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/audio/RegisterAudio.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Music sources stepped at 60 frames a second, with the trace rows of one kind read back.
class AudioFixture : public testing::Test {
public:
    static constexpr float frame = 1.0f / 60.0f;

    engine::World& world = engine::World::get();

    void SetUp() override { registerAudio(); }

    static std::vector<engine::AudioClipPtr> tracks(const std::string& prefix, int count) {
        std::vector<engine::AudioClipPtr> out;
        for (int i = 0; i < count; ++i)
            out.push_back(engine::AudioClip::create(prefix + std::to_string(i), 120));
        return out;
    }

    void run(double seconds) { world.advance(seconds, frame); }
    // Frames until `done` holds, for at most `seconds`; the game time it took, or -1.
    double runUntil(const std::function<bool()>& done, double seconds = 10.0) {
        const double start = engine::Time::time();
        for (double t = 0; t < seconds; t += frame) {
            world.step(frame);
            if (done())
                return engine::Time::time() - start;
        }
        return -1;
    }

    // The texts (without the time stamp) of the trace rows "<kind> <text>" whose text starts with `prefix`.
    static std::vector<std::string> rows(std::string_view kind, std::string_view prefix = {}) {
        std::vector<std::string> out;
        for (const std::string& line : engine::Trace::find(kind, prefix))
            out.push_back(line.substr(line.find(' ', line.find(' ') + 1) + 1));
        return out;
    }
    static bool hasRow(std::string_view kind, const std::string& text) {
        const std::vector<std::string> all = rows(kind);
        return std::find(all.begin(), all.end(), text) != all.end();
    }
};
