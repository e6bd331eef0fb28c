#pragma once

#include "engine/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Text <-> content values, for content files and saved JSON records.
class Json {
public:
    struct Error {
        int line = 0;        // 1-based; 0 when unknown
        int column = 0;      // 1-based
        std::string pointer; // where the fault is, when it is inside a value ("/objects/3/speed"); else empty
        std::string message;
    };

    // Arrays and objects nested deeper than this are refused: real content nests about 16 deep, and the
    // values built from text are walked recursively. [Limit: >= 1]
    static constexpr int maxDepth = 512;

    // Parses `text`; every value gets its JSON pointer. On a syntax error, a number beyond a double
    // (1e400) or nesting past maxDepth returns nothing and fills `error`. Of repeated keys in an object the
    // last value counts, in the place of the first. Integers beyond 64 bits become numbers.
    static std::optional<Value> parse(std::string_view text, Error* error = nullptr);
    // Compact text, members in their order: {"BagItems":[{"Name":"A"}]}. Integers stay integers; text
    // that is not UTF-8 is written with replacement characters.
    static std::string dump(const Value& value);
    // Where the value at `pointer` starts in `text` (1-based line and column), or {0, 0}.
    static std::pair<int, int> locate(std::string_view text, std::string_view pointer);
};

} // namespace engine
