#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Value.h"

#include <string>

namespace engine {

// A reference to an asset (a sprite, a template) inside a data record: its resource path, or none.
// Written as the path string, or null for none; reading takes either.
struct AssetReference {
    std::string path;
    bool empty() const { return path.empty(); }
    ResourcePath resource() const { return {path}; }
    friend bool operator==(const AssetReference&, const AssetReference&) = default;
};

// A colour inside a data record: {"r":1,"g":1,"b":1,"a":1}, each in 0..1.
struct RecordColor {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static void describe(Fields<RecordColor>& f) {
        f("r", &RecordColor::r)("g", &RecordColor::g)("b", &RecordColor::b)("a", &RecordColor::a);
    }
    friend bool operator==(const RecordColor&, const RecordColor&) = default;
};

template <>
struct Codec<AssetReference> {
    static bool read(const Value& v, AssetReference& out, ReadContext* ctx) {
        if (v.isNull()) {
            out = {};
            return true;
        }
        if (!detail::expect(v.isString(), ctx, v, "a resource path string or null"))
            return false;
        out.path = v.asString();
        return true;
    }
    static Value write(const AssetReference& ref) { return ref.empty() ? Value() : Value(ref.path); }
};

} // namespace engine
