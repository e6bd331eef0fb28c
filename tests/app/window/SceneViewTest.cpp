/*
 * Checks what app::SceneView reads out of a world, with no window open: which shapes are to be
 * drawn and in what colour, which lights count, how a face is shaded and which shapes carry an
 * outline. The collecting functions are static and take no entity, so the world behind
 * World::get() is the state that a test and the code under test share. SetUp starts a program for
 * each test; the test then builds its entities, calls a collector and compares the lists with
 * values worked out by hand.
 */
#include "app/window/SceneView.h"

#include "app/Setup.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "platform/outline/Outline.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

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

    static engine::DataAsset<engine::Material> material(std::string name, glm::vec4 colour) {
        auto m = std::make_shared<engine::Material>();
        m->name = std::move(name);
        m->color = colour;
        return engine::DataAsset<engine::Material>(m, "Materials/" + m->name);
    }

    // Compares each component within 1e-5, for sizes that come out of products such as 0.4 halved;
    // whole numbers and copied colours are compared exactly instead.
    static bool close(glm::vec3 a, glm::vec3 b) {
        return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(1e-5f)));
    }

    // The numbers of boxes, spheres and capsules, in that order. The lists are new at each call,
    // so an expectation never sees shapes of an earlier one.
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
    // A child of the player, with no camera yet; the camera added to it later is what counts as
    // the player's own eyes.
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
    // Both cameras are enabled at this point; the view is taken from the one added last, so the
    // capsule counts again.
    EXPECT_EQ(counts(), (std::array<std::size_t, 3>{1, 0, 1}));
    firstPerson.setEnabled(false);
    EXPECT_EQ(counts(), (std::array<std::size_t, 3>{1, 0, 1}));

    hidden.setActive(true);
    // The sphere count is 1 and not 2, as the trigger of Zone still stays out.
    EXPECT_EQ(counts(), (std::array<std::size_t, 3>{1, 1, 1}));
}

TEST_F(SceneViewTest, AMeshRendererColoursItsShapesOrShowsAsABoxOfItsScale) {
    const glm::vec4 okay{0.1f, 0.9f, 0.2f, 1.0f};
    engine::Entity& bottle = World::get().createEntity("Bottle");
    bottle.transform().setPosition({0, 1, 3});
    bottle.addComponent<engine::BoxCollider>().setSize({0.5f, 0.8f, 0.5f});
    auto& glass = bottle.addComponent<engine::MeshRenderer>();
    glass.setMaterial(material("Okay", okay));
    engine::Entity& liquid = World::get().createEntity("Liquid", &bottle);
    // The negative z mirrors the liquid, yet its half size must come out as {0.2, 0.3, 0.2}: half
    // the scale with the sign dropped.
    liquid.transform().setLocalScale({0.4f, 0.6f, -0.4f});
    auto& fill = liquid.addComponent<engine::SkinnedMeshRenderer>();
    fill.setMaterial(material("Liquid", {0.2f, 0.5f, 0.9f, 1.0f}));
    engine::Entity& bare = World::get().createEntity("Bare");
    bare.addComponent<engine::MeshRenderer>();

    app::SceneView::Instances instances;
    app::SceneView::collect(instances);
    // A reference into `instances`, so it shows the new lists after the second collect below
    // without being taken again.
    const auto& boxes = instances[app::SceneView::Box];
    ASSERT_EQ(boxes.size(), 3u);
    // The collider's box in the material's colour; the liquid a box of its world scale (mirroring kept
    // out of the size); a renderer with no material keeps the entity's own colour at the unit size.
    EXPECT_EQ(boxes[0].colour, okay);
    EXPECT_TRUE(close(glm::vec3(boxes[0].params), {0.25f, 0.4f, 0.25f}));
    EXPECT_EQ(boxes[1].colour, glm::vec4(0.2f, 0.5f, 0.9f, 1.0f));
    EXPECT_TRUE(close(glm::vec3(boxes[1].model[3]), {0, 1, 3}));
    EXPECT_TRUE(close(glm::vec3(boxes[1].params), {0.2f, 0.3f, 0.2f}));
    EXPECT_EQ(boxes[2].colour, app::SceneView::colourOf(bare));
    EXPECT_TRUE(close(glm::vec3(boxes[2].params), glm::vec3(0.5f)));

    // Switched off: the collider is drawn in its own colour again and the liquid's box goes.
    glass.setEnabled(false);
    fill.setEnabled(false);
    // The lists passed in are refilled, not added to: the count goes from 3 to 2, where appending
    // would give 5.
    app::SceneView::collect(instances);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].colour, app::SceneView::colourOf(bottle));
    EXPECT_EQ(boxes[1].colour, app::SceneView::colourOf(bare));
}

TEST_F(SceneViewTest, LightsAreTheEnabledOnesNearestTheCamera) {
    engine::Entity& eye = World::get().createEntity("Eye");
    eye.addComponent<engine::Camera>();
    std::vector<engine::Light*> lights;
    for (int i = 0; i < 12; ++i) {
        engine::Entity& lamp = World::get().createEntity("Lamp" + std::to_string(i));
        lamp.transform().setPosition({0, 0, float(12 - i)}); // the last made is the nearest
        auto& light = lamp.addComponent<engine::Light>();
        light.color = {1.0f, 0.5f, 0.25f, 1.0f};
        light.intensity = 2.0f;
        // A range of its own for each lamp, so a wrong choice or order shows in seen[k].range as
        // well as in the position.
        light.range = float(i + 1);
        lights.push_back(&light);
    }
    // Two ways of being off, the component disabled and the entity inactive; the lamps at z = 1
    // and z = 2 must both be passed over.
    lights[11]->setEnabled(false);
    lights[10]->entity().setActive(false);

    app::SceneView::Instances instances;
    app::SceneView::Lights seen;
    app::SceneView::collect(instances, &seen);
    ASSERT_EQ(seen.size(), app::SceneView::maxLights);
    // Nearest first: lamps 9 down to 2 (the nearest two are off); colour times intensity.
    for (std::size_t k = 0; k < seen.size(); ++k) {
        SCOPED_TRACE(k);
        // Lamp 9 stands at z = 12 - 9 = 3 with range 10, so entry k is at 3 + k with range 10 - k;
        // lamps 1 and 0, the farthest, do not get in.
        EXPECT_EQ(seen[k].position, glm::vec3(0, 0, float(3 + k)));
        EXPECT_EQ(seen[k].range, float(10 - k));
        EXPECT_EQ(seen[k].colour, glm::vec3(2.0f, 1.0f, 0.5f));
    }
    EXPECT_TRUE(instances[app::SceneView::Sphere].empty()); // a light alone is no shape

    // Shading: a face turned to the light gains its share; one turned away, or out of range, does not.
    const app::SceneView::Lights one{{glm::vec3(0, 2, 0), 4.0f, glm::vec3(1.0f, 0.5f, 0.0f)}};
    const glm::vec3 base{0.5f, 0.5f, 0.5f};
    const glm::vec3 up{0, 1, 0};
    // The light is 2 m straight above the point, half its range of 4, and 0.25 of it is expected
    // there: red gains 0.5 * 1 * 0.25 = 0.125, green 0.0625 and blue nothing.
    EXPECT_TRUE(close(app::SceneView::shade(base, up, {0, 0, 0}, one),
                      app::SceneView::shade(base, up) + base * glm::vec3(1.0f, 0.5f, 0.0f) * 0.25f));
    EXPECT_TRUE(close(app::SceneView::shade(base, -up, {0, 0, 0}, one), app::SceneView::shade(base, -up)));
    // The point lies sqrt(5*5 + 2*2), about 5.4, from the light and so beyond its range of 4.
    EXPECT_TRUE(close(app::SceneView::shade(base, up, {5, 0, 0}, one), app::SceneView::shade(base, up)));
}

TEST_F(SceneViewTest, TheOutlinedObjectsShapesComeInTheirOutlinesColourAndWidth) {
    engine::Entity& crate = World::get().createEntity("Crate");
    crate.addComponent<engine::BoxCollider>();
    engine::Entity& lid = World::get().createEntity("Lid", &crate);
    lid.addComponent<engine::SphereCollider>();
    engine::Entity& barrel = World::get().createEntity("Barrel");
    barrel.addComponent<engine::CapsuleCollider>();
    // Only the crate has this outline; the lid's sphere is expected in it as well, being a child
    // of the crate.
    auto& crateOutline = crate.addComponent<outline::Outline>();
    crateOutline.color = {1.0f, 0.0f, 1.0f, 1.0f};
    crateOutline.width = 3.0f;
    auto& barrelOutline = barrel.addComponent<outline::Outline>();
    barrelOutline.width = 5.0f;

    app::SceneView::Instances outlined;
    app::SceneView::collectOutlined(outlined);
    ASSERT_EQ(outlined[app::SceneView::Box].size(), 1u);
    ASSERT_EQ(outlined[app::SceneView::Sphere].size(), 1u);
    ASSERT_EQ(outlined[app::SceneView::Capsule].size(), 1u);
    // The fourth channel carries the width, 3, in place of the outline colour's alpha of 1.
    EXPECT_EQ(outlined[app::SceneView::Box][0].colour, glm::vec4(1.0f, 0.0f, 1.0f, 3.0f));
    EXPECT_EQ(outlined[app::SceneView::Sphere][0].colour, glm::vec4(1.0f, 0.0f, 1.0f, 3.0f));
    EXPECT_EQ(outlined[app::SceneView::Capsule][0].colour, glm::vec4(glm::vec3(barrelOutline.color), 5.0f));

    // A child gone inactive leaves; the outline switched off takes the whole object out.
    lid.setActive(false);
    app::SceneView::collectOutlined(outlined);
    EXPECT_EQ(outlined[app::SceneView::Box].size(), 1u);
    EXPECT_TRUE(outlined[app::SceneView::Sphere].empty());
    crateOutline.setEnabled(false);
    app::SceneView::collectOutlined(outlined);
    EXPECT_TRUE(outlined[app::SceneView::Box].empty());
    EXPECT_EQ(outlined[app::SceneView::Capsule].size(), 1u);
}

} // namespace
