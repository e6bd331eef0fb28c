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
class Prefs {
public:
    // Opens (creating as needed) `<dataDir>/prefs.sqlite`. A file that is not a readable store is moved
    // aside under a new name with one error line, and a fresh store is started; nothing is deleted.
    static void openFile(const std::filesystem::path& dataDir);
    static void openInMemory(); // the state after Reset::all()
    static void close();
    static std::filesystem::path filePath(); // empty when in memory

    // `$XDG_DATA_HOME/stealth`, else `~/.local/share/stealth`.
    static std::filesystem::path defaultDataDir();

    static bool hasKey(std::string_view key);
    static int getInt(std::string_view key, int defaultValue = 0);
    static float getFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string getString(std::string_view key, std::string_view defaultValue = {});

    static void setInt(std::string_view key, int value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);

    static void flush();
};

} // namespace engine
