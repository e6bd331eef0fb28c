/*
 * Lets level content consume a drink: the amount goes out through the ConsumeEnegy event, so the
 * drink needs no link to whoever handles it, and the object then removes itself. The sound plays
 * from a source on that same object, which is why removal waits.
 */
#include "game/player/EnergyDrink.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/flow/EventsManager.h"

#include <fmt/format.h>

void EnergyDrink::onCreate() {
    mSource = entity().getComponent<engine::AudioSource>();
}

void EnergyDrink::ConsumeEnergyDrink(int _amount) {
    // A refill divides by the amount, and a negative one would make running fill the bar.
    if (_amount <= 0) {
        engine::Log::error(fmt::format("EnergyDrink {}: amount {} is not positive; the drink is not consumed",
                                       entity().path(), _amount));
        return;
    }
    if (!EventsManager::ConsumeEnegy.empty())
        EventsManager::ConsumeEnegy.raise(_amount);
    if (engine::AudioSource* source = mSource.get())
        source->playOneShot(consumeSound);
    // A 1.5 s clip keeps the object for 1.5 s; with no clip the delay is 0.
    const double delay = consumeSound ? consumeSound->length() : 0.0;
    invoke("DestroyDrink", delay, [this] { engine::World::get().destroy(entity()); });
}

void EnergyDrink::registerType() {
    engine::Registry::add<EnergyDrink>("EnergyDrink")
        .field("consumeSound", &EnergyDrink::consumeSound)
        .operation("ConsumeEnergyDrink", &EnergyDrink::ConsumeEnergyDrink);
}
