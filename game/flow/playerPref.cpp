/*
 * Mirrors a fixed set of preference keys in static fields that start at built-in defaults.
 * loadData overlays what the store holds and saveData writes the fields back, so loading has to
 * come first or the defaults would replace saved progress. The load helpers leave a field alone
 * when its key is absent or holds another type. modeSelection travels as one comma-joined string.
 */
#include "game/flow/playerPref.h"

#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/PrefKeys.h"

#include <cmath>
#include <fmt/format.h>

// The starting values, kept for every key the store lacks. The reset below repeats them, so a new
// default has to be entered in both places.
std::vector<std::string> playerPref::modeSelection{"1"};
int playerPref::firstTimeLoaded = 1;
int playerPref::Music = 1;
int playerPref::Sound = 1;
int playerPref::NewQuality = 0;
int playerPref::Coins = 30;
int playerPref::Cash = 30;
float playerPref::PlayerSensitivity = 1.5f;
std::string playerPref::InventoryData;
std::string playerPref::ShopData;
std::string playerPref::BagData;

namespace {
const bool playerPrefRegistered = (engine::Reset::add([] {
                                       playerPref::modeSelection = {"1"};
                                       playerPref::firstTimeLoaded = 1;
                                       playerPref::Music = 1;
                                       playerPref::Sound = 1;
                                       playerPref::NewQuality = 0;
                                       playerPref::Coins = 30;
                                       playerPref::Cash = 30;
                                       playerPref::PlayerSensitivity = 1.5f;
                                       playerPref::InventoryData.clear();
                                       playerPref::ShopData.clear();
                                       playerPref::BagData.clear();
                                   }),
                                   true);

void wrongType(std::string_view key, std::string_view type) {
    engine::Log::error(
        fmt::format("Saved preference \"{}\" is not {}; keeping the value in memory", key, type));
}

// The store gives the default for a key held under another type. Reading with two different defaults
// tells a stored value that happens to equal the field from a type mismatch.
void load(std::string_view key, int& field) {
    // Without this exit an absent key would look like a type mismatch, since both reads below
    // would just return their defaults.
    if (!engine::Prefs::hasKey(key))
        return;
    const int value = engine::Prefs::getInt(key, field);
    // With field 30, a stored 30 answers 30 to both reads, while a key of another type echoes the
    // defaults 30 and 31 and is reported. Flipping the lowest bit always gives a different int and
    // cannot overflow.
    if (value == field && engine::Prefs::getInt(key, field ^ 1) != value)
        return wrongType(key, "an int");
    field = value;
}

void load(std::string_view key, float& field) {
    if (!engine::Prefs::hasKey(key))
        return;
    const float value = engine::Prefs::getFloat(key, field);
    // Adding 1 gives a different default unless the field is so large that float rounding swallows
    // it; 1.5 becomes 2.5. A stored NaN equals nothing, so it passes into the field and loadData's
    // range check catches it.
    if (value == field && engine::Prefs::getFloat(key, field + 1.0f) != value)
        return wrongType(key, "a float");
    field = value;
}

void load(std::string_view key, std::string& field) {
    if (!engine::Prefs::hasKey(key))
        return;
    std::string value = engine::Prefs::getString(key, field);
    // The appended character makes the second default differ from any field, including an empty
    // one.
    if (value == field && engine::Prefs::getString(key, field + "?") != value)
        return wrongType(key, "a string");
    field = std::move(value);
}
} // namespace

void playerPref::loadData() {
    (void)playerPrefRegistered;
    // The joined text stands in for the list as the field to load, so an absent key or a wrong
    // type leaves it equal to `before`.
    std::string modes = joinModes(modeSelection);
    const std::string before = modes;
    load(PrefKeys::modeSelection, modes);
    // Unchanged text keeps the list as it is (an empty list stays empty).
    if (modes != before)
        modeSelection = splitModes(modes);
    load(PrefKeys::firstTimeLoaded, firstTimeLoaded);
    load(PrefKeys::Music, Music);
    load(PrefKeys::Sound, Sound);
    load(PrefKeys::NewQuality, NewQuality);
    load(PrefKeys::Coins, Coins);
    load(PrefKeys::PlayerSensitivity, PlayerSensitivity);
    // The look turns by this factor: zero, negative or non-finite would freeze, invert or break it.
    if (!(std::isfinite(PlayerSensitivity) && PlayerSensitivity > 0.0f)) {
        engine::Log::error(fmt::format("Saved preference \"{}\" is {}, not a positive number; using 1.5",
                                       PrefKeys::PlayerSensitivity, PlayerSensitivity));
        PlayerSensitivity = 1.5f;
    }
    load(PrefKeys::Cash, Cash);
    load(PrefKeys::InventoryData, InventoryData);
    load(PrefKeys::ShopData, ShopData);
    load(PrefKeys::BagData, BagData);
}

void playerPref::saveData() {
    using engine::Prefs;
    Prefs::setString(PrefKeys::modeSelection, joinModes(modeSelection));
    Prefs::setInt(PrefKeys::firstTimeLoaded, firstTimeLoaded);
    Prefs::setInt(PrefKeys::Music, Music);
    Prefs::setInt(PrefKeys::Sound, Sound);
    Prefs::setString(PrefKeys::InventoryData, InventoryData);
    Prefs::setString(PrefKeys::ShopData, ShopData);
    Prefs::setString(PrefKeys::BagData, BagData);
    Prefs::setInt(PrefKeys::Coins, Coins);
    Prefs::setInt(PrefKeys::Cash, Cash);
    Prefs::setInt(PrefKeys::NewQuality, NewQuality);
}

// An empty list and a list of one empty string both join to empty text, and splitModes turns that
// text into the second.
std::string playerPref::joinModes(const std::vector<std::string>& modes) {
    std::string text;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        if (i)
            text += ',';
        text += modes[i];
    }
    return text;
}

std::vector<std::string> playerPref::splitModes(std::string_view text) {
    std::vector<std::string> pieces;
    for (;;) {
        const std::size_t comma = text.find(',');
        // With no comma left, find gives npos and substr takes the whole remainder: "1,,3" yields
        // "1", "" and "3".
        pieces.emplace_back(text.substr(0, comma));
        if (comma == std::string_view::npos)
            return pieces;
        // A comma at the end leaves an empty view, which the next pass adds as a last empty piece.
        text.remove_prefix(comma + 1);
    }
}
