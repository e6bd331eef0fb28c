/*
 * Keeps the puzzle state that the bottles share in static members and clears it on two occasions:
 * when a bottle starts, and when the callback registered with engine::Reset runs, which also
 * zeroes currentPickedID.
 */
#include "game/puzzles/LabBottle.h"

#include "engine/core/Entity.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"

#include <fmt/format.h>

int LabBottle::currentPickedID = 0;
bool LabBottle::isPicked = false;
int LabBottle::totalBottle = 0;
bool LabBottle::inUse = false;
bool LabBottle::isWrongPicked = false;
bool LabBottle::isGameCompleted = false;

namespace {
// The comma expression calls add for its side effect while statics are initialised, then yields
// true as the value.
const bool labBottleRegistered = (engine::Reset::add([] {
                                      LabBottle::Reset();
                                      LabBottle::currentPickedID = 0;
                                  }),
                                  true);
}

void LabBottle::Reset() {
    (void)labBottleRegistered;
    isPicked = false;
    totalBottle = 0;
    inUse = false;
    isWrongPicked = false;
    isGameCompleted = false;
}

// Because Reset zeroes totalBottle, a count has to be set after the last bottle has started.
void LabBottle::onStart() {
    skinnedMeshRenderer = entity().getComponentInChildren<engine::SkinnedMeshRenderer>();
    Reset();
}

void LabBottle::trace(const char* what) const {
    engine::Trace::record("puzzle", fmt::format("{} {}", entity().path(), what));
}
