#include "engine/core/Log.h"

#include "engine/core/Reset.h"
#include "engine/core/Trace.h"

#include <cstdio>

namespace engine {

namespace {
struct State {
    std::vector<Log::Line> lines;
    bool echo = false;
};
State state;
const bool registered = (Reset::add([] { state = State{}; }), true);

void write(bool error, std::string_view text) {
    (void)registered;
    state.lines.push_back({error, std::string(text)});
    Trace::record(error ? "error" : "log", text);
    if (state.echo && error)
        std::fprintf(stderr, "error: %.*s\n", int(text.size()), text.data());
}
} // namespace

void Log::info(std::string_view text) {
    write(false, text);
}
void Log::error(std::string_view text) {
    write(true, text);
}
const std::vector<Log::Line>& Log::lines() {
    return state.lines;
}

bool Log::contains(std::string_view text) {
    for (const auto& line : state.lines)
        if (line.text == text)
            return true;
    return false;
}

std::size_t Log::errorCount() {
    std::size_t n = 0;
    for (const auto& line : state.lines)
        n += line.error ? 1 : 0;
    return n;
}

void Log::clear() {
    state.lines.clear();
}
void Log::echoToStderr(bool on) {
    state.echo = on;
}

} // namespace engine
