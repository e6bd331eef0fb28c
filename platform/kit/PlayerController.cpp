/*
 * Walks the player in the fixed step from the joystick and turns it in the frame update from the
 * look pad, or by a timed sequence towards a target. Yaw belongs to the body and pitch to the
 * camera; yaw_ and pitch_ are working copies, read back by readPose and written out by applyLook.
 * Freezing stops both walking and looking, while the movement and look switches stop one each.
 * Gravity, motion traces and the breathing event carry on regardless.
 */
#include "platform/kit/PlayerController.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "game/flow/AiEventSystem.h"
#include "game/flow/EventsManager.h"
#include "game/flow/playerPref.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/TouchJoystick.h"
#include "platform/touch/TouchPad.h"

#include <cmath>
#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace kit {

namespace {
// Live players, oldest first: the last one is the singleton.
std::vector<engine::Ref<PlayerController>> players;
const bool playerControllerRegistered = (engine::Reset::add([] { players.clear(); }), true);

// Corresponds to a stick length of about 0.00001; the squared form saves a square root.
constexpr float kMinMoveInput = 1e-10f; // squared length below which there is no movement input

glm::quat yawRotation(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}
// Up positive; a positive turn about +X looks down.
glm::quat pitchRotation(float degrees) {
    return glm::angleAxis(glm::radians(-degrees), glm::vec3(1, 0, 0));
}
// Yaw of a direction about +Y, 0 along +Z.
float yawOf(glm::vec3 d) {
    // (1, 0, 0) gives 90, and yawRotation(90) turns +Z back into that direction. Height plays no
    // part.
    return glm::degrees(std::atan2(d.x, d.z));
}
// Angle above the horizontal, from -90 to 90: (0, 1, 1) gives 45. It undoes pitchRotation as long
// as the pitch stays in that range.
float pitchOf(glm::vec3 d) {
    return glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
}
} // namespace

PlayerController::PlayerController() {
    wantHooks(engine::HookFixedUpdate | engine::HookUpdate);
}

PlayerController::~PlayerController() = default;

PlayerController* PlayerController::instance() {
    // Dead entries are dropped from the back only, so when the newest player goes, the one created
    // before it takes over; dead ones further down wait until they reach the end.
    while (!players.empty() && !players.back().isAlive())
        players.pop_back();
    return players.empty() ? nullptr : players.back().get();
}

engine::CharacterController* PlayerController::controller() const {
    return controller_.get();
}

engine::Camera* PlayerController::camera() const {
    return camera_.get();
}

bool PlayerController::turning() const {
    // turn_ keeps its value after the sequence finishes, so a nonzero value alone does not mean a
    // turn is under way.
    return turn_ != 0 && isSequenceRunning(turn_);
}

void PlayerController::onCreate() {
    (void)playerControllerRegistered;
    // Listed at creation and not removed by onDisable, so a disabled player can still be the
    // singleton.
    players.emplace_back(this);
    controller_ = entity().getComponent<engine::CharacterController>();
    yaw_ = yawOf(transform().forward());
}

void PlayerController::onEnable() {
    AiEventSystem::DisablePlayerControl.subscribe<&PlayerController::DisablePlayerControl>(*this);
    AiEventSystem::RotateTowardsTarget.subscribe<&PlayerController::RotateTowardsTarget>(*this);
    EventsManager::PlayerComponentsDisabler.subscribe<&PlayerController::DisableCamera>(*this);
}

void PlayerController::onDisable() {
    AiEventSystem::DisablePlayerControl.unsubscribe<&PlayerController::DisablePlayerControl>(*this);
    AiEventSystem::RotateTowardsTarget.unsubscribe<&PlayerController::RotateTowardsTarget>(*this);
    EventsManager::PlayerComponentsDisabler.unsubscribe<&PlayerController::DisableCamera>(*this);
    // Steps without a reading: the next one is traced.
    breathRaised_ = false;
    lastRunStep_ = -2;
}

void PlayerController::onStart() {
    const float cached = playerPref::PlayerSensitivity;
    // Rejects NaN, infinity, zero and negatives. Zero would make the look pad do nothing, and NaN
    // would spread into yaw_ and pitch_ with the first look.
    if (std::isfinite(cached) && cached > 0) {
        sensitivity_ = cached;
    } else {
        engine::Log::error(fmt::format("PlayerSensitivity {} is not a positive number; using 1.5", cached));
        sensitivity_ = 1.5f;
    }
}

// True freezes. The step keeps running with zero input, so a frozen player still falls, and a turn
// towards a target goes on.
void PlayerController::DisablePlayerControl(bool frozen) {
    if (frozen == frozen_)
        return;
    frozen_ = frozen;
    engine::Trace::record("player", fmt::format("{} frozen {}", entity().name(), frozen));
}

void PlayerController::DisableCamera(bool state) {
    engine::Camera* cam = camera_.get();
    // True means camera off, so the camera is already as asked when its enabled flag equals the
    // opposite of state.
    if (!cam || cam->enabled() == !state)
        return;
    cam->setEnabled(!state);
    engine::Trace::record("player", fmt::format("{} camera {}", entity().name(), state ? "off" : "on"));
}

void PlayerController::SetMovementEnabled(bool enabled) {
    movementEnabled_ = enabled;
}

void PlayerController::SetLookEnabled(bool enabled) {
    lookEnabled_ = enabled;
}

// A new target replaces a running turn and starts from the pose reached so far. A null target
// leaves the running turn alone.
void PlayerController::RotateTowardsTarget(engine::Entity* target) {
    if (!target)
        return;
    if (turn_ != 0)
        stopSequence(turn_);
    turn_ = startSequence(turnTowards(target));
}

// Lasts about one second. The target is held by reference because it may disappear during the
// turn; the pose then stays put while the time runs out, and the closing trace is still written.
engine::Task PlayerController::turnTowards(engine::Ref<engine::Entity> target) {
    readPose();
    double elapsed = 0;
    while (true) {
        if (engine::Entity* t = target.get()) {
            const glm::vec3 point = t->transform().position();
            engine::Camera* cam = camera_.get();
            // Yaw is measured from the body and pitch from the camera, which sits elsewhere;
            // without a camera the body's position serves for both.
            const glm::vec3 eye = cam ? cam->transform().position() : transform().position();
            const float fraction = float(std::min(elapsed, 1.0));
            // The body turns about the vertical only, so the capsule stays upright; the camera pitches.
            const glm::quat body =
                glm::slerp(yawRotation(yaw_), yawRotation(yawOf(point - transform().position())), fraction);
            const glm::quat head =
                glm::slerp(pitchRotation(pitch_), pitchRotation(pitchOf(point - eye)), fraction);
            // Stored back each pass, so the next slerp starts from here and not from the first
            // pose. Turning from 0 to 90 in passes of 0.25 s gives 22.5, then 56.25, 81.6 and 90.
            // slerp takes the shorter way, so 170 to -170 passes through 180.
            yaw_ = yawOf(body * glm::vec3(0, 0, 1));
            pitch_ = pitchOf(head * glm::vec3(0, 0, 1));
            applyLook();
        }
        const float step = engine::Time::deltaTime();
        elapsed += step;
        co_await engine::wait(step);
        // Strictly greater, so a pass that lands on exactly 1.0 still runs with the full fraction.
        if (elapsed > 1.0)
            break;
    }
    engine::Trace::record("player", fmt::format("{} turned {:.1f} {:.1f}", entity().name(), yaw_, pitch_));
}

// Read afresh from the transforms, so a rotation set by other code since the last look is carried
// on from and not undone. Without a camera pitch_ keeps its value.
void PlayerController::readPose() {
    yaw_ = yawOf(transform().forward());
    if (engine::Camera* cam = camera_.get())
        pitch_ = pitchOf(cam->transform().localRotation() * glm::vec3(0, 0, 1));
}

void PlayerController::applyLook() {
    // Replaces the whole rotation, so any tilt of the body is removed. The camera's pitch is
    // local, and it follows the yaw when it hangs under the body.
    transform().setRotation(yawRotation(yaw_));
    if (engine::Camera* cam = camera_.get())
        cam->transform().setLocalRotation(pitchRotation(pitch_));
}

void PlayerController::onFixedUpdate() {
    step();
}

void PlayerController::step() {
    ++steps_;
    const float dt = engine::Time::deltaTime();
    // Only the input is cut off here; everything below still runs, so a blocked player is traced
    // as stopped and keeps falling.
    const bool reading = !frozen_ && movementEnabled_;
    touch::TouchJoystick* stick = joystick_.get();
    touch::TouchButton* runButton = runButton_.get();
    const glm::vec2 input = reading && stick ? stick->value() : glm::vec2(0.0f);
    const bool moving = glm::dot(input, input) >= kMinMoveInput;
    const bool running = moving && reading && runButton && runButton->pressed();

    engine::CharacterController* body = controller_.get();
    if (body) {
        // fallSpeed_ is positive downwards. It is zeroed before gravity is added, so a grounded
        // body still gets a small push into the floor: with gravity 10 and a 0.02 s step, speed
        // 0.2 and a move of 0.004. An upward, negative speed is left alone.
        if (body->isGrounded() && fallSpeed_ > 0)
            fallSpeed_ = 0;
        fallSpeed_ += gravity_ * dt;
        const glm::vec3 forward = transform().forward();
        const glm::vec3 right = transform().right();
        // The stick's length scales the speed, so half a tilt walks at half walkSpeed.
        const glm::vec3 walk = (right * input.x + forward * input.y) * (running ? runSpeed_ : walkSpeed_);
        // The walk's vertical part is dropped, so only fallSpeed_ moves the body up or down.
        body->move((glm::vec3(walk.x, 0.0f, walk.z) - glm::vec3(0, fallSpeed_, 0)) * dt);
    }
    traceMotion(!moving ? Motion::Stop : running ? Motion::Run : Motion::Walk);

    // Raised on every reading; traced when the arguments change or after a step without the event.
    const bool walking = moving && !running;
    // The two arguments tell three states apart: standing is false, false; walking is true, true;
    // running is true, false.
    auto& breath = EventsManager::PlayerBreathingSoundEvent;
    if (!breathRaised_ || moving != breathing_ || walking != walking_)
        breath.raise(moving, walking);
    else
        breath.raiseUntraced(moving, walking);
    breathRaised_ = true;
    breathing_ = moving;
    walking_ = walking;
    if (running) {
        // Only the first step of an unbroken run is traced. After running in steps 41 and 42 and
        // stopping in 43, step 44 compares 42 with 43 and is traced again.
        if (lastRunStep_ == steps_ - 1)
            EventsManager::OnPlayerRun.raiseUntraced();
        else
            EventsManager::OnPlayerRun.raise();
        lastRunStep_ = steps_;
    }
}

void PlayerController::traceMotion(Motion motion) {
    if (motion == motion_)
        return;
    motion_ = motion;
    // Indexed by the value of Motion, so the order must follow the enum.
    static constexpr const char* names[] = {"stop", "walk", "run"};
    const glm::vec3 p = transform().position();
    engine::Trace::record("player", fmt::format("{} {} {:.2f} {:.2f} {:.2f}", entity().name(),
                                                names[int(motion)], p.x, p.y, p.z));
}

void PlayerController::onUpdate() {
    // Looking is skipped during a scripted turn, since both write yaw_ and pitch_ and would pull
    // against each other.
    if (frozen_ || !lookEnabled_ || turning())
        return;
    touch::TouchPad* pad = lookPad_.get();
    const glm::vec2 look = pad ? pad->look() : glm::vec2(0.0f);
    // Leaving early also avoids applyLook, so an idle pad never overwrites a rotation set
    // elsewhere.
    if (look == glm::vec2(0.0f))
        return;
    readPose();
    const float scale = lookSpeed_ * sensitivity_;
    // remainder keeps yaw within -180 to 180: 170 plus 20 becomes -170.
    yaw_ = std::remainder(yaw_ + look.x * scale, 360.0f);
    pitch_ = std::clamp(pitch_ + look.y * scale, -pitchLimit_, pitchLimit_);
    applyLook();
}

void PlayerController::registerType() {
    engine::Registry::add<PlayerController>("PlayerController")
        .field("walkSpeed", &PlayerController::walkSpeed_)
        .field("runSpeed", &PlayerController::runSpeed_)
        .field("gravity", &PlayerController::gravity_)
        .field("lookSpeed", &PlayerController::lookSpeed_)
        .field("pitchLimit", &PlayerController::pitchLimit_)
        .field("playerCamera", &PlayerController::camera_)
        .field("joystick", &PlayerController::joystick_)
        .field("lookPad", &PlayerController::lookPad_)
        .field("runButton", &PlayerController::runButton_)
        .operation("DisablePlayerControl", &PlayerController::DisablePlayerControl)
        .operation("DisableCamera", &PlayerController::DisableCamera)
        .operation("SetMovementEnabled", &PlayerController::SetMovementEnabled)
        .operation("SetLookEnabled", &PlayerController::SetLookEnabled)
        .check([](const PlayerController& p, std::vector<engine::ContentCheck>& faults) {
            if (!p.entity().getComponent<engine::CharacterController>())
                faults.push_back({"", "a player needs a CharacterController on its object"});
            if (!p.camera_)
                faults.push_back({"playerCamera", "a player needs a camera (playerCamera)"});
            // The negated form catches NaN, and isfinite catches infinity, which would pass the
            // comparison with 0.
            if (!(p.walkSpeed_ >= 0 && p.runSpeed_ >= 0 && std::isfinite(p.walkSpeed_) &&
                  std::isfinite(p.runSpeed_)))
                faults.push_back({"walkSpeed", "speeds are finite and 0 or more"});
            // Past 90 the view would tip over the vertical and pitchOf could not read it back: 100
            // would return as 80.
            if (!(p.pitchLimit_ >= 0 && p.pitchLimit_ <= 90))
                faults.push_back({"pitchLimit", "the pitch limit is 0 to 90 degrees"});
        });
}

} // namespace kit
