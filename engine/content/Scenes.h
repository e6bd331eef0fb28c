#pragma once

#include "engine/content/ContentFault.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// A scene load in progress. Polled: isDone() turns true on a later frame than the request.
class SceneLoad {
public:
    int buildIndex() const { return index_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }

private:
    friend class Scenes;
    int index_ = -1;
    std::int64_t requestedFrame_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

// The build list (content/build.json: {"startup": "Scenes/Startup.json", "scenes": ["Scenes/Menu.json",
// ...]}, index = position; the start-up scene is optional and has no index) and scene loading by build index.
// A load replaces the current scene at the start of a frame. The new scene's objects are made once, as one
// batch; when the file has faults they are removed again and the current scene stays, else every entity of
// the current scene not kept across loads is destroyed before any hook of the new scene runs.
class Scenes {
public:
    // Reads the build list from the content root; faults name the file and pointer.
    static ContentFaults loadBuildList();
    static int count();
    static std::optional<std::filesystem::path> startupFile();
    // The start-up scene when the build list names one, else build index 0.
    static bool loadFirst();
    static std::optional<std::filesystem::path> file(int buildIndex);

    // Traced as "scene load <index> <file>", then "scene loaded <index> <file>" when done. A bad index
    // or a scene with faults fails the load with an error line per fault; the current scene stays.
    static std::shared_ptr<SceneLoad> loadAsync(int buildIndex);
    // Loads at once (tests, the first scene of a run). Returns false on failure.
    static bool loadNow(int buildIndex);
    static int activeIndex(); // -1 before the first load

    // Work that completes a load once the scene's objects exist and have been created and enabled (the
    // navmesh build). Every step runs, in the order added; one that returns false fails the load and logs
    // its own error lines. Program wiring; not reset.
    using LoadStep = std::function<bool(int buildIndex, const std::string& sceneFile)>;
    static void addLoadStep(LoadStep step);

private:
    static void pump();
    static bool complete(int buildIndex);
};

} // namespace engine
