/*
 * Moves a small bottle through lifting, lowering and pouring with engine sequences. Pick and Drop
 * start a float of maxUp up or down; MoveToLargeChemicalBottle starts the pour, which goes from
 * flight and tilt to StartFilling and then ReturnBackCoroutine, where the component is destroyed
 * and the level's outcome is raised. inUse is set while a sequence moves the bottle and makes Pick
 * and Drop ignore taps. Two statics are shared by the bottles: currentlyPickedBottle lets a new
 * pick lower the old one, and usedBottles tells a pour whether it is the last.
 */
#include "game/puzzles/ChemicalBottle.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/flow/EventsManager.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

engine::Ref<ChemicalBottle> ChemicalBottle::currentlyPickedBottle;
int ChemicalBottle::usedBottles = 0;

namespace {
// The bool exists only to run the registration while statics are initialised; the callback clears
// both statics on an engine reset, since they outlive the bottles.
const bool chemicalBottleRegistered = (engine::Reset::add([] {
                                           ChemicalBottle::currentlyPickedBottle = {};
                                           ChemicalBottle::usedBottles = 0;
                                       }),
                                       true);

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float dt() {
    return engine::Time::deltaTime();
}
// Written so that t = 1 lands exactly on b.
glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t) {
    return a * (1.0f - t) + b * t;
}
float lerp(float a, float b, float t) {
    return a * (1.0f - t) + b * t;
}
glm::quat quatLerp(glm::quat a, glm::quat b, float t) {
    // q and -q are the same rotation; flipping one when the dot product is negative makes the
    // blend take the shorter way round.
    if (glm::dot(a, b) < 0.0f)
        b = -b;
    // glm::quat takes w first. A straight blend of two unit quaternions is generally shorter than
    // unit length, hence the normalize.
    return glm::normalize(glm::quat(a.w * (1 - t) + b.w * t, a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t,
                                    a.z * (1 - t) + b.z * t));
}
} // namespace

void ChemicalBottle::onStart() {
    (void)chemicalBottleRegistered;
    LabBottle::onStart();
    usedBottles = 0;
    // Read before any lift, so a poured bottle flies back to its resting place and not to the
    // raised height.
    initialPosition = transform().position();
}

void ChemicalBottle::Pick() {
    if (inUse || isWrongPicked || isGameCompleted)
        return;
    // The old bottle must be lowered before the lines below, because its Drop clears
    // currentlyPickedBottle and sets currentPickedID to 0, which would wipe the new pick.
    if (ChemicalBottle* other = currentlyPickedBottle.get(); other && other != this)
        other->Drop();
    isPicked = true;
    currentlyPickedBottle = this;
    currentPickedID = id;
    bottle = BottleType::Drop;
    trace("lifted");
    startSequence(FloatUpCoroutine());
}

void ChemicalBottle::Drop() {
    if (!isPicked || inUse || isGameCompleted)
        return;
    currentlyPickedBottle = {};
    isPicked = false;
    currentPickedID = 0;
    bottle = BottleType::Pick;
    trace("lowered");
    startSequence(FloatDownCoroutine());
}

engine::Task ChemicalBottle::FloatUpCoroutine() {
    return floatBy(maxUp);
}

engine::Task ChemicalBottle::FloatDownCoroutine() {
    return floatBy(-maxUp);
}

engine::Task ChemicalBottle::floatBy(float height) {
    inUse = true;
    float counter = 0;
    // The goal is fixed once, while each step blends from the current position. The step with
    // counter at 1 lands exactly on the goal.
    const glm::vec3 UpPosition = transform().position() + glm::vec3(0, height, 0);
    while (counter < 1) {
        co_await engine::wait(0.5 * dt());
        // At a frame time of 0.02 s counter grows by 0.04 a step, so the float takes about 25
        // steps.
        counter = clamp01(counter + 2 * dt());
        transform().setPosition(lerp(transform().position(), UpPosition, counter));
    }
    inUse = false;
}

void ChemicalBottle::MoveToLargeChemicalBottle(engine::Entity* _leftTargetPosition,
                                               engine::Entity* _rightTargetPosition,
                                               engine::SkinnedMeshRenderer* _largeFillerMeshRenderer) {
    // Set before the sequence starts, so that a tap cannot lower the bottle during its flight.
    inUse = true;
    if (engine::Entity* bubbles = bubbleParticleEffect.get())
        bubbles->setActive(false);
    engine::Entity* point = isRightSide ? _rightTargetPosition : _leftTargetPosition;
    // A missing pouring point pours where the bottle stands.
    const glm::vec3 target = point ? point->transform().position() : transform().position();
    trace("pour");
    // The raw renderer pointer becomes a Ref parameter here, so the sequence can notice after a
    // wait that the renderer is gone.
    startSequence(MoveToNewPositionCoroutine(target, _largeFillerMeshRenderer));
}

engine::Task ChemicalBottle::MoveToNewPositionCoroutine(
    glm::vec3 _targetPosition, engine::Ref<engine::SkinnedMeshRenderer> _largeFillerMeshRenderer) {
    float counter = 0;
    do {
        transform().setPosition(lerp(transform().position(), _targetPosition, clamp01(counter)));
        counter = clamp01(counter + dt());
        co_await engine::wait(0.25 * dt());
    } while (counter < 1);
    counter = 0;
    // Right-side bottles turn by a positive angle about their local z axis, left-side ones by a
    // negative angle. The steps add up to about one second of frame time, so the default finalTilt
    // of 90 gives roughly a quarter turn.
    const float side = isRightSide ? 1.0f : -1.0f;
    do {
        co_await engine::wait(dt());
        counter += dt();
        const glm::quat turn = glm::angleAxis(glm::radians(side * finalTilt * dt()), glm::vec3(0, 0, 1));
        transform().setRotation(transform().rotation() * turn);
    } while (counter < 1);
    co_await StartFilling(_largeFillerMeshRenderer);
}

engine::Task ChemicalBottle::StartFilling(engine::Ref<engine::SkinnedMeshRenderer> _largeFillerMeshRenderer) {
    engine::SkinnedMeshRenderer* large = _largeFillerMeshRenderer.get();
    // Read once, because the goals below are offsets from these starting weights; taken from the
    // live weights, the goals would move with every step.
    const float largeFillerBlendShape1 = large ? large->getBlendShapeWeight(0) : 0.0f;
    const float largeFillerBlendShape2 = large ? large->getBlendShapeWeight(1) : 0.0f;
    const float largeFillerBlendShape3 = largeFillerBlendShape1 - 100;
    float counter = 0;
    for (;;) {
        // Fetched anew each round, since the renderer may go away during a wait.
        engine::SkinnedMeshRenderer* small = skinnedMeshRenderer.get();
        // A bottle without liquid has nothing to pour.
        if (!small || small->getBlendShapeWeight(0) == 100) {
            co_await ReturnBackCoroutine(initialPosition);
            co_return;
        }
        const float w = small->getBlendShapeWeight(0);
        // The exact test against 100 above is reached at the latest shortly after counter gets to
        // 1, when the step becomes w + (100 - w).
        small->setBlendShapeWeight(0, w + (100 - w) * clamp01(counter));
        if ((large = _largeFillerMeshRenderer.get())) {
            const float f = clamp01(counter);
            // usedBottles counts the bottles already returned. With totalBottle 3 the step is 50:
            // the first two pours each move shape 0 up by 50 and shape 1 down by 50, and the third
            // takes shape 0 down by 100. With totalBottle 1 the test 0 < 0 fails, so 100 is never
            // divided by zero.
            if (usedBottles < totalBottle - 1) {
                // Only a pour that is not the last divides, and in floating point, so every step is equal.
                const float step = 100.0f / float(totalBottle - 1);
                large->setBlendShapeWeight(
                    0, lerp(large->getBlendShapeWeight(0), largeFillerBlendShape1 + step, f));
                large->setBlendShapeWeight(
                    1, lerp(large->getBlendShapeWeight(1), largeFillerBlendShape2 - step, f));
            } else {
                large->setBlendShapeWeight(0, lerp(large->getBlendShapeWeight(0), largeFillerBlendShape3, f));
            }
        }
        // From 99 on the liquid is hidden, but the loop goes on, now every frame, until the weight
        // is exactly 100.
        if (small->getBlendShapeWeight(0) >= 99) {
            small->setEnabled(false);
            co_await engine::nextFrame();
        } else {
            co_await engine::wait(4 * dt());
        }
        counter += dt();
    }
}

engine::Task ChemicalBottle::ReturnBackCoroutine(glm::vec3 _targetPosition) {
    float counter = 0;
    co_await engine::wait(dt());
    for (;;) {
        counter = clamp01(counter + dt());
        // Keeps only the heading: a forward of (1, 0, 0) gives atan2(1, 0), a turn of 90 degrees
        // about y, with tilt and roll gone.
        const glm::vec3 forward = transform().rotation() * glm::vec3(0, 0, 1);
        const glm::quat upright = glm::angleAxis(std::atan2(forward.x, forward.z), glm::vec3(0, 1, 0));
        transform().setRotation(quatLerp(transform().rotation(), upright, counter));
        // Tested after the blend, so the step with counter at 1 is still applied and leaves the
        // bottle upright.
        if (counter >= 1)
            break;
        co_await engine::wait(dt());
    }
    counter = 0;
    // A squared distance, so 1e-10 means 0.00001 m. The loop ends at the latest after the blend
    // with counter at 1, which lands on the target.
    while (glm::dot(transform().position() - _targetPosition, transform().position() - _targetPosition) >=
           1e-10f) {
        transform().setPosition(lerp(transform().position(), _targetPosition, clamp01(counter)));
        counter = clamp01(counter + dt());
        co_await engine::wait(dt());
    }
    bottle = BottleType::Pick;
    isPicked = false;
    currentlyPickedBottle = {};
    inUse = false;
    // Counted only once the bottle is back, so that during a pour StartFilling sees the number of
    // earlier pours.
    ++usedBottles;
    trace("returned");
    // Deferred to the end of the frame: the events below still run from this sequence.
    engine::World::get().destroy(*this);
    // ChemicalLargeBottle::Drop decides the outcome at the tap, but the events wait until the pour
    // has played out.
    if (isWrongPicked)
        EventsManager::OnLevelFailed.raise();
    if (isGameCompleted) {
        // This makes each enabled ChemicalLargeBottle invoke its ChemicalGameCompletedEvent before
        // the task is reported complete.
        EventsManager::ShowGameObject.raise(true);
        EventsManager::OnTaskCompleted.raise();
    }
}

void ChemicalBottle::registerType() {
    engine::Registry::add<ChemicalBottle>("ChemicalBottle")
        .field("id", static_cast<int ChemicalBottle::*>(&LabBottle::id))
        .field("bubbleParticleEffect", &ChemicalBottle::bubbleParticleEffect)
        .field("maxUp", &ChemicalBottle::maxUp)
        .field("tilt", &ChemicalBottle::tilt)
        .field("finalTilt", &ChemicalBottle::finalTilt)
        .field("isRightSide", &ChemicalBottle::isRightSide)
        .operation("Pick", &ChemicalBottle::Pick)
        .operation("Drop", &ChemicalBottle::Drop);
}
