#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The persistent key-value preference store: string keys; int, float or string values.
//
// Writes between flushes are held in one open transaction; flush() makes them durable (they survive a
// crash of the process and a power loss). A crash at any moment leaves either the values of the last
// flush or those of the one before, never a torn file. close() flushes. A key written under another type
// keeps one value, typed as last written; reading it under a different type gives the default.
//
// Every write is traced as "pref set <key> <int|float|string> <value>", every flush as "pref flush".
// Main thread only.
//
// Before any open, and after close() or Reset::all(), the store is a fresh, empty one in memory. A normal
// process exit (return from main, std::exit) closes a file store, so its unflushed writes are kept too;
// a killed process keeps what its last flush wrote. Faults of the file (no access, disk full, locked by
// another program) are error lines in the log, never exceptions; the calls then act on what they can.
// No call takes a callback, so every call is safe from inside any callback of the game.
class Prefs {
public:
    // Opens (creating as needed) `<dataDir>/prefs.sqlite`. A file that is not a readable store is moved
    // aside under a new name with one error line, and a fresh store is started; nothing is deleted.
    // The moved file is `prefs.sqlite.corrupt-<n>`, n from 1 up, never an existing name; SQLite's side
    // files (`-wal`, `-shm`, `-journal`) move with it. `dataDir` is created with its parents. When the
    // folder or the file cannot be opened, one error line says so and the store stays in memory.
    // Closes (and so flushes) the store open before.
    static void openFile(const std::filesystem::path& dataDir);
    static void openInMemory(); // the state after Reset::all()
    static void close();
    static std::filesystem::path filePath(); // empty when in memory

    // `$XDG_DATA_HOME/stealth`, else `~/.local/share/stealth`. A relative `$XDG_DATA_HOME` is ignored, as
    // the XDG rules ask; without `$HOME` the home folder comes from the user database (and, failing that, the
    // path is relative to the working folder). Creates nothing.
    static std::filesystem::path defaultDataDir();

    static bool hasKey(std::string_view key);
    static int getInt(std::string_view key, int defaultValue = 0);
    static float getFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string getString(std::string_view key, std::string_view defaultValue = {});

    // Keys and string values are any bytes. A float keeps its exact bits, except that every NaN reads back
    // as the quiet NaN.
    static void setInt(std::string_view key, int value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);

    static void flush();
};

} // namespace engine
