#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace engine {
class Camera;
class CharacterController;
} // namespace engine

namespace touch {
class TouchButton;
class TouchJoystick;
class TouchPad;
} // namespace touch

namespace kit {

// The first-person player: a character capsule on its entity (required) and a camera (`playerCamera`,
// required, usually a child at eye height). It reads input only from its touch controls; a control that is
// missing or disabled gives nothing.
//
// Each physics step it reads the controls once: the capsule moves by the joystick times `walkSpeed`, or
// `runSpeed` while the run button is held, plus gravity; walls stop it. The same reading raises the hub's
// PlayerBreathingSoundEvent (true, walking-not-running) while there is movement input and (false, false)
// when there is none, and OnPlayerRun while there is movement input and the run button is held. Each
// frame it turns by the look pad's motion times `lookSpeed` and the sensitivity: yaw on the body, pitch
// (clamped to +-`pitchLimit`) on the camera.
//
// While frozen (AiEventSystem::DisablePlayerControl) input is ignored and gravity still acts.
// AiEventSystem::RotateTowardsTarget turns body and camera toward a point over a little more than a second
// (spherical interpolation by the elapsed seconds); the hub's PlayerComponentsDisabler switches the camera
// off while true.
//
// The player is the kit's singleton: instance() is the live player created last.
//
// Trace: "player <name> walk|run|stop <x> <y> <z>" when the movement changes, "player <name> frozen
// true|false", "player <name> camera on|off" on changes, "player <name> turned <yaw> <pitch>" when a turn
// ends. The two hub events are traced when their arguments change or after a step without them.
// [Units: metres, seconds, degrees; look motion in screen px]
class PlayerController : public engine::Component {
public:
    static void registerType();
    static PlayerController* instance();

    // One physics step of the player: reads the controls once, moves the capsule, raises the two events.
    // The every-physics-step hook calls it; public for measurements.
    void step();

    void DisablePlayerControl(bool frozen);
    void RotateTowardsTarget(engine::Entity* target);
    void DisableCamera(bool state);
    void SetMovementEnabled(bool enabled);
    void SetLookEnabled(bool enabled);

    bool frozen() const { return frozen_; }
    bool movementEnabled() const { return movementEnabled_; }
    bool lookEnabled() const { return lookEnabled_; }
    bool turning() const;
    float yaw() const { return yaw_; }     // about +Y, 0 looks along +Z
    float pitch() const { return pitch_; } // up positive
    float sensitivity() const { return sensitivity_; }
    void setSensitivity(float sensitivity) { sensitivity_ = sensitivity; } // [Limit: > 0]
    engine::Camera* camera() const;
    engine::CharacterController* controller() const;

    PlayerController();
    ~PlayerController() override;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onFixedUpdate() override;
    void onUpdate() override;

private:
    enum class Motion { Stop, Walk, Run };
    // Code may turn the player (a teleport, a cut-scene): looks and turns go on from its pose.
    void readPose();
    void applyLook();
    void traceMotion(Motion motion);
    engine::Task turnTowards(engine::Ref<engine::Entity> target);

    float walkSpeed_ = 2.0f;
    float runSpeed_ = 4.5f;
    float gravity_ = 9.81f;
    float lookSpeed_ = 0.2f; // degrees per screen px at sensitivity 1
    float pitchLimit_ = 80.0f;
    engine::Ref<engine::Camera> camera_;
    engine::Ref<touch::TouchJoystick> joystick_;
    engine::Ref<touch::TouchPad> lookPad_;
    engine::Ref<touch::TouchButton> runButton_;

    engine::Ref<engine::CharacterController> controller_;
    float sensitivity_ = 1.5f;
    float yaw_ = 0;
    float pitch_ = 0;
    float fallSpeed_ = 0;
    bool frozen_ = false;
    bool movementEnabled_ = true;
    bool lookEnabled_ = true;
    Motion motion_ = Motion::Stop;
    std::uint64_t turn_ = 0;
    // What the last reading raised, to trace only changes.
    bool breathing_ = false;
    bool walking_ = false;
    bool breathRaised_ = false;
    std::int64_t lastRunStep_ = -2;
    std::int64_t steps_ = 0;
};

} // namespace kit
