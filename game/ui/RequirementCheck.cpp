/*
 * Passes a level index on to the installed hook, if there is one.
 */
#include "game/ui/RequirementCheck.h"

void (*RequirementCheck::hook)(int) = nullptr;

void RequirementCheck::run(int level) {
    if (hook)
        hook(level);
}
