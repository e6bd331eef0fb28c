/*
 * Turns stored item names into icons parented under slot entities. fill walks the names and the
 * slots in step and hands each pair worth showing to make, which instantiates the template and
 * sets its picture. make and exists build the picture's path with the same helper, so both look in
 * the same place for a name. No state is kept here: whether a slot is taken is read from its child
 * count.
 */
#include "game/player/ItemIcon.h"

#include "engine/content/Content.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureLibrary.h"
#include "engine/ui/UiRect.h"

#include <fmt/format.h>

namespace {
engine::ResourcePath picture(const std::string& name) {
    return engine::ResourcePath{"ItemsImage/" + name};
}
} // namespace

engine::Entity* ItemIcon::make(const engine::ResourcePath& prefab, engine::Entity& slot,
                               const std::string& name, float scale, std::string_view owner) {
    engine::Content::Result made = engine::Content::instantiate(prefab.path, &slot);
    if (!made.ok()) {
        for (const auto& fault : made.faults)
            engine::Log::error(fmt::format("{}: icon template: {}", owner, fault.text()));
        return nullptr;
    }
    engine::Entity& icon = *made.roots.front();
    icon.setName(name);
    if (auto* rect = icon.getComponent<engine::UiRect>())
        rect->setPosition({0.0f, 0.0f});
    // A NaN scale also fails the comparison and becomes 1.
    icon.transform().setLocalScale(glm::vec3(scale > 0.0f ? scale : 1.0f));
    // Direct children only; an "Image" child without an Image component is passed over and the
    // search goes on.
    for (engine::Transform* child : icon.transform().children())
        if (child->entity().name() == "Image")
            if (auto* image = child->entity().getComponent<engine::Image>()) {
                image->setSprite(engine::Sprite(picture(name)));
                break;
            }
    return &icon;
}

void ItemIcon::fill(const std::vector<std::string>& names,
                    const std::vector<engine::Ref<engine::Entity>>& slots, const engine::ResourcePath& prefab,
                    float scale, std::string_view owner,
                    const std::function<void(engine::Entity&, engine::Entity&, int)>& made) {
    // The shorter list ends the walk: with 6 names and 4 slots, names 4 and 5 are not shown.
    for (std::size_t i = 0; i < names.size() && i < slots.size(); ++i) {
        engine::Entity* slot = slots[i].get();
        // An empty name is a gap, not the end, so later names keep their own positions.
        if (names[i].empty() || !slot)
            continue;
        // Tested after the name, so a child in a slot whose name is empty does not end the fill.
        if (slot->transform().childCount() > 0)
            return;
        engine::Entity* icon = make(prefab, *slot, names[i], scale, owner);
        if (!icon)
            return;
        made(*slot, *icon, int(i));
    }
}

bool ItemIcon::exists(const std::string& name) {
    std::string error;
    return engine::TextureLibrary::load(picture(name), error) != nullptr;
}
