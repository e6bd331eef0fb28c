#pragma once

#include "engine/core/Fields.h"

#include <string>
#include <vector>

enum class DialogsType { Greeting = 0, NormalConversation = 1, Fight = 2 };

// One line pair: the opening side's line and the other side's answer.
struct chat {
    std::string Dialog;
    std::string Reply;

    static void describe(engine::Fields<chat>& f) { f("Dialog", &chat::Dialog)("Reply", &chat::Reply); }
};

struct DiaglogsWithType {
    DialogsType dialogType = DialogsType::Greeting;
    std::vector<chat> CurrentDialogs;

    static void describe(engine::Fields<DiaglogsWithType>& f) {
        f("dialogType", &DiaglogsWithType::dialogType)("CurrentDialogs", &DiaglogsWithType::CurrentDialogs);
    }
};

// The dialogue data asset (content/Dialogue/*.json), shared by every holder.
struct ChatScriptable {
    std::vector<DiaglogsWithType> Dialogs;

    static void describe(engine::Fields<ChatScriptable>& f) { f("Dialogs", &ChatScriptable::Dialogs); }

    // The lines of the first entry of `type`, or nullptr when there is none.
    const std::vector<chat>* linesOf(DialogsType type) const {
        for (const DiaglogsWithType& d : Dialogs)
            if (d.dialogType == type)
                return &d.CurrentDialogs;
        return nullptr;
    }
};

// Seconds a line stays in its bubble: 0.6 per piece of the text split at single spaces.
inline float speakingTime(const std::string& text) {
    std::size_t pieces = 1;
    for (char c : text)
        pieces += c == ' ';
    return 0.6f * float(pieces);
}
