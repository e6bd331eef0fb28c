/*
 * Keeps the build list and replaces the current scene by build index. The list is read on first
 * need, and ensureList() guards the queries that depend on it. loadNow() goes straight to
 * complete(), while loadAsync() queues a SceneLoad that pump() passes to complete() on a later
 * frame. complete() makes the new objects, removes the old ones, then runs the load steps. List,
 * queue and active index share one state that a reset clears; the load steps live apart and
 * survive it.
 */
#include "engine/content/Scenes.h"

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

#include <fmt/format.h>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {
struct ScenesState {
    std::vector<std::string> files;
    std::string startup;
    bool listLoaded = false;
    std::vector<std::shared_ptr<SceneLoad>> pending;
    int active = -1;
};
ScenesState& scenesState() {
    static ScenesState s;
    return s;
}
const bool scenesRegistered = (Reset::add([] { scenesState() = ScenesState{}; }), true);

std::vector<Scenes::LoadStep>& loadSteps() {
    static std::vector<Scenes::LoadStep> steps;
    return steps;
}

// loadBuildList() sets listLoaded before it reads anything, so a missing or faulty build.json is
// read and logged once here, not on every query.
void ensureList() {
    if (!scenesState().listLoaded)
        for (const auto& f : Scenes::loadBuildList())
            Log::error(f.text());
}
} // namespace

ContentFaults Scenes::loadBuildList() {
    (void)scenesRegistered;
    ScenesState& s = scenesState();
    s.files.clear();
    // Stays empty when the start-up entry is absent or faulty, which makes loadFirst() fall back
    // to build index 0.
    s.startup.clear();
    s.listLoaded = true;
    ContentFaults faults;
    auto doc = Content::readJson("build.json", faults);
    if (!doc)
        return faults;
    const Value* scenes = doc->member("scenes");
    if (!scenes || !scenes->isArray()) {
        Content::fault(faults, "build.json", scenes ? *scenes : *doc,
                       "expected a \"scenes\" array of scene files");
        return faults;
    }
    for (const auto& [key, member] : doc->asObject()) {
        if (key == "startup") {
            std::error_code ec;
            if (!member.isString())
                Content::fault(faults, "build.json", member, "expected a scene file path");
            else if (!fs::is_regular_file(Content::root() / member.asString(), ec))
                Content::fault(faults, "build.json", member,
                               fmt::format("the start-up scene \"{}\" is not a file", member.asString()));
            else
                s.startup = member.asString();
        } else if (key != "scenes") {
            Content::fault(faults, "build.json", member, fmt::format("unknown key \"{}\"", key));
        }
    }
    for (const Value& entry : scenes->asArray()) {
        if (!entry.isString()) {
            Content::fault(faults, "build.json", entry, "expected a scene file path");
            // An empty name holds the place so that later scenes keep their index: in ["A.json",
            // 5, "B.json"] the last is still 2. file() treats the empty name as no scene.
            s.files.emplace_back();
            continue;
        }
        std::error_code ec;
        if (!fs::is_regular_file(Content::root() / entry.asString(), ec))
            Content::fault(faults, "build.json", entry,
                           fmt::format("build index {} names \"{}\", which is not a file", s.files.size(),
                                       entry.asString()));
        s.files.push_back(entry.asString());
    }
    return faults;
}

std::optional<fs::path> Scenes::startupFile() {
    ensureList();
    if (scenesState().startup.empty())
        return std::nullopt;
    return fs::path(scenesState().startup);
}

// The start-up scene has no build index, so it is loaded straight from its file and the active
// index stays as it was.
bool Scenes::loadFirst() {
    auto startup = startupFile();
    if (!startup)
        return loadNow(0);
    Trace::record("scene", fmt::format("load startup {}", startup->generic_string()));
    Content::Result r = Content::loadScene(*startup);
    for (const auto& fault : r.faults)
        Log::error(fault.text());
    if (r.ok())
        Trace::record("scene", fmt::format("loaded startup {}", startup->generic_string()));
    return r.ok();
}

int Scenes::count() {
    ensureList();
    return int(scenesState().files.size());
}

std::optional<fs::path> Scenes::file(int buildIndex) {
    ensureList();
    const auto& files = scenesState().files;
    if (buildIndex < 0 || buildIndex >= int(files.size()) || files[std::size_t(buildIndex)].empty())
        return std::nullopt;
    return fs::path(files[std::size_t(buildIndex)]);
}

bool Scenes::complete(int index) {
    auto f = Scenes::file(index);
    if (!f) {
        Log::error(fmt::format("scene {} is not in the build list", index));
        return false;
    }
    World& world = World::get();
    // Collected before the load, so that the new scene's roots cannot be among those destroyed.
    // Ids are held rather than pointers.
    std::vector<ObjectId> previous;
    for (Entity* root : world.roots())
        if (!root->keptAcrossLoads())
            previous.push_back(root->id());
    const int previousIndex = world.currentSceneIndex();
    // Loaded once, inside a batch: on a fault the loader has removed what it made and the current scene
    // stays; otherwise the current scene goes before any hook of the new one runs.
    world.beginBatch();
    world.setCurrentSceneIndex(index);
    Content::Result r = Content::loadScene(*f);
    if (!r.ok()) {
        // The index was switched ahead of the load, so a failed load has to put it back, and the
        // batch must be closed on this path too.
        world.setCurrentSceneIndex(previousIndex);
        world.endBatch();
        for (const auto& fault : r.faults)
            Log::error(fault.text());
        return false;
    }
    // Must come before endBatch(): the batch is what holds back the new scene's hooks while the
    // old objects go.
    world.destroyImmediate(previous);
    world.endBatch();
    bool ok = true;
    for (const auto& step : loadSteps())
        ok = step(index, f->generic_string()) && ok;
    // Set even when a step failed, because the old scene is already gone. A false result from here
    // therefore means the new scene is in place but incomplete.
    scenesState().active = index;
    Trace::record("scene", fmt::format("loaded {} {}", index, f->generic_string()));
    return ok;
}

void Scenes::pump() {
    ScenesState& s = scenesState();
    if (s.pending.empty())
        return;
    // The queue is copied and emptied first, because a load step run by complete() may call
    // loadAsync(), and pushing to the vector being walked would invalidate the loop. Such new
    // requests wait for a later pump.
    auto pending = s.pending;
    s.pending.clear();
    for (auto& load : pending) {
        // A request made in frame 10 is still held back while the count is 10 and is carried out
        // from 11 on.
        if (Time::frameCount() <= load->requestedFrame_) {
            s.pending.push_back(load);
            continue;
        }
        load->failed_ = !complete(load->index_);
        load->done_ = true;
    }
}

std::shared_ptr<SceneLoad> Scenes::loadAsync(int buildIndex) {
    // The static makes the first request install pump() and later ones skip it, so the system is
    // not added twice.
    static const bool installed = (World::get().addSystem(FramePhase::BeginFrame, pump), true);
    (void)installed;
    auto load = std::make_shared<SceneLoad>();
    load->index_ = buildIndex;
    load->requestedFrame_ = Time::frameCount();
    auto f = file(buildIndex);
    Trace::record("scene", fmt::format("load {} {}", buildIndex, f ? f->generic_string() : "?"));
    if (!f) {
        Log::error(fmt::format("scene {} is not in the build list", buildIndex));
        // A bad index never enters the queue: the caller gets a load that is already done and
        // failed.
        load->done_ = true;
        load->failed_ = true;
        return load;
    }
    // The queue shares ownership, so the load goes ahead even if the caller drops its pointer.
    scenesState().pending.push_back(load);
    return load;
}

bool Scenes::loadNow(int buildIndex) {
    auto f = file(buildIndex);
    Trace::record("scene", fmt::format("load {} {}", buildIndex, f ? f->generic_string() : "?"));
    return complete(buildIndex);
}

int Scenes::activeIndex() {
    return scenesState().active;
}

void Scenes::addLoadStep(LoadStep step) {
    loadSteps().push_back(std::move(step));
}

} // namespace engine
