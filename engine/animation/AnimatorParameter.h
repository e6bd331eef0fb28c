#pragma once

#include "engine/core/Fields.h"

#include <string>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// A parameter an animator declares: content writes {"name": "move", "type": "Float", "default": 0}.
// `default` is the starting value: the number for Float and Int (Int rounds toward zero), non-zero for
// true for Bool; a Trigger always starts unset.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.0f;

    static void describe(Fields<AnimatorParameter>& f) {
        f("name", &AnimatorParameter::name)("type", &AnimatorParameter::type)(
            "default", &AnimatorParameter::defaultValue);
    }
};

} // namespace engine
