#include "engine/core/Trace.h"

#include "engine/core/Reset.h"
#include "engine/core/Time.h"

#include <fmt/format.h>

namespace engine {

namespace {
struct State {
    std::vector<std::string> lines;
    std::FILE* echo = nullptr;
    std::size_t capacity = std::size_t(-1);
};
State state;
const bool registered = (Reset::add([] { state = State{}; }), true);
} // namespace

void Trace::record(std::string_view kind, std::string_view text) {
    (void)registered;
    // Nothing would see the line: spare the formatting, which hot paths (event raises) pay for.
    if (!state.echo && state.lines.size() >= state.capacity)
        return;
    std::string line = fmt::format("{:.3f} {} {}", Time::time(), kind, text);
    // One effect, one line: a text with line breaks (a saved string, say) keeps them escaped.
    if (line.find_first_of("\n\r") != std::string::npos) {
        std::string escaped;
        for (char c : line)
            escaped += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
        line = std::move(escaped);
    }
    if (state.echo) {
        std::fputs(line.c_str(), state.echo);
        std::fputc('\n', state.echo);
    }
    if (state.lines.size() < state.capacity)
        state.lines.push_back(std::move(line));
}

const std::vector<std::string>& Trace::lines() {
    return state.lines;
}
void Trace::clear() {
    state.lines.clear();
}
void Trace::echoTo(std::FILE* out) {
    state.echo = out;
}
void Trace::setCapacity(std::size_t lines) {
    state.capacity = lines;
}

std::vector<std::string> Trace::find(std::string_view kind, std::string_view prefix) {
    std::vector<std::string> found;
    for (const auto& line : state.lines) {
        auto space = line.find(' ');
        if (space == std::string::npos)
            continue;
        std::string_view rest(line.c_str() + space + 1);
        if (rest.size() <= kind.size() || rest.substr(0, kind.size()) != kind || rest[kind.size()] != ' ')
            continue;
        if (rest.substr(kind.size() + 1).starts_with(prefix))
            found.push_back(line);
    }
    return found;
}

} // namespace engine
