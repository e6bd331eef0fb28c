#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

// A text panel that cycles through its lines. An empty list shows nothing.
class DialogSystem : public engine::Component {
public:
    std::vector<std::string> Dialogs;
    engine::Ref<engine::Text> DialogTextArea;
    int pointer = 0;

    void NextDialog();
    // An id outside the list shows nothing.
    void ShowDialog(int id);

    // "DialogSystem": Dialogs, DialogTextArea, pointer; NextDialog, ShowDialog (int).
    static void registerType();
};
