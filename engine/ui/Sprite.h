#pragma once

#include "engine/core/Fields.h"
#include "engine/ui/Texture.h"

#include <memory>

namespace engine {

// A picture as elements show it: the resource path it came from and its texture (shared). A sprite
// whose file is missing keeps its path and shows nothing. Cheap to copy.
class Sprite {
public:
    Sprite() = default;
    // Loads through TextureLibrary::load (cached).
    explicit Sprite(ResourcePath path);
    // A picture made at run time; its path is the texture's name.
    explicit Sprite(std::shared_ptr<Texture> texture);

    const ResourcePath& path() const { return path_; }
    Texture* texture() const { return texture_.get(); }
    const std::shared_ptr<Texture>& sharedTexture() const { return texture_; }
    bool hasPicture() const { return texture_ != nullptr; }
    // Nothing set: no path and no picture.
    bool empty() const { return path_.empty() && !texture_; }

    friend bool operator==(const Sprite& a, const Sprite& b) {
        return a.path_ == b.path_ && a.texture_ == b.texture_;
    }

private:
    ResourcePath path_;
    std::shared_ptr<Texture> texture_;
};

// Content writes a sprite as its resource path, or null for none; a path without a readable picture is a
// content fault.
template <>
struct Codec<Sprite> {
    static bool read(const Value& v, Sprite& out, ReadContext* ctx);
};

} // namespace engine
