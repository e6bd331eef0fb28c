/*
 * Holds the shared level counters and registers a reset hook that must repeat their initial
 * values.
 */
#include "game/flow/Constant.h"

#include "engine/core/Reset.h"

int Constant::PlayerNumber = 1;
int Constant::CurrentSelectedLevel = 0;
int Constant::TotalMission = 10;
int Constant::TotalLevels = 10;

int Constant::CompletedLevel() {
    // Index 4 gives 3; index 0 means the advance wrapped, so with TotalMission 10 the result is 9.
    return CurrentSelectedLevel > 0 ? CurrentSelectedLevel - 1 : TotalMission - 1;
}

namespace {
const bool constantRegistered = (engine::Reset::add([] {
                                     Constant::PlayerNumber = 1;
                                     Constant::CurrentSelectedLevel = 0;
                                     Constant::TotalMission = 10;
                                     Constant::TotalLevels = 10;
                                 }),
                                 true);
} // namespace
