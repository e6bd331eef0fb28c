#pragma once

#include <cctype>
#include <fmt/format.h>
#include <string>
#include <string_view>

namespace engine::address {

inline bool startsWithNoCase(std::string_view s, std::string_view lowerPrefix) {
    if (s.size() < lowerPrefix.size())
        return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != lowerPrefix[i])
            return false;
    return true;
}

inline bool isControl(char c) {
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

// http:// or https:// (either case) followed by something, with no control characters (which would also
// break the one-line trace and log records).
inline bool isWeb(std::string_view address) {
    std::size_t scheme = startsWithNoCase(address, "https://")  ? 8
                         : startsWithNoCase(address, "http://") ? 7
                                                                : 0;
    if (scheme == 0 || address.size() == scheme)
        return false;
    for (char c : address)
        if (isControl(c))
            return false;
    return true;
}

// The address as one line of text can show it: control characters written as \xNN.
inline std::string printable(std::string_view address) {
    std::string out;
    for (char c : address)
        if (isControl(c))
            out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
        else
            out += c;
    return out;
}

} // namespace engine::address
