#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

// Puts the chosen level into the gameplay scene: when the scene starts it instantiates the template
// "Levels/" + MissionLevels[Constant.CurrentSelectedLevel].PrefabPath at the template's own pose, with no
// parent. An index without an entry, or a path naming no usable template, spawns nothing (one error line)
// and leaves the rest of the scene working.
//
// Content checks, when the scene loads or is validated: MissionLevels holds an entry for every level index
// (Constant.TotalMission of them) and each PrefabPath names a template under Levels/.
//
// Trace (kind "level"): "spawn <resource>" once the template's objects exist.
//
// Scene singleton: lives and dies with the gameplay scene; a second one destroys its own object.
// Main thread only.
class LevelManager : public engine::Component {
public:
    struct LevelData {
        std::string levelName;                     // display name
        std::string PrefabPath;                    // below "Levels/"
        std::vector<std::string> LevelDescription; // instruction per task, by completed-task count

        static void describe(engine::Fields<LevelData>& f);
    };

    // Empty until a manager is created, and again once it is destroyed.
    static engine::Ref<LevelManager> instance;

    std::vector<LevelData> MissionLevels;       // indexed by Constant.CurrentSelectedLevel
    engine::Ref<engine::Entity> PlayerPosition; // kept for the content; not read

    void SpawnLevel();

    // "LevelManager": MissionLevels and PlayerPosition as content fields; SpawnLevel as an operation.
    static void registerType();

protected:
    void onCreate() override;
    void onStart() override;
};

// The table is checked where it is read: a scene with a hole in it or a misspelt template fails to load
// (and `stealth validate` reports it) with the pointer of the fault.
template <>
struct engine::Codec<std::vector<LevelManager::LevelData>> {
    static bool read(const Value& v, std::vector<LevelManager::LevelData>& out, ReadContext* ctx);
};
