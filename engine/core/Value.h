/*
 * Holds one content value in a variant and reads its type from the variant's index, so there is no
 * separate tag to keep in step. Arrays and objects hold their elements by value, so copying a
 * Value copies the whole tree below it. Callers check the type and then use the matching accessor.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A content value as the loader hands it to components: null, bool, integer, number, string, array or
// object (members in file order). Each value knows its JSON pointer, for error messages.
class Value {
public:
    using Array = std::vector<Value>;
    using Object = std::vector<std::pair<std::string, Value>>;
    // The order must match the alternatives of data_, because type() casts the variant's index:
    // index 2 is std::int64_t and so Int.
    enum class Type { Null, Bool, Int, Float, String, Array, Object };

    Value() = default;
    Value(bool b) : data_(b) {}
    Value(std::int64_t i) : data_(i) {}
    // Without this overload an int would convert equally well to bool, std::int64_t and double,
    // and the call would be ambiguous.
    Value(int i) : data_(std::int64_t(i)) {}
    Value(double d) : data_(d) {}
    Value(std::string s) : data_(std::move(s)) {}
    // Without this overload a string literal would become a bool, as pointer to bool is a built-in
    // conversion. The pointer must not be null.
    Value(const char* s) : data_(std::string(s)) {}
    Value(Array a) : data_(std::move(a)) {}
    Value(Object o) : data_(std::move(o)) {}

    Type type() const { return Type(data_.index()); }
    std::string_view typeName() const;
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isNumber() const { return type() == Type::Int || type() == Type::Float; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    // std::get throws std::bad_variant_access when the value holds another type.
    bool asBool() const { return std::get<bool>(data_); }
    std::int64_t asInt() const { return std::get<std::int64_t>(data_); }
    // Integers are accepted too; beyond 2^53 the double may be rounded.
    double asNumber() const { return isInt() ? double(asInt()) : std::get<double>(data_); }
    const std::string& asString() const { return std::get<std::string>(data_); }
    const Array& asArray() const { return std::get<Array>(data_); }
    Array& asArray() { return std::get<Array>(data_); }
    const Object& asObject() const { return std::get<Object>(data_); }
    Object& asObject() { return std::get<Object>(data_); }
    const Value* member(std::string_view name) const; // nullptr when absent or not an object

    const std::string& pointer() const { return pointer_; }
    void setPointer(std::string pointer) { pointer_ = std::move(pointer); }

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Object> data_;
    std::string pointer_;
};

} // namespace engine
