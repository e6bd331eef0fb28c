#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerClickHandler.h"

// A popup's background: a click on its element (a raycast-target graphic on the same object or a child
// without a click handler of its own) closes every popup through UIManager.LoadPopup(Popups::None), which
// also brings normal game speed back. Nothing happens without a UI manager.
class CloseOnClick : public engine::Component, public engine::PointerClickHandler {
public:
    void onPointerClick(const engine::PointerEvent& event) override;

    // "CloseOnClick": no fields.
    static void registerType();
};
