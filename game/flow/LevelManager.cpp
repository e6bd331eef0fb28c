/*
 * Checks the level table while content is read and spawns one level from it when the scene starts.
 * The codec fills MissionLevels and reports entries that cannot work; SpawnLevel then picks the
 * entry at the shared Constant::CurrentSelectedLevel and instantiates its template. Both build the
 * resource name with levelResource, so the name checked is the name spawned. SpawnLevel tests
 * index and template again, since the index is only known at run time.
 */
#include "game/flow/LevelManager.h"

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "game/flow/Constant.h"
#include "game/flow/Singleton.h"

#include <fmt/format.h>

engine::Ref<LevelManager> LevelManager::instance;

namespace {
const bool levelManagerRegistered = Singleton::clearOnReset(LevelManager::instance);

constexpr std::string_view LevelsFolder = "Levels/";

std::string levelResource(const std::string& prefabPath) {
    return std::string(LevelsFolder) + prefabPath;
}
} // namespace

// Reading goes on after a bad entry, so one pass reports the faults of the whole table. A false
// result can still leave entries in `out`.
bool engine::Codec<std::vector<LevelManager::LevelData>>::read(const Value& v,
                                                               std::vector<LevelManager::LevelData>& out,
                                                               ReadContext* ctx) {
    if (!detail::expect(v.isArray(), ctx, v, "an array of level entries"))
        return false;
    const Value::Array& entries = v.asArray();
    out.clear();
    // Sized up front so each entry is read in place and keeps its index; a failed one leaves its
    // slot rather than shifting later levels.
    out.resize(entries.size());
    bool ok = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!Codec<LevelManager::LevelData>::read(entries[i], out[i], ctx)) {
            // The path of an entry that failed to read may not have been filled in, so the
            // template check is skipped for it.
            ok = false;
            continue;
        }
        if (Content::exists(levelResource(out[i].PrefabPath)))
            continue;
        const Value* path = entries[i].member("PrefabPath");
        detail::fail(
            ctx, path ? *path : entries[i],
            fmt::format("LevelManager.MissionLevels[{}].PrefabPath \"{}\" names no template under {}", i,
                        out[i].PrefabPath, LevelsFolder));
        ok = false;
    }
    // With a TotalMission of 10, a table of 8 lacks indexes 8 and 9 and fails; a longer table
    // passes.
    if (static_cast<int>(entries.size()) < Constant::TotalMission) {
        detail::fail(
            ctx, v,
            fmt::format("LevelManager.MissionLevels has {} entries; every level index 0 to {} needs one",
                        entries.size(), Constant::TotalMission - 1));
        ok = false;
    }
    return ok;
}

void LevelManager::LevelData::describe(engine::Fields<LevelData>& f) {
    // These strings are the content keys; the codec looks up "PrefabPath" by the same spelling, so
    // change both together.
    f("levelName", &LevelData::levelName)("PrefabPath", &LevelData::PrefabPath)("LevelDescription",
                                                                                &LevelData::LevelDescription);
}

void LevelManager::onCreate() {
    (void)levelManagerRegistered;
    Singleton::sceneOnly(instance, *this);
}

void LevelManager::onStart() {
    SpawnLevel();
}

// Keeps no record of what it spawned, so each successful call adds another instance of the level.
void LevelManager::SpawnLevel() {
    const int index = Constant::CurrentSelectedLevel;
    if (index < 0 || index >= static_cast<int>(MissionLevels.size())) {
        engine::Log::error(
            fmt::format("LevelManager: MissionLevels has no entry {} ({} entries); no level spawns", index,
                        MissionLevels.size()));
        return;
    }
    const LevelData& level = MissionLevels[static_cast<std::size_t>(index)];
    engine::Log::info("Loaded level data : Levels/" + level.PrefabPath);
    const std::string resource = levelResource(level.PrefabPath);
    // Asked separately so that a missing template and one with faults give different errors.
    if (!engine::Content::exists(resource)) {
        engine::Log::error(fmt::format(
            "LevelManager: MissionLevels[{}].PrefabPath \"{}\" names no template; no level spawns", index,
            level.PrefabPath));
        return;
    }
    engine::Content::Result spawned = engine::Content::instantiate(resource);
    if (!spawned.ok()) {
        engine::Log::error(fmt::format(
            "LevelManager: MissionLevels[{}].PrefabPath \"{}\" names a template with {} faults, first {}; no "
            "level spawns",
            index, level.PrefabPath, spawned.faults.size(), spawned.faults.front().text()));
        return;
    }
    engine::Trace::record("level", "spawn " + resource);
}

void LevelManager::registerType() {
    engine::Registry::add<LevelManager>("LevelManager")
        .field("MissionLevels", &LevelManager::MissionLevels)
        .field("PlayerPosition", &LevelManager::PlayerPosition)
        .operation("SpawnLevel", &LevelManager::SpawnLevel);
}
