#pragma once

#include "engine/core/Fields.h"

#include <string>
#include <string_view>

namespace engine {
class Entity;
}

// The icon of a stored item, shared by the bag panels and the inventory screen. Main thread only.
class ItemIcon {
public:
    ItemIcon() = delete;

    // Instantiates `prefab` under `slot`, named `name`, at the slot's anchor (0, 0), scale `scale` (1 when
    // 0 or less), with the picture "ItemsImage/<name>" on its child "Image" (none when the file is
    // missing: the item still works). nullptr, with an error line naming `owner`, when the template fails.
    static engine::Entity* make(const engine::ResourcePath& prefab, engine::Entity& slot,
                                const std::string& name, float scale, std::string_view owner);
    // Whether "ItemsImage/<name>" holds a picture.
    static bool exists(const std::string& name);
};
