/*
 * Turns resource paths into shared sound clips and keeps those it reads in a cache keyed by the
 * path as written. Both load() overloads refuse an empty path and then go through loadCached(),
 * which tells an absent file apart from the other failures so that the logging overload can stay
 * quiet about it. Failures are not cached, so a later call looks at the disk again.
 */
#include "engine/audio/AudioClipLibrary.h"

#include "engine/core/Log.h"
#include "engine/content/Content.h"
#include "engine/core/Reset.h"

#include <fmt/format.h>
#include <map>

namespace engine {

namespace {
struct State {
    std::map<std::string, AudioClipPtr, std::less<>> cache;
};
State state;
const bool registered = (Reset::add([] { state = State{}; }), true);

AudioClipPtr loadCached(const ResourcePath& path, std::string& error, bool& missing) {
    (void)registered;
    missing = false;
    if (auto it = state.cache.find(path.path); it != state.cache.end())
        return it->second;
    const std::filesystem::path relative(path.path);
    // On Windows "C:Tap" is not absolute yet has a root name; joined below, it could replace the
    // content root.
    if (relative.is_absolute() || relative.has_root_name()) {
        error = fmt::format("resource path \"{}\" must be relative to the content folder", path.path);
        return nullptr;
    }
    for (const auto& part : relative)
        if (part == "..") {
            error = fmt::format("resource path \"{}\" leaves the content folder", path.path);
            return nullptr;
        }
    std::filesystem::path file = Content::root() / relative;
    // Appending, not replacing, keeps a dotted name whole: "Tap.v2" becomes "Tap.v2.wav".
    if (file.extension() != ".wav")
        file += ".wav";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        missing = true;
        error = fmt::format("no sound file {}", file.string());
        return nullptr;
    }
    AudioClipPtr clip = AudioClip::fromWavFile(file, path.path, error);
    if (clip)
        state.cache.emplace(path.path, clip);
    return clip;
}
} // namespace

AudioClipPtr AudioClipLibrary::load(const ResourcePath& path) {
    if (path.empty())
        return nullptr;
    std::string error;
    bool missing = false;
    AudioClipPtr clip = loadCached(path, error, missing);
    if (!clip && !missing)
        Log::error(error);
    return clip;
}

AudioClipPtr AudioClipLibrary::load(const ResourcePath& path, std::string& error) {
    if (path.empty()) {
        error = "empty resource path";
        return nullptr;
    }
    bool missing = false;
    return loadCached(path, error, missing);
}

} // namespace engine
