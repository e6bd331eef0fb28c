/*
 * Escapes outside text into a single log line of bounded length. oneLine walks the input one
 * character at a time and uses utf8Length to learn how many bytes belong together, or that a byte
 * starts no valid sequence and must be escaped.
 */
#include "game/services/LogText.h"

#include <fmt/format.h>

namespace {
// Length of the valid UTF-8 sequence starting at `i`, or 0 when the byte there starts none.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xbf; // allowed range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf)
        n = 2;
    else if (lead >= 0xe0 && lead <= 0xef) {
        n = 3;
        if (lead == 0xe0)
            lo = 0xa0; // overlong
        else if (lead == 0xed)
            hi = 0x9f; // surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        n = 4;
        if (lead == 0xf0)
            lo = 0x90; // overlong
        else if (lead == 0xf4)
            hi = 0x8f; // past U+10FFFF
    } else
        return 0;
    // The size test comes first, so a sequence cut off by the end of the text is rejected before
    // its later bytes are read.
    if (i + n > s.size() || b(i + 1) < lo || b(i + 1) > hi)
        return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xbf)
            return 0;
    return n;
}
} // namespace

std::string LogText::oneLine(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = 1;
        if (c >= 0x80) {
            n = utf8Length(text, i);
            if (n == 0)
                n = 1; // a stray byte, escaped below
        }
        // The limit counts input bytes, not the longer escaped output. With limit 4, "abc"
        // followed by a two-byte character stops at i = 3, because 3 + 2 > 4.
        if (i + n > limit)
            break;
        // Doubling the backslash keeps a literal backslash followed by n distinct from an escaped
        // newline.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c == 0x7f || (c >= 0x80 && utf8Length(text, i) == 0))
            out += fmt::format("\\x{:02x}", c);
        else
            out.append(text.substr(i, n));
        i += n;
    }
    if (i < text.size())
        out += fmt::format("... ({} bytes)", text.size());
    return out;
}
