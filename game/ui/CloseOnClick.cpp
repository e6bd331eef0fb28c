/*
 * Passes a click on this element to the UI manager as a request for no popup.
 */
#include "game/ui/CloseOnClick.h"

#include "engine/core/Registry.h"
#include "game/ui/UIManager.h"

void CloseOnClick::onPointerClick(const engine::PointerEvent&) {
    if (UIManager* ui = UIManager::instance.get())
        ui->LoadPopup(Popups::None);
}

void CloseOnClick::registerType() {
    engine::Registry::add<CloseOnClick>("CloseOnClick");
}
