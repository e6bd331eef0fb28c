#pragma once

#include "engine/core/Fields.h"
#include "engine/ui/Texture.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// Pictures of the game's resource folders, read from PNG files under the content root:
// "ItemsImage/Key" is <root>/ItemsImage/Key.png. Each file is decoded once and then shared.
// Main thread only.
class TextureLibrary {
public:
    // nullptr for an empty path or a missing file (quietly: a missing picture just shows nothing). A path
    // that leaves the content root, or a file that is not a readable PNG, gives nullptr and an error line
    // naming the file.
    static std::shared_ptr<Texture> load(const ResourcePath& path);
    // As load(), but every failure, a missing file included, is reported in `error` instead of the log.
    static std::shared_ptr<Texture> load(const ResourcePath& path, std::string& error);
    // Any PNG file, not cached. nullptr with the reason in `error`.
    static std::shared_ptr<Texture> loadFile(const std::filesystem::path& file, std::string& error);
};

// Content writes a texture as its resource path, or null for none; a path without a readable picture is a
// content fault.
template <>
struct Codec<std::shared_ptr<Texture>> {
    static bool read(const Value& v, std::shared_ptr<Texture>& out, ReadContext* ctx);
};

} // namespace engine
