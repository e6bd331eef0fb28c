/*
 * Builds the one-line text of a fault, dropping the position when the line is 0 and the pointer
 * when it is empty.
 */
#include "engine/content/ContentFault.h"

#include <fmt/format.h>

namespace engine {

std::string ContentFault::text() const {
    std::string where = line > 0 ? fmt::format("{}:{}:{}", file, line, column) : file;
    if (pointer.empty())
        return fmt::format("{}: {}", where, message);
    return fmt::format("{}: {}: {}", where, pointer, message);
}

} // namespace engine
