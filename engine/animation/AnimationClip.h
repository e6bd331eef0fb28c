#pragma once

#include "engine/core/Fields.h"

#include <string>

namespace engine {

// A clip as the animator model knows it: the name it is registered under and how long it plays.
// Content writes {"name": "Walk", "length": 1.2}. [Units: seconds] [Limit: length >= 0]
struct AnimationClip {
    std::string name;
    float length = 0.0f;

    friend bool operator==(const AnimationClip&, const AnimationClip&) = default;
};

// Reads a clip and refuses a negative length or an unknown member, naming the value's pointer.
template <>
struct Codec<AnimationClip> {
    static bool read(const Value& v, AnimationClip& out, ReadContext* ctx);
};

} // namespace engine
