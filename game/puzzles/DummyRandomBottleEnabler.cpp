/*
 * Draws one index on each enable and sets the listed objects active or inactive to match.
 */
#include "game/puzzles/DummyRandomBottleEnabler.h"

#include "engine/core/Entity.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"

void DummyRandomBottleEnabler::onEnable() {
    if (dummyBottleObjs.empty())
        return;
    const int chosen = engine::Random::range(0, int(dummyBottleObjs.size()));
    // Empty references are skipped here but still take part in the draw, so drawing one leaves the
    // other objects hidden.
    for (int i = 0; i < int(dummyBottleObjs.size()); ++i)
        if (engine::Entity* e = dummyBottleObjs[std::size_t(i)].get())
            e->setActive(i == chosen);
}

void DummyRandomBottleEnabler::registerType() {
    engine::Registry::add<DummyRandomBottleEnabler>("DummyRandomBottleEnabler")
        .field("dummyBottleObjs", &DummyRandomBottleEnabler::dummyBottleObjs);
}
