#pragma once

#include <SDL.h>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class AudioSource;
}

namespace app {

// The world's audio sources out of the speakers: each clip is read once from its WAV file (a clip named
// "Tap" is <content>/Sounds/Tap.wav; one named by a path, "Sounds/Tap", is that path), converted to the
// device's format, and mixed at the source's volume, mute, loop and distance to the listener (the active
// camera; a sound fades linearly to nothing at the source's maximum distance). Voices start and stop as
// the simulated sources do; the mixer never changes a source. A missing file is one error line and
// silence. Internal to the window; update() from the main thread, mixing on SDL's audio thread.
class SoundMixer {
public:
    // nullptr, with one line saying so, when there is no audio device.
    static std::unique_ptr<SoundMixer> open();
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // Follows the sources as the last world frame left them.
    void update();

private:
    struct Samples {
        std::vector<float> data; // interleaved stereo at the device rate
    };
    struct Voice {
        const engine::AudioSource* source = nullptr;
        std::shared_ptr<const Samples> samples;
        std::size_t frame = 0; // next stereo frame to play
        float gain = 1.0f;
        bool loop = false;
        bool oneShot = false;
        std::int64_t startFrame = 0; // the world frame the sound started in
        bool seen = false;
    };
    SoundMixer() = default;
    static void callback(void* self, Uint8* stream, int bytes);
    std::shared_ptr<const Samples> samplesOf(const std::string& clipName);

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    std::mutex mutex_; // guards voices_ between the main thread and the audio thread
    std::vector<Voice> voices_;
    std::unordered_map<std::string, std::shared_ptr<const Samples>> clips_;
};

} // namespace app
