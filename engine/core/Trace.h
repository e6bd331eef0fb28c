#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The deterministic record of everything a player or a store would observe, one line per effect:
//   "<game time, 3 decimals> <kind> <text>"
// Kinds and texts are documented in docs/trace.md; tests and outside checks compare them.
class Trace {
public:
    static void record(std::string_view kind, std::string_view text);

    static const std::vector<std::string>& lines();
    static void clear();
    // Lines are also written to `out` as they happen (nullptr: kept only). Not owned.
    static void echoTo(std::FILE* out);
    // Keeps at most this many lines in memory; 0 keeps none (a long headless run that only echoes).
    static void setCapacity(std::size_t lines);

    // Lines of this kind whose text starts with `prefix`.
    static std::vector<std::string> find(std::string_view kind, std::string_view prefix = {});
};

} // namespace engine
