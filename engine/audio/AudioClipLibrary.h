#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"

#include <filesystem>
#include <string>

namespace engine {

// Sounds of the game's resource folders, read from WAV files under the content root: "Sounds/Tap" is
// <root>/Sounds/Tap.wav. Each file is read once and then shared; a clip is named after its resource path.
// Main thread only.
class AudioClipLibrary {
public:

    // nullptr for an empty path or a missing file. A path that leaves the content root, or a file that is
    // not a WAV file, gives nullptr and an error line naming the file.
    static AudioClipPtr load(const ResourcePath& path);
    // As load(), but every failure, a missing file included, is reported in `error` instead of the log.
    static AudioClipPtr load(const ResourcePath& path, std::string& error);
};

} // namespace engine
