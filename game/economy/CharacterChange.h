#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "game/economy/SceneObjectDetail.h"

#include <string>
#include <vector>

// What applying one store tab does to a character: EnableThis shown, DisableThis hidden, then the
// tab's items (gameObjectDetail) switched. The entry whose ID is "Bags" is never applied by a store look.
struct CharacterChange {
    std::string ID; // the tab name this entry serves
    engine::Ref<engine::Entity> EnableThis;
    std::vector<engine::Ref<engine::Entity>> DisableThis;
    std::vector<SceneObjectDetail> gameObjectDetail;

    static void describe(engine::Fields<CharacterChange>& f) {
        f("ID", &CharacterChange::ID)("EnableThis", &CharacterChange::EnableThis)(
            "DisableThis", &CharacterChange::DisableThis)("gameObjectDetail",
                                                          &CharacterChange::gameObjectDetail);
    }
};
