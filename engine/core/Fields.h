#pragma once

#include "engine/core/Entity.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"

#include <cmath>
#include <concepts>
#include <fmt/format.h>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// What reading a content value may need beyond the value itself: where to report a fault, and a way to
// resolve references once the whole scene or template exists. Implemented by the content loader.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // Reports a fault at the value's JSON pointer; loading fails after reading everything.
    virtual void error(const Value& at, std::string message) = 0;
    // `path` names an entity of the scene (or template) being loaded: "Root/Child". `apply` runs after all
    // entities exist, with the entity; an unresolved path is a fault reported at `at`.
    virtual void resolveEntity(const Value& at, std::string path, std::function<void(Entity&)> apply) = 0;
    // A reference that names a component type as well: "Root/Child#TypeName".
    virtual void resolveComponent(const Value& at, std::string path, std::string typeName,
                                  std::function<bool(Component&)> apply) = 0;
    // Builds an event list from its content form (an array of bindings); faults reported as usual.
    virtual void readEventList(const Value& at, EventList& into) = 0;
};

// A path to a resource of the game's resource folders ("Levels/Level1", "ItemsImage/Key"). Content gives
// it as a string; whoever uses it loads it.
struct ResourcePath {
    std::string path;
    bool empty() const { return path.empty(); }
    friend bool operator==(const ResourcePath&, const ResourcePath&) = default;
};

// Names of an enumeration's members in value order, for content that writes members by name.
template <class E>
struct EnumNames {
    static std::vector<std::string>& list() {
        static std::vector<std::string> names;
        return names;
    }
};

template <class T>
class Fields;

template <class T>
concept Record = requires(Fields<T>& f) {
    T::describe(f);
};

template <class T>
struct Codec;

// A field's current value as text, close to how content writes it: numbers, "quoted strings", member
// names, [x, y, z] (rotations in Euler degrees), referenced entities by name or null, records as
// {name: value}. For reading only (debug views, test messages); content never parses it back.
template <class M>
std::string fieldText(const M& value);

// A record's fields in declaration order: describe() lists them once, and both content loading and the
// saved JSON records use the list.
template <class T>
class Fields {
public:
    struct Field {
        std::string name;
        std::function<bool(T&, const Value&, ReadContext*)> read;
        std::function<Value(const T&)> write;      // empty for fields that cannot be saved (references)
        std::function<std::string(const T&)> text; // the value as a person reads it (see fieldText)
    };

    template <class M>
    Fields& operator()(std::string name, M T::*member) {
        Field f;
        f.name = std::move(name);
        f.read = [member](T& obj, const Value& v, ReadContext* ctx) {
            return Codec<M>::read(v, obj.*member, ctx);
        };
        if constexpr (requires(const M& m) { Codec<M>::write(m); })
            f.write = [member](const T& obj) { return Codec<M>::write(obj.*member); };
        f.text = [member](const T& obj) { return fieldText(obj.*member); };
        fields_.push_back(std::move(f));
        return *this;
    }

    const std::vector<Field>& list() const { return fields_; }
    const Field* find(std::string_view name) const {
        for (const auto& f : fields_)
            if (f.name == name)
                return &f;
        return nullptr;
    }

    static const Fields& of() {
        static const Fields fields = [] {
            Fields f;
            T::describe(f);
            return f;
        }();
        return fields;
    }

private:
    std::vector<Field> fields_;
};

namespace detail {
// A saved value as compact JSON-like text, for fieldText.
inline std::string valueText(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
        return "null";
    case Value::Type::Bool:
        return v.asBool() ? "true" : "false";
    case Value::Type::Int:
        return fmt::format("{}", v.asInt());
    case Value::Type::Float:
        return fmt::format("{}", v.asNumber());
    case Value::Type::String:
        return fmt::format("\"{}\"", v.asString());
    case Value::Type::Array: {
        std::string out = "[";
        for (const Value& item : v.asArray())
            out += (out.size() > 1 ? ", " : "") + valueText(item);
        return out + "]";
    }
    case Value::Type::Object: {
        std::string out = "{";
        for (const auto& [key, item] : v.asObject())
            out += (out.size() > 1 ? ", " : "") + key + ": " + valueText(item);
        return out + "}";
    }
    }
    return "?";
}
inline bool fail(ReadContext* ctx, const Value& v, std::string message) {
    if (ctx)
        ctx->error(v, std::move(message));
    return false;
}
inline bool expect(bool ok, ReadContext* ctx, const Value& v, std::string_view wanted) {
    if (!ok)
        fail(ctx, v, fmt::format("expected {}, found {}", wanted, v.typeName()));
    return ok;
}
// A finite number that T holds: 1e39 is no float, and an infinity saved in a record would read back as null.
template <std::floating_point T>
bool readNumber(const Value& v, T& out, ReadContext* ctx) {
    if (!expect(v.isNumber(), ctx, v, "a number"))
        return false;
    const double d = v.asNumber();
    if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<T>::max()))
        return fail(ctx, v,
                    fmt::format("{} is out of range for a {}", d, sizeof(T) == 4 ? "float" : "double"));
    out = T(d);
    return true;
}
template <int N, class V>
bool readFloats(const Value& v, V& out, ReadContext* ctx) {
    if (!expect(v.isArray() && v.asArray().size() == N, ctx, v, fmt::format("an array of {} numbers", N)))
        return false;
    V read = out;
    for (int i = 0; i < N; ++i)
        if (!readNumber(v.asArray()[i], read[i], ctx))
            return false;
    out = read;
    return true;
}
} // namespace detail

template <>
struct Codec<bool> {
    static bool read(const Value& v, bool& out, ReadContext* ctx) {
        if (!detail::expect(v.isBool(), ctx, v, "a boolean"))
            return false;
        out = v.asBool();
        return true;
    }
    static Value write(bool b) { return Value(b); }
};

template <std::integral T>
requires(!std::same_as<T, bool>) struct Codec<T> {
    static bool read(const Value& v, T& out, ReadContext* ctx) {
        if (!detail::expect(v.isInt(), ctx, v, "an integer"))
            return false;
        const std::int64_t i = v.asInt();
        if (!std::in_range<T>(i))
            return detail::fail(ctx, v,
                                fmt::format("{} is out of range {} to {}", i, std::numeric_limits<T>::min(),
                                            std::numeric_limits<T>::max()));
        out = T(i);
        return true;
    }
    static Value write(T i) { return Value(std::int64_t(i)); }
};

template <std::floating_point T>
struct Codec<T> {
    static bool read(const Value& v, T& out, ReadContext* ctx) { return detail::readNumber(v, out, ctx); }
    static Value write(T f) { return Value(double(f)); }
};

template <>
struct Codec<std::string> {
    static bool read(const Value& v, std::string& out, ReadContext* ctx) {
        if (!detail::expect(v.isString(), ctx, v, "a string"))
            return false;
        out = v.asString();
        return true;
    }
    static Value write(const std::string& s) { return Value(s); }
};

template <>
struct Codec<ResourcePath> {
    static bool read(const Value& v, ResourcePath& out, ReadContext* ctx) {
        if (v.isNull()) {
            out = {};
            return true;
        }
        if (!detail::expect(v.isString(), ctx, v, "a resource path string"))
            return false;
        out.path = v.asString();
        return true;
    }
    static Value write(const ResourcePath& p) { return Value(p.path); }
};

template <>
struct Codec<glm::vec2> {
    static bool read(const Value& v, glm::vec2& out, ReadContext* ctx) {
        return detail::readFloats<2>(v, out, ctx);
    }
};
template <>
struct Codec<glm::vec3> {
    static bool read(const Value& v, glm::vec3& out, ReadContext* ctx) {
        return detail::readFloats<3>(v, out, ctx);
    }
};
// Colours: [r, g, b, a] in 0..1.
template <>
struct Codec<glm::vec4> {
    static bool read(const Value& v, glm::vec4& out, ReadContext* ctx) {
        return detail::readFloats<4>(v, out, ctx);
    }
};
// Rotations are written as Euler angles in degrees: [x, y, z].
template <>
struct Codec<glm::quat> {
    static bool read(const Value& v, glm::quat& out, ReadContext* ctx) {
        glm::vec3 euler;
        if (!detail::readFloats<3>(v, euler, ctx))
            return false;
        out = glm::quat(glm::radians(euler));
        return true;
    }
};

// Enumerations: the member's name (when EnumNames lists them) or its integer value.
template <class E>
requires std::is_enum_v<E>
struct Codec<E> {
    static bool read(const Value& v, E& out, ReadContext* ctx) {
        const auto& names = EnumNames<E>::list();
        if (v.isInt()) {
            // Members are numbered from 0 in the order of their names.
            const std::int64_t i = v.asInt();
            if (!std::in_range<int>(i) || (!names.empty() && (i < 0 || std::size_t(i) >= names.size())))
                return detail::fail(ctx, v, fmt::format("{} is not a member's value", i));
            out = E(int(i));
            return true;
        }
        if (v.isString())
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == v.asString()) {
                    out = E(int(i));
                    return true;
                }
        return detail::fail(
            ctx, v,
            v.isString() ? fmt::format("unknown member \"{}\"", v.asString())
                         : fmt::format("expected a member name or an integer, found {}", v.typeName()));
    }
    static Value write(E e) { return Value(std::int64_t(e)); }
};

// A reference to an entity: its path in the scene or template, or null.
template <>
struct Codec<Ref<Entity>> {
    static bool read(const Value& v, Ref<Entity>& out, ReadContext* ctx) {
        if (v.isNull()) {
            out = {};
            return true;
        }
        if (!detail::expect(v.isString(), ctx, v, "an entity path string or null") || !ctx)
            return false;
        ctx->resolveEntity(v, v.asString(), [&out](Entity& e) { out = Ref<Entity>(e); });
        return true;
    }
};

// A reference to a component: "Path/To/Entity" (its first component of the type) or null.
template <class T>
requires(std::is_base_of_v<Component, T>) struct Codec<Ref<T>> {
    static bool read(const Value& v, Ref<T>& out, ReadContext* ctx) {
        if (v.isNull()) {
            out = {};
            return true;
        }
        if (!detail::expect(v.isString(), ctx, v, "a component path string or null") || !ctx)
            return false;
        ctx->resolveComponent(v, v.asString(), {}, [&out](Component& c) {
            auto* t = dynamic_cast<T*>(&c);
            if (t)
                out = Ref<T>(t);
            return t != nullptr;
        });
        return true;
    }
};

template <>
struct Codec<EventList> {
    static bool read(const Value& v, EventList& out, ReadContext* ctx) {
        if (!detail::expect(v.isArray(), ctx, v, "an array of bindings") || !ctx)
            return false;
        ctx->readEventList(v, out);
        return true;
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static bool read(const Value& v, std::vector<T>& out, ReadContext* ctx) {
        if (!detail::expect(v.isArray(), ctx, v, "an array"))
            return false;
        // Sized first: references resolved later point into the elements.
        out.clear();
        out.resize(v.asArray().size());
        bool ok = true;
        for (std::size_t i = 0; i < out.size(); ++i)
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                ok = Codec<bool>::read(v.asArray()[i], b, ctx) && ok;
                out[i] = b;
            } else {
                ok = Codec<T>::read(v.asArray()[i], out[i], ctx) && ok;
            }
        return ok;
    }
    static Value write(const std::vector<T>& list) requires requires(const T& t) { Codec<T>::write(t); }
    {
        Value::Array a;
        for (const auto& item : list)
            a.push_back(Codec<T>::write(item));
        return Value(std::move(a));
    }
};

template <Record T>
struct Codec<T> {
    // Members absent from the content keep their defaults; unknown members are faults.
    static bool read(const Value& v, T& out, ReadContext* ctx) {
        if (!detail::expect(v.isObject(), ctx, v, "an object"))
            return false;
        bool ok = true;
        const Fields<T>& fields = Fields<T>::of();
        for (const auto& [key, member] : v.asObject()) {
            if (const auto* f = fields.find(key))
                ok = f->read(out, member, ctx) && ok;
            else
                ok = detail::fail(ctx, member, fmt::format("unknown field \"{}\"", key)) && ok;
        }
        return ok;
    }
    static Value write(const T& record) {
        Value::Object o;
        for (const auto& f : Fields<T>::of().list())
            if (f.write)
                o.emplace_back(f.name, f.write(record));
        return Value(std::move(o));
    }
};

template <class M>
std::string fieldText(const M& value) {
    if constexpr (std::is_same_v<M, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_arithmetic_v<M>) {
        return fmt::format("{}", value);
    } else if constexpr (std::is_same_v<M, std::string>) {
        return fmt::format("\"{}\"", value);
    } else if constexpr (std::is_same_v<M, ResourcePath>) {
        return value.empty() ? "null" : fmt::format("\"{}\"", value.path);
    } else if constexpr (std::is_same_v<M, glm::vec2> || std::is_same_v<M, glm::vec3> ||
                         std::is_same_v<M, glm::vec4>) {
        std::string out = "[";
        for (int i = 0; i < M::length(); ++i)
            out += fmt::format("{}{}", i ? ", " : "", value[i]);
        return out + "]";
    } else if constexpr (std::is_same_v<M, glm::quat>) {
        // To a tenth of a degree: the conversion back from a quaternion is not exact.
        return fieldText(glm::round(glm::degrees(glm::eulerAngles(value)) * 10.0f) / 10.0f);
    } else if constexpr (std::is_enum_v<M>) {
        const auto& names = EnumNames<M>::list();
        const int i = int(value);
        return i >= 0 && std::size_t(i) < names.size() ? names[std::size_t(i)] : fmt::format("{}", i);
    } else if constexpr (std::is_same_v<M, Ref<Entity>>) {
        return value ? fmt::format("\"{}\"", value->name()) : "null";
    } else if constexpr (requires { value->entity(); }) {
        return value ? fmt::format("\"{}\"", value->entity().name()) : "null";
    } else if constexpr (std::is_same_v<M, EventList>) {
        return fmt::format("[{} bindings]", value.size());
    } else if constexpr (Record<M>) {
        std::string out = "{";
        for (const auto& f : Fields<M>::of().list())
            out += fmt::format("{}{}: {}", out.size() > 1 ? ", " : "", f.name, f.text(value));
        return out + "}";
    } else if constexpr (requires { std::begin(value); }) {
        std::string out = "[";
        for (const auto& item : value)
            out += fmt::format("{}{}", out.size() > 1 ? ", " : "",
                               fieldText(static_cast<const typename M::value_type&>(item)));
        return out + "]";
    } else if constexpr (requires { Codec<M>::write(value); }) {
        return detail::valueText(Codec<M>::write(value));
    } else {
        return "(not shown)";
    }
}

} // namespace engine
