/*
 * Checks that the store's character turns by joystick axis times speed on each RotateCharacter
 * call and gets its first rotation back when the store object is disabled. The fixture tests call
 * RotateCharacter directly after feeding an axis value through Input and stepping one frame. The
 * content test loads a small scene instead, where the joystick's while-held list makes the call
 * once a frame.
 */
#include "game/economy/CharacterRotationInStore.h"

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiRect.h"
#include "game/economy/RegisterEconomy.h"
#include "platform/touch/RegisterTouch.h"
#include "platform/touch/TouchJoystick.h"
#include "tests/support/TempContent.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace {

using engine::Entity;
using engine::Input;

// The character's turn about the up axis, in degrees, from its rotation relative to `start`.
float yawFrom(const glm::quat& start, const glm::quat& now) {
    // Inverse start times now gives the turn in the character's own frame. For a pure turn by
    // angle a about up, y is sin(a/2) and w is cos(a/2), so twice their arctangent gives a back:
    // 15 degrees has y 0.1305 and w 0.9914. The starting tilt cancels out.
    const glm::quat turn = glm::inverse(start) * now;
    return glm::degrees(2.0f * std::atan2(turn.y, turn.w));
}

class CharacterRotationTest : public testing::Test {
protected:
    // Members initialise in this order, so the world and each parent must come before the entities
    // created from them.
    engine::World& world = engine::World::get();
    Entity& stand = world.createEntity("Stand");
    Entity& model = world.createEntity("Model", &stand);
    Entity& canvas = world.createEntity("Canvas");
    Entity& stick = world.createEntity("Stick", &canvas);
    Entity& store = world.createEntity("Store");
    touch::TouchJoystick* joystick = nullptr;
    CharacterRotationInStore* turner = nullptr;
    glm::quat start;

    // The axis as this frame's input reads it.
    void hold(float axis) {
        Input::setAxis(Input::MoveX, axis);
        world.step(1.0f / 60.0f);
    }

    CharacterRotationTest() {
        registerEconomy();
        canvas.addComponent<engine::Canvas>();
        auto& rect = stick.addComponent<engine::UiRect>();
        rect.setAnchor({0, 0});
        rect.setPosition({200, 200});
        rect.setSize({200, 200});
        stick.addComponent<engine::Image>();
        joystick = &stick.addComponent<touch::TouchJoystick>();
        // An awkward starting pose under a turned parent: Euler angles would not come back bit for bit.
        stand.transform().setEulerAngles({0.0f, 33.3f, 0.0f});
        model.transform().setEulerAngles({7.1f, 123.456f, -2.9f});
        start = model.transform().localRotation();
        // The store stays inactive while its fields are filled, and each test activates it once
        // the joystick is chosen. The model's pose is set before that, because the rotation kept
        // at creation is the one restored later.
        store.setActive(false);
        turner = &store.addComponent<CharacterRotationInStore>();
        turner->character = model;
        turner->speed = 10.0f;
    }
};

TEST_F(CharacterRotationTest, TurnsByAxisTimesSpeedAndRestoresTheRotationExactlyWhenDisabled) {
    turner->joystick = joystick;
    store.setActive(true);
    hold(0.5f);
    // Each call turns by 0.5 * 10 = 5 degrees, so three give 15. All three fall in one frame: the
    // turn counts calls, not elapsed time.
    for (int i = 0; i < 3; ++i)
        turner->RotateCharacter();
    EXPECT_EQ(turner->rotationValue, 0.5f);
    EXPECT_NEAR(yawFrom(start, model.transform().localRotation()), 15.0f, 1e-3f);
    hold(-1.0f);
    // One call at full left adds -1 * 10 degrees, taking 15 back to 5.
    turner->RotateCharacter();
    EXPECT_EQ(turner->rotationValue, -1.0f);
    EXPECT_NEAR(yawFrom(start, model.transform().localRotation()), 5.0f, 1e-3f);

    store.setActive(false);
    EXPECT_EQ(model.transform().localRotation(), start) << "exactly the rotation it had when created";
    // Open and close again: the rotation kept at creation still holds.
    store.setActive(true);
    // This call moves the character off its start again, so the second restore has something to
    // undo.
    turner->RotateCharacter();
    store.setActive(false);
    EXPECT_EQ(model.transform().localRotation(), start);
}

TEST_F(CharacterRotationTest, DoesNothingWithoutAJoystickOrACharacter) {
    store.setActive(true);
    hold(1.0f);
    turner->RotateCharacter();
    EXPECT_EQ(turner->rotationValue, 0.0f) << "no joystick: the axis is not even read";
    EXPECT_EQ(model.transform().localRotation(), start);

    turner->joystick = joystick;
    turner->character = {};
    // With a joystick but no character the axis is still read into rotationValue, and the turn is
    // skipped without an error.
    turner->RotateCharacter();
    EXPECT_EQ(turner->rotationValue, 1.0f);
    store.setActive(false);
    EXPECT_EQ(model.transform().localRotation(), start);
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

// The joystick's while-held list, as content binds it, turns the character once a frame while held.
TEST(CharacterRotationContent, TheJoystickTurnsTheCharacterEveryFrameItIsHeld) {
    // The scene names its component types as text, so they must be registered before it loads.
    registerEconomy();
    engine::registerUiComponents();
    touch::registerTouch();
    TempContent content;
    // The stick's binding names Store, which comes later in the list, so a reference may point
    // forward to an object not yet read.
    content.write("Scenes/Turn.json", R"({"scene": "Turn", "objects": [
      {"name": "Model", "rotation": [0, 90, 0]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Stick", "components": [
          {"type": "UiRect", "fields": {"anchor": [0, 0], "position": [200, 200], "size": [200, 200]}},
          {"type": "Image"},
          {"type": "TouchJoystick", "fields": {"whileHeld": [
            {"target": "Store", "component": "CharacterRotationInStore", "operation": "RotateCharacter"}]}}]}]},
      {"name": "Store", "components": [{"type": "CharacterRotationInStore",
        "fields": {"character": "Model", "joystick": "Canvas/Stick", "speed": 2}}]}]})");
    const auto loaded = engine::Content::loadScene(content.dir() / "Scenes/Turn.json");
    ASSERT_TRUE(loaded.ok()) << (loaded.faults.empty() ? "" : loaded.faults.front().text());
    engine::World& world = engine::World::get();
    Entity* model = world.find("Model");
    ASSERT_NE(model, nullptr);
    const glm::quat start = model->transform().localRotation();
    auto frames = [&world](int n) {
        for (int i = 0; i < n; ++i)
            world.step(1.0f / 60.0f);
    };

    frames(5);
    EXPECT_EQ(model->transform().localRotation(), start) << "not held: no call";
    Input::setAxis(Input::MoveX, 1.0f);
    // A non-zero axis counts as holding the stick. Ten frames at axis 1 and speed 2 make one call
    // each, 10 * 2 = 20 degrees.
    frames(10);
    EXPECT_NEAR(yawFrom(start, model->transform().localRotation()), 20.0f, 1e-3f);
    Input::setAxis(Input::MoveX, 0.0f);
    frames(5);
    EXPECT_NEAR(yawFrom(start, model->transform().localRotation()), 20.0f, 1e-3f)
        << "released: no more turns";

    world.find("Store")->setActive(false);
    EXPECT_EQ(model->transform().localRotation(), start);
}

} // namespace
