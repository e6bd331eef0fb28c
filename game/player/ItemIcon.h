#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Object.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
    // Shows names[i] in slots[i] for each named entry that has a slot, stopping at a slot that already
    // holds an icon (one still shown from an earlier opening) or when the template fails; `made` is told
    // each new icon and its position.
    static void
    fill(const std::vector<std::string>& names, const std::vector<engine::Ref<engine::Entity>>& slots,
         const engine::ResourcePath& prefab, float scale, std::string_view owner,
         const std::function<void(engine::Entity& slot, engine::Entity& icon, int position)>& made);
    // Whether "ItemsImage/<name>" holds a picture.
    static bool exists(const std::string& name);
};
