/*
 * Feeds scripted joystick, look and run input to the player rig and checks the resulting position,
 * yaw, pitch, events and trace rows. Input set through ScriptedInput stays until it is changed, so
 * tests set it, advance time and set it back. Other tests raise hub events that freeze the player,
 * turn it toward a target or switch off the camera and controls. The last one puts bad values in
 * the cached sensitivity and starts fresh rigs to see what they read.
 */
#include "KitTestLevel.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "game/flow/AiEventSystem.h"
#include "game/flow/playerPref.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchJoystick.h"

#include <cmath>

namespace kit {
namespace {

using engine::ScriptedInput;
using engine::Trace;

class PlayerControllerTest : public test::KitLevel {};

TEST_F(PlayerControllerTest, WalksAndRunsByTheJoystickAndTheRunButtonAndWallsStopIt) {
    ASSERT_EQ(PlayerController::instance(), player);
    const glm::vec3 start = position();
    EXPECT_NEAR(start.y, 1.0f, 0.15f) << "standing on the floor";
    int runs = 0;
    EventsManager::OnPlayerRun.subscribe(*tasks, &runs, [&runs] { ++runs; });
    Trace::clear();
    ScriptedInput::move({0, 1});
    seconds(1.0f);
    EXPECT_NEAR(position().z - start.z, 2.0f, 0.1f) << "walk speed 2 m/s";
    EXPECT_NEAR(position().x, start.x, 1e-3f);
    EXPECT_EQ(runs, 0);
    ScriptedInput::run(true);
    const float before = position().z;
    seconds(0.5f);
    EXPECT_NEAR(position().z - before, 2.25f, 0.12f) << "run speed 4.5 m/s";
    // The event comes once per physics step, so about 25 in half a second means about 50 steps a
    // second; one step either way is allowed for where the window begins.
    EXPECT_GE(runs, 24);
    EXPECT_LE(runs, 26) << "once per physics step while running";
    ScriptedInput::move({0, 0});
    // Steps still under way may raise the event, so the count is taken after a short wait and must
    // then stay the same.
    seconds(0.1f);
    const int afterRun = runs;
    seconds(0.2f);
    EXPECT_EQ(runs, afterRun) << "no movement input: no run";
    // The breathing event is raised every step but traced only when it changes.
    EXPECT_EQ(Trace::find("event", "PlayerBreathingSoundEvent"),
              (std::vector<std::string>{"0.133 event PlayerBreathingSoundEvent true true",
                                        "1.133 event PlayerBreathingSoundEvent true false",
                                        "1.633 event PlayerBreathingSoundEvent false false"}));
    EXPECT_EQ(Trace::find("event", "OnPlayerRun").size(), 1u);
    const auto moves = Trace::find("player");
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].substr(0, 25), "0.133 player Player walk ");
    EXPECT_EQ(moves[1].substr(0, 24), "1.133 player Player run ");
    EXPECT_EQ(moves[2].substr(0, 25), "1.633 player Player stop ");

    box("Wall", {0, 1.5f, 8}, {10, 3, 0.5f});
    ScriptedInput::move({0, 1});
    seconds(2.0f);
    // The run button is still held, so 2 s would cover 9 m from about z 4.25; the wall's half
    // thickness of 0.25 and the capsule's 0.4 stop it at 7.35.
    EXPECT_NEAR(position().z, 8 - 0.25f - 0.4f, 0.05f) << "the wall stops the capsule";
    ScriptedInput::move({1, 0});
    seconds(0.5f);
    EXPECT_NEAR(position().x, 2.25f, 0.12f) << "sideways along the wall, still running";
}

TEST_F(PlayerControllerTest, LooksByThePadTimesSensitivityAndClampsThePitch) {
    EXPECT_FLOAT_EQ(player->sensitivity(), 1.5f);
    ScriptedInput::look({10, 0});
    seconds(1.0f / 60.0f);
    // Set back to zero so that the next advance cannot add the same drag again.
    ScriptedInput::look({0, 0});
    EXPECT_NEAR(player->yaw(), 3.0f, 1e-3f) << "10 px x 0.2 deg/px x 1.5";
    EXPECT_NEAR(player->transform().forward().x, std::sin(glm::radians(3.0f)), 1e-4f);
    ScriptedInput::look({0, 1000});
    seconds(1.0f / 60.0f);
    ScriptedInput::look({0, 0});
    // 1000 px would be 300 degrees by the same sum, so the pitch has to stop at its limit. Only
    // the camera tilts; the body carries the yaw alone.
    EXPECT_FLOAT_EQ(player->pitch(), 80.0f);
    EXPECT_GT(player->camera()->transform().forward().y, 0.98f) << "the camera looks up";
    EXPECT_NEAR(player->transform().up().y, 1.0f, 1e-5f) << "the body stays upright";
    player->transform().setEulerAngles({0, 128, 0}); // turned by code, as a teleport does
    ScriptedInput::look({10, 0});
    seconds(1.0f / 60.0f);
    ScriptedInput::look({0, 0});
    // The 3 degrees of this drag are added to the 128 set by code, not to the yaw kept from the
    // earlier look, and the pitch is left as it was.
    EXPECT_NEAR(player->yaw(), 131.0f, 1e-3f) << "the look goes on from the pose code gave";
    EXPECT_FLOAT_EQ(player->pitch(), 80.0f);
    player->SetLookEnabled(false);
    ScriptedInput::look({50, 0});
    seconds(0.1f);
    EXPECT_NEAR(player->yaw(), 131.0f, 1e-3f);
}

TEST_F(PlayerControllerTest, FrozenIgnoresInputKeepsGravityAndTurnsTowardTheTarget) {
    // Started above the floor so that falling can be told apart from the ignored movement input.
    player->transform().setPosition({0, 3, 0});
    engine::Entity& head = world().createEntity("GuardHead");
    head.transform().setPosition({5, 1.7f, 0});
    Trace::clear();
    AiEventSystem::DisablePlayerControl.raise(true);
    AiEventSystem::RotateTowardsTarget.raise(&head);
    EXPECT_TRUE(player->frozen());
    EXPECT_TRUE(player->turning());
    ScriptedInput::move({0, 1});
    ScriptedInput::look({30, 0});
    seconds(0.5f);
    // The turn runs over time: still going after 0.5 s, finished when 1.1 s have passed.
    EXPECT_TRUE(player->turning());
    seconds(0.6f);
    EXPECT_FALSE(player->turning()) << "ends once more than a second has passed";
    EXPECT_NEAR(position().x, 0, 1e-3f);
    EXPECT_NEAR(position().z, 0, 1e-3f) << "movement input ignored";
    EXPECT_NEAR(position().y, 1.0f, 0.15f) << "but it fell to the floor";
    // The target lies along +X and the player began facing +Z, which makes a quarter turn.
    EXPECT_NEAR(player->yaw(), 90.0f, 0.5f);
    // Read after the landing, because the pitch depends on the final eye height; 5 is the level
    // distance to the head.
    const float eye = player->camera()->transform().position().y;
    EXPECT_NEAR(player->pitch(), glm::degrees(std::atan2(1.7f - eye, 5.0f)), 0.05f) << "toward the head";
    EXPECT_NEAR(player->transform().up().y, 1.0f, 1e-5f);
    const auto turned = Trace::find("player", "Player turned");
    EXPECT_EQ(turned.size(), 1u);
    EXPECT_NE(turned[0].find("turned 90.0 "), std::string::npos) << turned[0];
    EXPECT_EQ(Trace::find("player", "Player frozen"),
              (std::vector<std::string>{"0.100 player Player frozen true"}));

    AiEventSystem::DisablePlayerControl.raise(false);
    ScriptedInput::move({0, 0});
    ScriptedInput::look({10, 0});
    seconds(1.0f / 60.0f);
    ScriptedInput::look({0, 0});
    EXPECT_NEAR(player->yaw(), 93.0f, 0.5f) << "the next look goes on from the turn";
}

TEST_F(PlayerControllerTest, TheHubSwitchesTheCameraAndDisabledControlsGiveNothing) {
    engine::Camera* cam = player->camera();
    EXPECT_EQ(engine::Camera::active(), cam);
    EventsManager::PlayerComponentsDisabler.raise(true);
    EXPECT_FALSE(cam->enabled());
    EXPECT_EQ(engine::Camera::active(), nullptr);
    // A second raise with the same value changes nothing, so the trace below holds one off row and
    // one on row.
    EventsManager::PlayerComponentsDisabler.raise(true);
    EventsManager::PlayerComponentsDisabler.raise(false);
    EXPECT_TRUE(cam->enabled());
    EXPECT_EQ(Trace::find("player", "Player camera"),
              (std::vector<std::string>{"0.100 player Player camera off", "0.100 player Player camera on"}));

    auto* stick = world().findByPath("PlayerRig/HUD/Joystick")->getComponent<touch::TouchJoystick>();
    stick->setEnabled(false);
    ScriptedInput::move({0, 1});
    const glm::vec2 before{position().x, position().z};
    seconds(0.5f);
    EXPECT_NEAR(glm::distance(glm::vec2(position().x, position().z), before), 0.0f, 1e-3f)
        << "a disabled joystick moves nothing";
    // Switched on again, so that the next half second shows the effect of OnControlDisable alone.
    // The stick is still pushed forward.
    stick->setEnabled(true);
    EventsManager::OnControlDisable.raise();
    seconds(0.5f);
    EXPECT_NEAR(glm::distance(glm::vec2(position().x, position().z), before), 0.0f, 1e-3f)
        << "movement switched off";
    EXPECT_FALSE(player->lookEnabled());
}

TEST_F(PlayerControllerTest, ABadCachedSensitivityReadsAsTheDefault) {
    // NaN is listed apart because it compares false with any number, so a plain check for zero or
    // less would let it through.
    for (float bad : {0.0f, -2.0f, std::nanf("")}) {
        playerPref::PlayerSensitivity = bad;
        // Each value gets a new rig, since the fixture's own player started before the value was
        // set. The player is found from this rig's root because the path PlayerRig/Player now fits
        // more than one.
        engine::Content::Result rig = engine::Content::instantiate("Prefabs/PlayerRig");
        ASSERT_TRUE(rig.ok());
        seconds(1.0f / 60.0f);
        auto* p = rig.roots[0]->transform().find("Player")->entity().getComponent<PlayerController>();
        EXPECT_FLOAT_EQ(p->sensitivity(), 1.5f);
    }
    EXPECT_EQ(engine::Log::errorCount(), 3u);
    EXPECT_TRUE(engine::Log::contains("PlayerSensitivity -2 is not a positive number; using 1.5"));
    EXPECT_FALSE(engine::Prefs::hasKey("PlayerSensitivity")) << "the default is not written back";
    // A positive value is used as it stands, even one below the default.
    playerPref::PlayerSensitivity = 0.5f;
    engine::Content::Result rig = engine::Content::instantiate("Prefabs/PlayerRig");
    seconds(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(
        rig.roots[0]->transform().find("Player")->entity().getComponent<PlayerController>()->sensitivity(),
        0.5f);
}

} // namespace
} // namespace kit
