/*
 * Turns resource paths into shared textures by checking the path, reading the PNG and decoding it
 * to RGBA. Both load overloads go through loadCached, which looks in the cache, then resolves the
 * file and decodes it; loadFile goes straight to the decoder. The helpers hand failures back as
 * text, and the caller decides whether to log it, return it or report a content fault.
 */
#include "engine/ui/TextureLibrary.h"

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Reset.h"

#include <fmt/format.h>
#include <map>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <fstream>
#include <iterator>
#include <limits>
#include <stb_image.h>

namespace engine {

namespace {
struct TextureLibraryState {
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache;
};
TextureLibraryState textureLibraryState;
// A reset drops the cache's references; a texture still held elsewhere lives on.
const bool textureLibraryRegistered = (Reset::add([] { textureLibraryState = TextureLibraryState{}; }), true);

std::shared_ptr<Texture> decode(const std::filesystem::path& file, std::string name, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot open picture file {}", file.string());
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // stb_image takes the length as an int, so a longer file is refused before the cast.
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max())) {
        error = fmt::format("picture file {} is too large", file.string());
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA output whatever the file holds; channels receives the file's own
    // count and is not used further.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4);
    if (!data) {
        error = fmt::format("cannot read picture file {}: {}", file.string(), stbi_failure_reason());
        return nullptr;
    }
    // The pixels are copied so that stb_image's buffer can be freed here and the texture owns its
    // own.
    std::vector<std::uint8_t> rgba(data, data + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(data);
    return Texture::create(std::move(name), width, height, std::move(rgba));
}

// The file of a resource path, or an empty path (with the reason) when it would leave the root.
std::filesystem::path fileOf(const ResourcePath& path, std::string& error) {
    std::filesystem::path relative(path.path);
    if (relative.is_absolute() || relative.has_root_name()) {
        error = fmt::format("resource path \"{}\" must be relative to the content folder", path.path);
        return {};
    }
    // Whole components are compared: "a..b" passes, while "a/../b" is refused even though it would
    // end up inside the folder.
    for (const auto& part : relative)
        if (part == "..") {
            error = fmt::format("resource path \"{}\" leaves the content folder", path.path);
            return {};
        }
    std::filesystem::path file = Content::root() / relative;
    // The extension is appended, not replaced: "icon.v2" becomes "icon.v2.png", and "icon.png"
    // stays as it is.
    if (file.extension() != ".png")
        file += ".png";
    return file;
}

// Sets missing only when no regular file is found, so that the logging load() can stay quiet about
// that failure and still report a bad path or an unreadable picture.
std::shared_ptr<Texture> loadCached(const ResourcePath& path, std::string& error, bool& missing) {
    (void)textureLibraryRegistered;
    missing = false;
    if (auto it = textureLibraryState.cache.find(path.path); it != textureLibraryState.cache.end())
        return it->second;
    std::filesystem::path file = fileOf(path, error);
    if (file.empty())
        return nullptr;
    // With an error code, a failing file query counts as a missing file instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        missing = true;
        error = fmt::format("no picture file {}", file.string());
        return nullptr;
    }
    std::shared_ptr<Texture> texture = decode(file, path.path, error);
    // Failures are not cached, so a later load of the same path looks at the disk again.
    if (texture)
        textureLibraryState.cache.emplace(path.path, texture);
    return texture;
}
} // namespace

std::shared_ptr<Texture> TextureLibrary::load(const ResourcePath& path) {
    if (path.empty())
        return nullptr;
    std::string error;
    bool missing = false;
    std::shared_ptr<Texture> texture = loadCached(path, error, missing);
    if (!texture && !missing)
        Log::error(error);
    return texture;
}

std::shared_ptr<Texture> TextureLibrary::load(const ResourcePath& path, std::string& error) {
    if (path.empty()) {
        error = "empty resource path";
        return nullptr;
    }
    bool missing = false;
    return loadCached(path, error, missing);
}

// The texture is named after the file without folder or extension: "shots/a.png" gives "a".
std::shared_ptr<Texture> TextureLibrary::loadFile(const std::filesystem::path& file, std::string& error) {
    return decode(file, file.stem().string(), error);
}

bool Codec<std::shared_ptr<Texture>>::read(const Value& v, std::shared_ptr<Texture>& out, ReadContext* ctx) {
    if (v.isNull()) {
        out = nullptr;
        return true;
    }
    if (!detail::expect(v.isString(), ctx, v, "a texture resource path or null"))
        return false;
    std::string error;
    // A failed load leaves out null, not at its former value.
    out = TextureLibrary::load(ResourcePath{v.asString()}, error);
    return out || detail::fail(ctx, v, error);
}

} // namespace engine
