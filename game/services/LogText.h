#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Outside text made fit for one log line: it cannot forge other lines or flood the log.
class LogText {
public:
    LogText() = delete;

    // `text` as one line: backslash as "\\", newline and carriage return as "\n" and "\r", every other
    // control byte and every byte of invalid UTF-8 as "\xNN"; valid UTF-8 is kept. At most `limit` bytes
    // of `text` are shown; a longer text ends with "... (<n> bytes)", n its whole size. A multi-byte
    // character is never cut in two.
    static std::string oneLine(std::string_view text, std::size_t limit);
};
