#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/BeginDragHandler.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/EndDragHandler.h"
#include "engine/ui/Image.h"
#include "game/player/SlotType.h"

#include <glm/vec3.hpp>

class Drop;
class InventorySystem;

// An item icon of the inventory screen, dragged with a finger. While dragged it sits on a holder object
// under the screen (drawn above both grids), follows the pointer, and its own image ignores pointer hits
// so the slot under the finger receives the drop. A drag no slot took puts the icon back in its slot and
// traces "ui return <icon path>". Main thread only; runs inside the pointer dispatcher's calls.
class Drag : public engine::Component,
             public engine::BeginDragHandler,
             public engine::DragHandler,
             public engine::EndDragHandler {
public:
    engine::Ref<engine::Image> thisImage; // the icon's own image, taken when it starts
    glm::vec3 startPosition{0.0f};        // the icon's place in its slot [Units: canvas px]
    std::int32_t SlotPosition = 0;
    SlotType currentSlotType = SlotType::Inventory;
    engine::Ref<engine::Entity> parent; // the slot the drag began in
    engine::Ref<engine::Entity> g;      // the holder, during a drag only
    engine::Ref<InventorySystem> IS;    // the screen above the icon, looked up when enabled
    engine::Ref<Drop> drop;             // the slot that holds the icon
    bool Dropped = false;               // whether the current drag ended on a slot

    void onBeginDrag(const engine::PointerEvent& event) override;
    void onDrag(const engine::PointerEvent& event) override;
    void onEndDrag(const engine::PointerEvent& event) override;

    // "Drag": no content fields.
    static void registerType();

protected:
    void onEnable() override;
    void onStart() override;
};
