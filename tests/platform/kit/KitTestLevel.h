/*
 * Sets up the world that the kit tests share: registered component types, a floor, the player rig
 * and a counter of completed tasks. The constructor does all of this and advances 0.1 s, so a test
 * body begins with a started, settled player. From there a test loads more objects, feeds input
 * and moves time forward by hand.
 */
#pragma once

#include "engine/content/Content.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/Camera.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/UiComponents.h"
#include "game/flow/EventsManager.h"
#include "platform/kit/InputManager.h"
#include "platform/kit/InteractionManager.h"
#include "platform/kit/PlayerController.h"
#include "platform/kit/RegisterKit.h"
#include "platform/touch/RegisterTouch.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace kit::test {

// A floor with the shipped player rig standing on it at the origin, looking along +Z.
class KitLevel : public testing::Test {
protected:
    KitLevel() {
        // Registration comes before the rig is instantiated, because content names its components
        // by type.
        engine::registerPhysics();
        engine::registerRender();
        engine::registerUiComponents();
        touch::registerTouch();
        registerKit();
        // One metre thick and centred at y -0.5, so the walking surface is at y 0.
        box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        engine::Content::Result rig = engine::Content::instantiate("Prefabs/PlayerRig");
        EXPECT_TRUE(rig.ok()) << (rig.ok() ? "" : rig.faults[0].text());
        player = world().findByPath("PlayerRig/Player")->getComponent<PlayerController>();
        interaction = player->entity().getComponent<InteractionManager>();
        input = player->entity().getComponent<InputManager>();
        // Counts the level tasks completed; dies with the test's world.
        tasks = &world().createEntity("TaskCounter");
        EventsManager::OnTaskCompleted.subscribe(*tasks, tasks, [this] { ++taskCount; });
        seconds(0.1f); // starts everything and lets the capsule settle
    }
    // Loads a scene of these objects (JSON array items) beside the rig; they may refer to "PlayerRig/...".
    static engine::Content::Result load(const std::string& objects) {
        // The process id keeps test processes that run at the same time from overwriting each
        // other's scene file.
        const auto file =
            std::filesystem::temp_directory_path() / ("stealth-kit-" + std::to_string(::getpid()) + ".json");
        // The stream is a temporary that ends with this statement, so the file is flushed and
        // closed before loadScene reads it.
        std::ofstream(file) << R"({"scene": "KitTest", "objects": [)" << objects << "]}";
        engine::Content::Result r = engine::Content::loadScene(file);
        std::filesystem::remove(file);
        return r;
    }
    static engine::World& world() { return engine::World::get(); }
    static engine::Entity& box(const char* name, glm::vec3 at, glm::vec3 size,
                               engine::Entity* parent = nullptr) {
        engine::Entity& e = world().createEntity(name, parent);
        e.transform().setPosition(at);
        e.addComponent<engine::BoxCollider>().setSize(size);
        return e;
    }
    static void seconds(float s) { world().advance(s); }
    glm::vec3 position() const { return player->transform().position(); }
    float eyeHeight() const { return player->camera()->transform().position().y; }
    // A press is handled during a later frame, so one frame is advanced here and the result can be
    // checked on return.
    void interact() {
        input->InteractButtonPressed();
        seconds(1.0f / 60.0f);
    }

    PlayerController* player = nullptr;
    InteractionManager* interaction = nullptr;
    InputManager* input = nullptr;
    engine::Entity* tasks = nullptr;
    int taskCount = 0;
};

} // namespace kit::test
