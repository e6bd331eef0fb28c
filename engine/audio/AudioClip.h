#pragma once

#include "engine/core/Fields.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// A sound: its name and length. Playback is simulated, so a clip holds no samples; a WAV file gives its
// length from its header. Immutable and shared.
class AudioClip {
public:
    // [Units: s] [Limit: length >= 0, sampleRate > 0, channels > 0]
    static std::shared_ptr<const AudioClip> create(std::string name, double length, int sampleRate = 44100,
                                                   int channels = 2);
    // Reads the RIFF/WAVE header: format, rate and the size of the sample data. nullptr with the reason
    // in `error` when the file is missing, not a WAV file, or cut short before its sample data starts.
    // Sample data shorter than the header says counts as far as it goes.
    static std::shared_ptr<const AudioClip> fromWavFile(const std::filesystem::path& file, std::string name,
                                                        std::string& error);

    const std::string& name() const { return name_; }
    double length() const { return length_; } // [Units: s]
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

private:
    AudioClip(std::string name, double length, int sampleRate, int channels)
        : name_(std::move(name)), length_(length), sampleRate_(sampleRate), channels_(channels) {}

    std::string name_;
    double length_;
    int sampleRate_;
    int channels_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Content writes a clip as the resource path of a WAV file ("Sounds/Tap" is <root>/Sounds/Tap.wav, see
// AudioClipLibrary), as {"name": "Tap", "length": 0.25} for a clip without a file, or as null for none.
// A path without a readable WAV file is a content fault.
template <>
struct Codec<AudioClipPtr> {
    static bool read(const Value& v, AudioClipPtr& out, ReadContext* ctx);
};

} // namespace engine
