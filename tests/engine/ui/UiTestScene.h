#pragma once

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace engine::test {

// A canvas whose reference size is the default screen, so canvas pixels are screen pixels.
inline Entity& makeCanvas(std::string name = "Canvas", int sortOrder = 0) {
    Entity& e = World::get().createEntity(std::move(name));
    e.addComponent<Canvas>().setSortOrder(sortOrder);
    return e;
}

// An element centred on `centre` (canvas px from the parent's bottom-left corner).
inline Entity& makeElement(Entity& parent, std::string name, glm::vec2 centre, glm::vec2 size) {
    Entity& e = World::get().createEntity(std::move(name), &parent);
    auto& rect = e.addComponent<UiRect>();
    rect.setAnchor({0.0f, 0.0f});
    rect.setPosition(centre);
    rect.setSize(size);
    return e;
}

// A fresh folder for this test's files, removed with the fixture.
class TempFolder {
public:
    TempFolder() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        path_ =
            std::filesystem::temp_directory_path() / (std::string("stealth-") + info->test_suite_name() +
                                                      "-" + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace engine::test
