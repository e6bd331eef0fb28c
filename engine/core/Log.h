#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Diagnostic lines: plain lines and error lines, nothing more. Each also goes to the trace ("log" and
// "error" lines); when echoing is on, error lines also go to standard error.
class Log {
public:
    struct Line {
        bool error = false;
        std::string text;
    };

    static void info(std::string_view text);
    static void error(std::string_view text);

    static const std::vector<Line>& lines();
    static bool contains(std::string_view text); // any line, plain or error, with exactly this text
    static std::size_t errorCount();
    static void clear();
    static void echoToStderr(bool on);
};

} // namespace engine
