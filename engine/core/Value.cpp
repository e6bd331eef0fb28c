/*
 * Names a value's type in words and looks up the members of an object.
 */
#include "engine/core/Value.h"

namespace engine {

std::string_view Value::typeName() const {
    switch (type()) {
    case Type::Null:
        return "null";
    case Type::Bool:
        return "a boolean";
    case Type::Int:
        return "an integer";
    case Type::Float:
        return "a number";
    case Type::String:
        return "a string";
    case Type::Array:
        return "an array";
    case Type::Object:
        return "an object";
    }
    return "?";
}

const Value* Value::member(std::string_view name) const {
    if (!isObject())
        return nullptr;
    // A linear search in member order, so the first of two equal names wins. The returned pointer
    // is good only until the member list changes.
    for (const auto& [key, value] : asObject())
        if (key == name)
            return &value;
    return nullptr;
}

} // namespace engine
