/*
 * Remembers the last unreadable text of each key, so that SavedRecord::read does not log the same
 * fault at every read; a reset empties this memory.
 */
#include "game/player/SavedRecord.h"

#include "engine/core/Reset.h"

#include <map>

namespace {
std::map<std::string, std::string, std::less<>>& reported() {
    static std::map<std::string, std::string, std::less<>> texts;
    return texts;
}
const bool savedRecordRegistered = (engine::Reset::add([] { reported().clear(); }), true);
} // namespace

bool SavedRecord::firstReport(std::string_view key, const std::string& text) {
    (void)savedRecordRegistered;
    auto [at, inserted] = reported().try_emplace(std::string(key), text);
    if (inserted)
        return true;
    if (at->second == text)
        return false;
    // Only the latest text is kept, so the sequence A, B, A reports three times.
    at->second = text;
    return true;
}
