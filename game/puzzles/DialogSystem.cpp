/*
 * Steps through a list of lines on a text panel, or shows one chosen by index. NextDialog shows
 * the line under pointer and then advances it, so between calls pointer names the line to come,
 * while ShowDialog leaves pointer alone.
 */
#include "game/puzzles/DialogSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"

void DialogSystem::NextDialog() {
    if (Dialogs.empty()) {
        pointer = 0;
        return;
    }
    if (pointer < 0 || pointer >= int(Dialogs.size()))
        pointer = 0;
    const std::string& shown = Dialogs[std::size_t(pointer)];
    if (engine::Text* text = DialogTextArea.get())
        text->setText(shown);
    // Wraps to the first line: with 3 lines and pointer 2, (2 + 1) % 3 gives 0. The log entry
    // below therefore carries the next index, not the shown one.
    pointer = (pointer + 1) % int(Dialogs.size());
    engine::Log::info(shown + " dialogue called " + std::to_string(pointer));
}

void DialogSystem::ShowDialog(int id) {
    if (id < 0 || id >= int(Dialogs.size()))
        return;
    if (engine::Text* text = DialogTextArea.get())
        text->setText(Dialogs[std::size_t(id)]);
}

void DialogSystem::registerType() {
    engine::Registry::add<DialogSystem>("DialogSystem")
        .field("Dialogs", &DialogSystem::Dialogs)
        .field("DialogTextArea", &DialogSystem::DialogTextArea)
        .field("pointer", &DialogSystem::pointer)
        .operation("NextDialog", &DialogSystem::NextDialog)
        .operation("ShowDialog", &DialogSystem::ShowDialog);
}
