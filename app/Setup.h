#pragma once

#include "platform/ads/AdUnitSettings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct Options {
    std::filesystem::path dataDir;    // empty: the user's data directory
    std::filesystem::path contentDir; // empty: the content folder the program was built with
    std::uint64_t seed = 1;
    bool memoryStore = false;
    bool offline = false;                        // the network reads as unreachable
    bool headless = true;                        // no window: repeatable timing
    ads::AdOverride ads = ads::AdOverride::None; // how the simulated ad network serves every unit
    std::string clock; // headless wall clock start, "YYYY-MM-DDTHH:MM:SS"; empty or unreadable: the default
};

// Registers every component type and content checker of the engine and the game. Idempotent.
void registerEverything();
// Opens the stores, seeds the random source and points the loader at the content.
void startProgram(const Options& options);
void stopProgram();

} // namespace app
