/*
 * Converts a mode's progress between an int and the text kept in Prefs, with parse as the strict
 * gate on the way in.
 */
#include "game/flow/LevelProgress.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/PrefKeys.h"

#include <charconv>
#include <fmt/format.h>
#include <string>

namespace {
bool isBlank(char c) {
    // Compares characters directly, so the result does not depend on the locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
} // namespace

std::optional<int> LevelProgress::parse(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    // from_chars takes a minus but not a plus.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12x" yields 12 with `stop` short
    // of `end`, and comparing the two rejects it. " +7 " gives 7, while "+-7" keeps its plus and
    // fails.
    if (text.empty() || error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

int LevelProgress::read(Modes mode, int defaultValue) {
    const std::string key = PrefKeys::level(mode);
    // Checked first so an absent key returns the default quietly, while unreadable text is logged.
    if (!engine::Prefs::hasKey(key))
        return defaultValue;
    const std::string text = engine::Prefs::getString(key, std::to_string(defaultValue));
    if (std::optional<int> value = parse(text))
        return *value;
    engine::Log::error(fmt::format("Saved level progress \"{}\" is \"{}\", not a whole number; using {}", key,
                                   text, defaultValue));
    return defaultValue;
}

void LevelProgress::write(Modes mode, int level) {
    engine::Prefs::setString(PrefKeys::level(mode), std::to_string(level));
    engine::Prefs::flush();
}
