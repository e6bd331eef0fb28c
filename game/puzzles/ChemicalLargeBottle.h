#pragma once

#include "engine/core/EventList.h"
#include "engine/core/Fields.h"
#include "engine/core/Task.h"
#include "game/puzzles/LabBottle.h"

#include <vector>

// The mixing bottle: a tap pours the lifted bottle. `result` is the solution, the ids in pouring order;
// `counter` counts correct pours. Invokes ChemicalGameCompletedEvent on every ShowGameObject(true) while
// enabled. Trace: "puzzle <bottle> spawned <template>" when the wrong-pick effect appears.
class ChemicalLargeBottle : public LabBottle {
public:
    engine::Ref<engine::Entity> rightDropPoint; // pouring point of right-side bottles
    engine::Ref<engine::Entity> leftDropPoint;
    int low = 0;
    int lower = 1;
    std::vector<int> result;
    static int counter;
    BottleType bottle = BottleType::Drop;
    engine::ResourcePath wrongPickParticleEffectPrefab;
    engine::EventList ChemicalGameCompletedEvent;

    void Pick() override {}
    void Drop() override;
    engine::Transform& GetBottleRef() override { return transform(); }
    void OnChemicalGameCompleted(bool _state);

    // "ChemicalLargeBottle": id, rightDropPoint, leftDropPoint, low, lower, result,
    // wrongPickParticleEffectPrefab, ChemicalGameCompletedEvent.
    static void registerType();

protected:
    void onStart() override;
    void onEnable() override;
    void onDisable() override;

private:
    engine::Task WrongParticleEffectCoroutine(float _delay);
    bool resultMissing();
};
