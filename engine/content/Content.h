#pragma once

#include "engine/content/ContentFault.h"
#include "engine/core/Entity.h"
#include "engine/core/Value.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The game's content folder and everything loaded from it: scenes, templates ("Levels/..."), data assets.
// Scenes and templates are JSON files of objects (docs/content.md). Loading validates everything; a file
// with faults loads nothing and reports every fault it found.
class Content {
public:
    struct Result {
        // The objects made at the top of the file (under the parent, when given); empty when there were
        // faults.
        std::vector<Entity*> roots;
        ContentFaults faults;
        bool ok() const { return faults.empty(); }
    };

    // Objects nested deeper than this in a scene or template, counting through the templates it uses, are
    // a fault: real content nests about 6 deep, and teardown walks a hierarchy recursively. [Limit: >= 1]
    static constexpr int maxHierarchyDepth = 128;

    // Faults of one file past this many are left out, with one fault saying so. [Limit: >= 1]
    static constexpr std::size_t maxFaultsPerFile = 100;

    // Defaults to the source tree's content/ folder.
    static void setRoot(std::filesystem::path root);
    static const std::filesystem::path& root();
    // "Levels/Level1" -> <root>/Levels/Level1.json (or the extension given).
    static std::filesystem::path resourceFile(std::string_view resourcePath,
                                              std::string_view extension = ".json");
    static bool exists(std::string_view resourcePath, std::string_view extension = ".json");

    // Reads and parses a JSON file under the root (or an absolute path). Faults name the file.
    static std::optional<Value> readJson(const std::filesystem::path& file, ContentFaults& faults,
                                         std::string* text = nullptr);
    // Adds a fault found in a parsed file, with its line and column looked up in the text.
    static void fault(ContentFaults& faults, const std::filesystem::path& file, const Value& at,
                      std::string message);

    // Loads a scene file's objects into the world as one batch (no hook runs until all exist).
    static Result loadScene(const std::filesystem::path& file);
    // Instantiates the template at `resourcePath` at a world pose, under `parent` when given. Templates
    // are parsed once and kept. A path must stay inside the content folder (no "..", not absolute), and a
    // template that uses itself, directly or through others, is a fault naming the chain of paths.
    static Result instantiate(std::string_view resourcePath, glm::vec3 position, glm::quat rotation,
                              Entity* parent = nullptr);
    static Result instantiate(std::string_view resourcePath, Entity* parent = nullptr);

    // Checks a scene or template file without keeping anything of it.
    static ContentFaults validateObjects(const std::filesystem::path& file);

    // Checkers for data assets (economy, ads, dialogue...): `stealth validate` runs the one whose
    // `matches` accepts the file's path relative to the root. Program wiring; not reset.
    struct Checker {
        std::function<bool(const std::filesystem::path& relative)> matches;
        std::function<void(const std::filesystem::path& file, const Value& document, ContentFaults& faults)>
            check;
    };
    static void addChecker(Checker checker);
    // Every fault of every content file under the root (or of one file or folder).
    static ContentFaults validateAll(const std::filesystem::path& path = {});

    static std::string displayName(const std::filesystem::path& file);
};

} // namespace engine
