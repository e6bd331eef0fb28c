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
        int line = 0;   // 1-based; 0 when unknown
        int column = 0; // 1-based
        std::string message;
    };

    // Parses `text`; every value gets its JSON pointer. On a syntax error returns nothing and fills `error`.
    static std::optional<Value> parse(std::string_view text, Error* error = nullptr);
    // Compact text, members in their order: {"BagItems":[{"Name":"A"}]}. Integers stay integers.
    static std::string dump(const Value& value);
    // Where the value at `pointer` starts in `text` (1-based line and column), or {0, 0}.
    static std::pair<int, int> locate(std::string_view text, std::string_view pointer);
};

} // namespace engine
