#pragma once

#include "engine/core/Fields.h"

#include <string>
#include <vector>

// The store items one level requires.
struct LevelsRequrmentItem {
    std::vector<std::string> RequriedItems; // IDs of items of the main store's first tab

    static void describe(engine::Fields<LevelsRequrmentItem>& f) {
        f("RequriedItems", &LevelsRequrmentItem::RequriedItems);
    }
};
