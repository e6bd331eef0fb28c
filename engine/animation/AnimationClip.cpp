/*
 * Fills a clip by passing each member of a content object to the codec for its type. A faulty
 * member does not stop the walk, so the members after it are still checked.
 */
#include "engine/animation/AnimationClip.h"

namespace engine {

bool Codec<AnimationClip>::read(const Value& v, AnimationClip& out, ReadContext* ctx) {
    if (!detail::expect(v.isObject(), ctx, v, "a clip object {\"name\", \"length\"}"))
        return false;
    AnimationClip clip;
    bool ok = true;
    for (const auto& [key, member] : v.asObject()) {
        if (key == "name")
            ok = Codec<std::string>::read(member, clip.name, ctx) && ok;
        else if (key == "length") {
            if (!Codec<float>::read(member, clip.length, ctx))
                ok = false;
            else if (clip.length < 0.0f)
                ok = detail::fail(ctx, member, "a clip length must not be negative");
        } else
            ok = detail::fail(ctx, member, fmt::format("unknown field \"{}\"", key)) && ok;
    }
    // The caller's clip is replaced only if every member passed. A member that is absent keeps its
    // default and is no fault.
    if (ok)
        out = std::move(clip);
    return ok;
}

} // namespace engine
