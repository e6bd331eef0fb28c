#pragma once

#include "engine/core/Task.h"
#include "game/puzzles/LabBottle.h"

#include <glm/glm.hpp>

// A small chemical bottle: a tap lifts it, a tap on the large bottle pours it (fly to the pouring
// point, tilt, empty, turn upright, fly back); once back it loses this component and ignores taps.
// Waits of k frame times read the frame time at that moment. [Units: maxUp metres, finalTilt deg/s]
class ChemicalBottle : public LabBottle {
public:
    engine::Ref<engine::Entity> bubbleParticleEffect;
    static engine::Ref<ChemicalBottle> currentlyPickedBottle;
    BottleType bottle = BottleType::Pick;
    float maxUp = 0.1f;
    float tilt = 0;
    float finalTilt = 90.0f;
    bool isRightSide = false;
    glm::vec3 initialPosition{0.0f};
    static int usedBottles;

    void Pick() override;
    void Drop() override;
    engine::Transform& GetBottleRef() override { return transform(); }
    // Starts the pour into the large bottle whose liquid is `_largeFillerMeshRenderer` (may be null: the
    // bottle still flies, tilts and returns).
    void MoveToLargeChemicalBottle(engine::Entity* _leftTargetPosition, engine::Entity* _rightTargetPosition,
                                   engine::SkinnedMeshRenderer* _largeFillerMeshRenderer);

    // "ChemicalBottle": id, bubbleParticleEffect, maxUp, tilt, finalTilt, isRightSide.
    static void registerType();

protected:
    void onStart() override;

private:
    engine::Task FloatUpCoroutine();
    engine::Task FloatDownCoroutine();
    engine::Task floatBy(float height);
    engine::Task
    MoveToNewPositionCoroutine(glm::vec3 _targetPosition,
                               engine::Ref<engine::SkinnedMeshRenderer> _largeFillerMeshRenderer);
    engine::Task StartFilling(engine::Ref<engine::SkinnedMeshRenderer> _largeFillerMeshRenderer);
    engine::Task ReturnBackCoroutine(glm::vec3 _targetPosition);
};
