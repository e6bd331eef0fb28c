#pragma once

#include "engine/content/JsonRecord.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/playerPref.h"

#include <fmt/format.h>
#include <string>
#include <string_view>

// A record kept in its own members of one saved-data cache slot (a string field of playerPref under the
// preference key `key`); other records may own other members of the same text. Main thread only.
class SavedRecord {
public:
    SavedRecord() = delete;

    // Reloads the cache and reads the record. A text without the record's members first gets those of
    // `defaults` (its text; none gives an empty record) and is saved. A text that cannot be read gives the
    // default record and one error line naming `owner`, the key and the fault's JSON pointer; the stored
    // text is left as it is. The same unreadable text is reported once.
    template <engine::Record T>
    static T read(std::string& slot, std::string_view key, const engine::TextAsset& defaults,
                  std::string_view owner) {
        playerPref::loadData();
        T record{};
        std::string why;
        switch (engine::readShared(slot, record, &why)) {
        case engine::SharedRead::Read:
            return record;
        case engine::SharedRead::Absent:
            record = fallback<T>(defaults);
            slot = engine::writeShared(slot, record);
            playerPref::saveData();
            return record;
        case engine::SharedRead::Fault:
            break;
        }
        if (firstReport(key, slot))
            engine::Log::error(fmt::format(
                "{}: saved \"{}\" is not its record ({}); starting from the default", owner, key, why));
        return fallback<T>(defaults);
    }

    // Puts the record's members into the slot, every other member kept, and saves the cache. A text whose
    // own members could not be read is first copied to "<key>.corrupt", unless that key holds a copy.
    template <engine::Record T>
    static void write(std::string& slot, std::string_view key, const T& record) {
        playerPref::loadData();
        T stored{};
        if (engine::readShared(slot, stored) == engine::SharedRead::Fault) {
            const std::string copy = fmt::format("{}.corrupt", key);
            if (!engine::Prefs::hasKey(copy))
                engine::Prefs::setString(copy, slot);
        }
        slot = engine::writeShared(slot, record);
        playerPref::saveData();
    }

    // Whether this unreadable text of `key` is new: each is reported once, however often it is read.
    static bool firstReport(std::string_view key, const std::string& text);

    // The default record of a text asset; a content check refuses a text that is not one.
    template <engine::Record T>
    static T fallback(const engine::TextAsset& defaults) {
        if (defaults.empty())
            return T{};
        return engine::fromJson<T>(defaults.text()).value_or(T{});
    }

    // The content fault of a default text that is not the record, or "".
    template <engine::Record T>
    static std::string check(const engine::TextAsset& defaults) {
        std::string why;
        if (defaults.empty() || engine::fromJson<T>(defaults.text(), &why))
            return {};
        return fmt::format("\"{}\" is not its record: {}", defaults.path(), why);
    }
};
