/*
 * Puts a door code on a label, either from the DoorCodeGenerator event or by copying another
 * label. The subscription lasts from onEnable to onDisable.
 */
#include "game/puzzles/DoorCodeText.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "game/flow/EventsManager.h"

void DoorCodeText::onEnable() {
    EventsManager::DoorCodeGenerator.subscribe<&DoorCodeText::SetDoorCodeText>(*this);
}

// Has to name the same method and object as the subscription in onEnable, so that the two cancel
// out.
void DoorCodeText::onDisable() {
    EventsManager::DoorCodeGenerator.unsubscribe<&DoorCodeText::SetDoorCodeText>(*this);
}

// Taken by value so the string can be moved into the label. Without a label the code is dropped,
// not kept for later.
void DoorCodeText::SetDoorCodeText(std::string _codeText) {
    if (engine::Text* text = codeText.get())
        text->setText(std::move(_codeText));
}

void DoorCodeText::UpdateUIText(engine::Entity* _currentText) {
    engine::Text* from = _currentText ? _currentText->getComponent<engine::Text>() : nullptr;
    if (engine::Text* text = codeText.get(); text && from)
        text->setText(from->text());
}

void DoorCodeText::registerType() {
    engine::Registry::add<DoorCodeText>("DoorCodeText")
        .field("codeText", &DoorCodeText::codeText)
        .operation("SetDoorCodeText", &DoorCodeText::SetDoorCodeText)
        .operation("UpdateUIText", &DoorCodeText::UpdateUIText);
}
