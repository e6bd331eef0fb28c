/*
 * Pairs a resource path with its shared texture, built from either one or read from content.
 */
#include "engine/ui/Sprite.h"

#include "engine/ui/TextureLibrary.h"

namespace engine {

Sprite::Sprite(ResourcePath path) : path_(std::move(path)), texture_(TextureLibrary::load(path_)) {}

// path_ is declared before texture_, so the name is read before the pointer is moved away.
Sprite::Sprite(std::shared_ptr<Texture> texture)
    : path_{texture ? texture->name() : std::string{}}, texture_(std::move(texture)) {}

bool Codec<Sprite>::read(const Value& v, Sprite& out, ReadContext* ctx) {
    std::shared_ptr<Texture> texture;
    if (!Codec<std::shared_ptr<Texture>>::read(v, texture, ctx))
        return false;
    out = texture ? Sprite(std::move(texture)) : Sprite();
    return true;
}

} // namespace engine
