/*
 * Checks the lifted bottle against the solution and starts its pour. Drop compares currentPickedID
 * with result[counter]: a match advances counter, and the last match sets isGameCompleted, while a
 * mismatch pours all the same, sets isWrongPicked and schedules an effect. The poured
 * ChemicalBottle raises the outcome events once it is back, and its ShowGameObject(true) comes
 * round to OnChemicalGameCompleted here. counter is static, so large bottles share it; it is
 * zeroed when one starts and on an engine reset.
 */
#include "game/puzzles/ChemicalLargeBottle.h"

#include "engine/content/Content.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "game/flow/EventsManager.h"
#include "game/puzzles/ChemicalBottle.h"

#include <fmt/format.h>

int ChemicalLargeBottle::counter = 0;

namespace {
const bool chemicalLargeBottleRegistered =
    (engine::Reset::add([] { ChemicalLargeBottle::counter = 0; }), true);
}

void ChemicalLargeBottle::onStart() {
    (void)chemicalLargeBottleRegistered;
    LabBottle::onStart();
    totalBottle = int(result.size());
    counter = 0;
    resultMissing();
}

// Paired with onDisable, so the event does not keep a handler on a bottle that is disabled or
// gone.
void ChemicalLargeBottle::onEnable() {
    EventsManager::ShowGameObject.subscribe<&ChemicalLargeBottle::OnChemicalGameCompleted>(*this);
}

void ChemicalLargeBottle::onDisable() {
    EventsManager::ShowGameObject.unsubscribe<&ChemicalLargeBottle::OnChemicalGameCompleted>(*this);
}

void ChemicalLargeBottle::OnChemicalGameCompleted(bool _state) {
    if (_state)
        ChemicalGameCompletedEvent.invoke();
}

bool ChemicalLargeBottle::resultMissing() {
    if (!result.empty())
        return false;
    engine::Log::error(
        fmt::format("ChemicalLargeBottle {}: result is empty; the bottle takes no pour", entity().path()));
    return true;
}

void ChemicalLargeBottle::Drop() {
    if (!isPicked || inUse)
        return;
    // Read again on each tap, so a change to result since onStart is taken into account.
    totalBottle = int(result.size());
    // Keeps the index below in range: with 3 ids counter may be 0 to 2, and at 3 the solution is
    // complete and further taps do nothing.
    if (resultMissing() || counter >= totalBottle)
        return;
    ChemicalBottle* picked = ChemicalBottle::currentlyPickedBottle.get();
    // With result {2, 5, 1}, pouring 2 brings counter to 1, 5 brings it to 2, and 1 brings it to
    // 3, which equals totalBottle. A wrong id leaves counter where it was.
    if (result[std::size_t(counter)] == currentPickedID) {
        if (picked)
            picked->MoveToLargeChemicalBottle(leftDropPoint.get(), rightDropPoint.get(),
                                              skinnedMeshRenderer.get());
        ++counter;
        if (counter == totalBottle)
            isGameCompleted = true;
    } else if (picked) {
        picked->MoveToLargeChemicalBottle(leftDropPoint.get(), rightDropPoint.get(),
                                          skinnedMeshRenderer.get());
        isWrongPicked = true;
        // The effect has its own 4 s delay and runs beside the pour, not after it.
        startSequence(WrongParticleEffectCoroutine(4));
    }
}

engine::Task ChemicalLargeBottle::WrongParticleEffectCoroutine(float _delay) {
    co_await engine::wait(_delay);
    if (wrongPickParticleEffectPrefab.path.empty())
        co_return;
    // glm::quat takes w first, so (1, 0, 0, 0) means no rotation.
    engine::Content::Result spawned = engine::Content::instantiate(
        wrongPickParticleEffectPrefab.path, transform().position(), glm::quat(1, 0, 0, 0));
    // Only the first fault is logged, and returning here keeps the trace line for spawns without
    // faults.
    if (!spawned.faults.empty()) {
        engine::Log::error(fmt::format("ChemicalLargeBottle {}: wrongPickParticleEffectPrefab {}",
                                       entity().path(), spawned.faults.front().text()));
        co_return;
    }
    engine::Trace::record("puzzle",
                          fmt::format("{} spawned {}", entity().path(), wrongPickParticleEffectPrefab.path));
}

void ChemicalLargeBottle::registerType() {
    engine::Registry::add<ChemicalLargeBottle>("ChemicalLargeBottle")
        .field("id", static_cast<int ChemicalLargeBottle::*>(&LabBottle::id))
        .field("rightDropPoint", &ChemicalLargeBottle::rightDropPoint)
        .field("leftDropPoint", &ChemicalLargeBottle::leftDropPoint)
        .field("low", &ChemicalLargeBottle::low)
        .field("lower", &ChemicalLargeBottle::lower)
        .field("result", &ChemicalLargeBottle::result)
        .field("wrongPickParticleEffectPrefab", &ChemicalLargeBottle::wrongPickParticleEffectPrefab)
        .field("ChemicalGameCompletedEvent", &ChemicalLargeBottle::ChemicalGameCompletedEvent)
        .operation("Drop", &ChemicalLargeBottle::Drop)
        .check([](const ChemicalLargeBottle& bottle, std::vector<engine::ContentCheck>& faults) {
            if (bottle.result.empty())
                faults.push_back({"result", "the solution needs at least one bottle id"});
        });
}
