/*
 * Plays the world's audio sources through an SDL device. open() starts the device, whose callback
 * then mixes voices_ on SDL's audio thread, while update() on the main thread compares the sources
 * with voices_ and adds, adjusts or drops voices. mutex_ is held by both while they touch that
 * list. Decoded clips come from samplesOf(), which only update() calls, and are shared as constant
 * data, so a voice keeps its samples alive by itself.
 */
#include "app/window/SoundMixer.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace app {

namespace {
// The sound libraries under SDL write their own complaints to standard error while a device is looked
// for; the mixer says in one line what came of it.
class QuietStderr {
public:
    // Redirects descriptor 2 of the whole process until destruction, so anything else written to
    // standard error meanwhile is lost too. Without a saved copy nothing is redirected, since it
    // could not be undone.
    QuietStderr() : saved_(dup(2)) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0)
            dup2(null, 2);
        // dup2 made descriptor 2 its own reference to /dev/null, so this one is no longer needed.
        if (null >= 0)
            close(null);
    }
    ~QuietStderr() {
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
    }
    // A copy would restore and close the same saved descriptor twice.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};
} // namespace

std::unique_ptr<SoundMixer> SoundMixer::open() {
    // Optional so that the silence can be ended early: it must be reset before each message below,
    // or the message would vanish as well.
    std::optional<QuietStderr> quiet(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        quiet.reset();
        std::fprintf(stderr, "window: no audio device (%s); playing silent\n", SDL_GetError());
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<SoundMixer> mixer(new SoundMixer());
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SoundMixer::callback;
    // The callback gets this raw address. Moving the returned unique_ptr is fine, as the mixer
    // itself stays where it is on the heap.
    want.userdata = mixer.get();
    // With 0 allowed changes SDL converts to the hardware's format itself, so the callback can
    // count on stereo floats at 44100 Hz.
    mixer->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &mixer->spec_, 0);
    quiet.reset();
    if (!mixer->device_) {
        std::fprintf(stderr, "window: no audio device (%s); playing silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens a device paused; the callback starts running from here, so the mixer must be
    // complete by now.
    SDL_PauseAudioDevice(mixer->device_, 0);
    return mixer;
}

SoundMixer::~SoundMixer() {
    // Closing the device ends the callbacks before the voices and the mutex they use are
    // destroyed.
    if (device_)
        SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundMixer::callback(void* self, Uint8* stream, int bytes) {
    auto& m = *static_cast<SoundMixer*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    // A stereo frame of floats takes 8 bytes: a buffer of 8192 bytes holds 1024 frames.
    const std::size_t frames = std::size_t(bytes) / (2 * sizeof(float));
    // Voices are added onto the buffer, so it has to start as silence; this also covers the case
    // of no voices.
    std::memset(stream, 0, std::size_t(bytes));
    std::lock_guard lock(m.mutex_);
    for (Voice& v : m.voices_) {
        const std::size_t length = v.samples->data.size() / 2;
        for (std::size_t i = 0; i < frames && length > 0; ++i) {
            // A finished voice that does not loop stays at its end and adds nothing. A looping one
            // goes back to the first frame within the same buffer, so there is no gap. Empty
            // samples never get here, because the loop above needs a length over 0.
            if (v.frame >= length) {
                if (!v.loop)
                    break;
                v.frame = 0;
            }
            out[2 * i] += v.samples->data[2 * v.frame] * v.gain;
            out[2 * i + 1] += v.samples->data[2 * v.frame + 1] * v.gain;
            ++v.frame;
        }
    }
    // Clamped after all voices are summed: two at 0.8 make 1.6, which goes out as 1.
    for (std::size_t i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::shared_ptr<const SoundMixer::Samples> SoundMixer::samplesOf(const std::string& clipName) {
    if (auto it = clips_.find(clipName); it != clips_.end())
        return it->second;
    // The empty entry is made before loading, so a failed clip is remembered as null and neither
    // read nor reported again.
    std::shared_ptr<const Samples>& slot = clips_[clipName];
    const std::string relative =
        clipName.find('/') == std::string::npos ? "Sounds/" + clipName + ".wav" : clipName + ".wav";
    const std::string file = (engine::Content::root() / relative).string();
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &length)) {
        std::fprintf(stderr, "window: sound %s cannot be read (%s); it plays silent\n", file.c_str(),
                     SDL_GetError());
        return slot;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, spec_.freq) < 0) {
        std::fprintf(stderr, "window: sound %s has a format the device cannot take; it plays silent\n",
                     file.c_str());
        SDL_FreeWAV(buffer);
        return slot;
    }
    // SDL converts in place and may need len_mult times the input size on the way, so the buffer
    // is made that large beforehand.
    std::vector<Uint8> converted(std::size_t(length) * std::size_t(std::max(cvt.len_mult, 1)));
    std::memcpy(converted.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = converted.data();
    cvt.len = int(length);
    if (cvt.needed)
        SDL_ConvertAudio(&cvt);
    auto samples = std::make_shared<Samples>();
    // len_cvt is the size after conversion and is set only when one ran; otherwise the file's
    // bytes already fit the device.
    const std::size_t bytes = cvt.needed ? std::size_t(cvt.len_cvt) : std::size_t(length);
    samples->data.resize(bytes / sizeof(float));
    std::memcpy(samples->data.data(), converted.data(), samples->data.size() * sizeof(float));
    slot = samples;
    return slot;
}

void SoundMixer::update() {
    const engine::Camera* listener = engine::Camera::active();
    const auto gainOf = [&](const engine::AudioSource& s) {
        if (s.mute())
            return 0.0f;
        float gain = s.volume();
        if (listener) {
            const float d =
                glm::distance(listener->entity().transform().position(), s.entity().transform().position());
            // With a maximum distance of 20, a source 5 away plays at 0.75 of its volume. Without
            // an active camera, distance has no effect.
            gain *= std::clamp(1.0f - d / s.maxDistance(), 0.0f, 1.0f);
        }
        return gain;
    };
    std::lock_guard lock(mutex_);
    // Each pass marks the voices that still have a playing source; those left unmarked are erased
    // at the end. Skipping a disabled source is therefore enough to stop its sounds.
    for (Voice& v : voices_)
        v.seen = false;
    // A voice is known by source, samples, kind and start frame. A source that changes its clip
    // thus gets a new voice and loses the old one, and one-shots of the same clip started in
    // different frames overlap.
    const auto find = [&](const engine::AudioSource* s, const Samples* samples, bool oneShot,
                          std::int64_t startFrame) -> Voice* {
        for (Voice& v : voices_)
            if (v.source == s && v.samples.get() == samples && v.oneShot == oneShot &&
                v.startFrame == startFrame)
                return &v;
        return nullptr;
    };
    for (engine::AudioSource* s : engine::World::get().findObjectsOfType<engine::AudioSource>()) {
        if (!s->isActiveAndEnabled())
            continue;
        const float gain = gainOf(*s);
        if (s->isPlaying() && s->clip()) {
            if (auto samples = samplesOf(s->clip()->name())) {
                Voice* v = find(s, samples.get(), false, 0);
                if (!v) {
                    Voice fresh;
                    fresh.source = s;
                    fresh.samples = samples;
                    // Joins a sound already under way: 0.5 s at 44100 Hz starts at frame 22050.
                    // This is read only when the voice is made; afterwards the callback alone
                    // advances it.
                    fresh.frame = std::size_t(s->time() * double(spec_.freq));
                    voices_.push_back(fresh);
                    // The pointer is taken after push_back, which may move the whole list.
                    v = &voices_.back();
                }
                v->gain = gain;
                v->loop = s->loop();
                v->seen = true;
            }
        }
        for (const engine::AudioSource::OneShot& shot : s->oneShots()) {
            if (!shot.clip)
                continue;
            if (auto samples = samplesOf(shot.clip->name())) {
                Voice* v = find(s, samples.get(), true, shot.startFrame);
                if (!v) {
                    Voice fresh;
                    fresh.source = s;
                    fresh.samples = samples;
                    fresh.oneShot = true;
                    fresh.startFrame = shot.startFrame;
                    voices_.push_back(fresh);
                    v = &voices_.back();
                }
                // Gain is refreshed on each update, so a one-shot already playing follows its
                // source's volume and distance.
                v->gain = gain;
                v->seen = true;
            }
        }
    }
    // A voice goes when its source stops it or its one-shot ends; one that played its file to the end
    // stays, silent, until then, so it is not started again.
    std::erase_if(voices_, [](const Voice& v) { return !v.seen; });
}

} // namespace app
