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
    // Whether a line recorded now would be echoed or kept. Callers on hot paths ask first, so that they
    // format nothing the trace would drop.
    static bool keeps() { return echo_ != nullptr || kept_ < capacity_; }

    static const std::vector<std::string>& lines();
    static void clear();
    // Lines are also written to `out` as they happen (nullptr: kept only). Not owned.
    static void echoTo(std::FILE* out);
    // Keeps at most this many lines in memory; 0 keeps none (a long headless run that only echoes).
    static void setCapacity(std::size_t lines);

    // Lines of this kind whose text starts with `prefix`.
    static std::vector<std::string> find(std::string_view kind, std::string_view prefix = {});

private:
    // Mirrors of the trace's state, inline so that keeps() costs two loads.
    static inline constinit std::FILE* echo_ = nullptr;
    static inline constinit std::size_t kept_ = 0;
    static inline constinit std::size_t capacity_ = std::size_t(-1);
};

} // namespace engine
