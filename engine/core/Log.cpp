/*
 * Keeps log lines in memory in the order written and forwards each to the trace. info() and
 * error() both go through write(), and the queries scan the stored lines.
 */
#include "engine/core/Log.h"

#include "engine/core/Reset.h"
#include "engine/core/Trace.h"

#include <cstdio>

namespace engine {

namespace {
struct LogState {
    std::vector<Log::Line> lines;
    bool echo = false;
};
LogState logState;
// The reset callback replaces the whole state, so it drops the lines and also turns echoing off.
const bool logRegistered = (Reset::add([] { logState = LogState{}; }), true);

void write(bool error, std::string_view text) {
    (void)logRegistered;
    logState.lines.push_back({error, std::string(text)});
    Trace::record(error ? "error" : "log", text);
    if (logState.echo && error)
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
    return logState.lines;
}

bool Log::contains(std::string_view text) {
    for (const auto& line : logState.lines)
        if (line.text == text)
            return true;
    return false;
}

std::size_t Log::errorCount() {
    std::size_t n = 0;
    for (const auto& line : logState.lines)
        n += line.error ? 1 : 0;
    return n;
}

void Log::clear() {
    // Leaves the echo setting as it is.
    logState.lines.clear();
}
void Log::echoToStderr(bool on) {
    logState.echo = on;
}

} // namespace engine
