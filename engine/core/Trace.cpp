/*
 * Turns each effect into one line of text, writes it to an echo stream if one is set and stores it
 * while there is room. record() builds the line from a cached time prefix, the kind and the text,
 * escapes line breaks and serves both outputs. find() later takes the stored lines apart at the
 * same spaces.
 */
#include "engine/core/Trace.h"

#include "engine/core/Reset.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <fmt/format.h>
#include <limits>

namespace engine {

namespace {
std::vector<std::string> kept;
// NaN equals nothing, so the first record() is sure to format a prefix.
double prefixTime = std::numeric_limits<double>::quiet_NaN();
std::string prefix; // "<time> " for prefixTime
// clear() leaves the vector's storage allocated, so shrink_to_fit() follows it to ask for the
// release.
const bool traceRegistered = (Reset::add([] {
                                  Trace::clear();
                                  kept.shrink_to_fit();
                                  Trace::echoTo(nullptr);
                                  Trace::setCapacity(std::size_t(-1));
                              }),
                              true);
} // namespace

void Trace::record(std::string_view kind, std::string_view text) {
    (void)traceRegistered;
    // Nothing would see the line: spare the formatting.
    if (!keeps())
        return;
    // The time changes once a frame while a frame may trace many lines: its text is formatted once.
    const double now = Time::time();
    if (!(now == prefixTime)) {
        prefixTime = now;
        prefix = fmt::format("{:.3f} ", now);
    }
    std::string line;
    line.reserve(prefix.size() + kind.size() + 1 + text.size());
    line.append(prefix).append(kind).append(1, ' ').append(text);
    // One effect, one line: a text with line breaks (a saved string, say) keeps them escaped.
    const std::string_view written = std::string_view(line).substr(prefix.size());
    // The prefix holds no line breaks, so only kind and text are searched, and a line without
    // breaks is not rebuilt.
    if (std::any_of(written.begin(), written.end(), [](char c) { return c == '\n' || c == '\r'; })) {
        std::string escaped;
        for (char c : line)
            escaped += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
        line = std::move(escaped);
    }
    if (echo_) {
        std::fputs(line.c_str(), echo_);
        std::fputc('\n', echo_);
    }
    // Once full, the oldest lines stay and new ones are dropped. This comes after the echo because
    // the push moves the line away.
    if (kept.size() < capacity_) {
        kept.push_back(std::move(line));
        kept_ = kept.size();
        refresh();
    }
}

const std::vector<std::string>& Trace::lines() {
    return kept;
}
void Trace::clear() {
    kept.clear();
    kept_ = 0;
    refresh();
}
void Trace::echoTo(std::FILE* out) {
    (void)traceRegistered;
    echo_ = out;
    refresh();
}
void Trace::setCapacity(std::size_t lines) {
    (void)traceRegistered;
    capacity_ = lines;
    refresh();
}

std::vector<std::string> Trace::find(std::string_view kind, std::string_view prefix) {
    std::vector<std::string> found;
    for (const auto& line : kept) {
        auto space = line.find(' ');
        if (space == std::string::npos)
            continue;
        std::string_view rest(line.c_str() + space + 1);
        // The kind must be followed by a space, so that "show" does not match a line of kind
        // "showcase". An empty text still passes, as record() appends that space regardless.
        if (rest.size() <= kind.size() || rest.substr(0, kind.size()) != kind || rest[kind.size()] != ' ')
            continue;
        if (rest.substr(kind.size() + 1).starts_with(prefix))
            found.push_back(line);
    }
    return found;
}

} // namespace engine
