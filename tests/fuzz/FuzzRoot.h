#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

// What every fuzz target shares: a copy of the game's content in a folder of its own, every component type
// and content checker registered, and a fresh program state for each input. Linking this file gives a target
// its LLVMFuzzerInitialize: it copies the content once, registers everything and points the loader at the
// copy, which is removed at exit.
namespace fuzz {

// Clears what a reader leaves behind (log, trace, template cache) and writes `data` to `relative` under the
// copy; returns the file's path.
std::filesystem::path freshRun(std::string_view relative, const std::uint8_t* data, std::size_t size);
// Stops the run as a finding when `ok` is false: an invariant of the readers broke.
void require(bool ok, std::string_view what);

} // namespace fuzz
