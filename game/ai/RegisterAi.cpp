#include "game/ai/RegisterAi.h"

#include "game/ai/EnemyAI.h"

void registerAi() {
    EnemyAI::registerType();
}
