#include "app/window/SceneView.h"

#include "app/Setup.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

namespace {

using engine::World;

class SceneViewTest : public testing::Test {
protected:
    void SetUp() override {
        app::Options options;
        options.memoryStore = true;
        app::startProgram(options);
    }
    void TearDown() override { app::stopProgram(); }

    static std::array<std::size_t, 3> counts() {
        app::SceneView::Instances instances;
        app::SceneView::collect(instances);
        return {instances[0].size(), instances[1].size(), instances[2].size()};
    }
};

TEST_F(SceneViewTest, DrawsSolidCollidersOfActiveObjectsAndHidesThePlayerInFirstPerson) {
    engine::Entity& wall = World::get().createEntity("Wall");
    wall.transform().setPosition({1, 2, 3});
    wall.addComponent<engine::BoxCollider>().setSize({2, 4, 6});
    World::get().createEntity("Zone").addComponent<engine::SphereCollider>().setTrigger(true);
    engine::Entity& hidden = World::get().createEntity("Hidden");
    hidden.addComponent<engine::SphereCollider>();
    hidden.setActive(false);
    engine::Entity& player = World::get().createEntity("Player");
    player.setTag("Player");
    player.addComponent<engine::CharacterController>();
    engine::Entity& eyes = World::get().createEntity("Eyes", &player);

    // No camera: the player's capsule shows; the trigger and the inactive sphere never do.
    EXPECT_EQ(counts(), (std::array<std::size_t, 3>{1, 0, 1}));
    app::SceneView::Instances instances;
    app::SceneView::collect(instances);
    const app::SceneView::Instance& box = instances[app::SceneView::Box].front();
    EXPECT_EQ(glm::vec3(box.model[3]), glm::vec3(1, 2, 3));
    EXPECT_EQ(glm::vec3(box.params), glm::vec3(1, 2, 3)); // half the size
    EXPECT_EQ(instances[app::SceneView::Capsule].front().colour, app::SceneView::colourOf(player));

    // Looking out of the player's own eyes hides its capsule; a camera elsewhere shows it again.
    auto& firstPerson = eyes.addComponent<engine::Camera>();
    EXPECT_EQ(counts(), (std::array<std::size_t, 3>{1, 0, 0}));
    World::get().createEntity("Overhead").addComponent<engine::Camera>();
    EXPECT_EQ(counts(), (std::array<std::size_t, 3>{1, 0, 1}));
    firstPerson.setEnabled(false);
    EXPECT_EQ(counts(), (std::array<std::size_t, 3>{1, 0, 1}));

    hidden.setActive(true);
    EXPECT_EQ(counts(), (std::array<std::size_t, 3>{1, 1, 1}));
}

} // namespace
