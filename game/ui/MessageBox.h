#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/flow/MessageBoxType.h"

#include <cstdint>
#include <functional>
#include <string>

// The one reusable dialog of the game: a text and up to three buttons (Yes, No, Close), answered through
// callbacks that the caller supplies. Lives on the message panel; UIManager::DisplayMessageBox opens it.
//
// Trace: "ui message <Type> <buttons> <text>" when a message is shown (buttons: the shown ones joined
// with "+", or "-"), "ui answer Yes" for the Yes answer, "ui answer Close" for the No and Close buttons.
//
// Answers are safe to give from inside any callback, and a callback may show the next message: an
// answer's callbacks run on copies, and a message shown by the Yes callback stays up.
class MessageBox : public engine::Component {
public:
    using Action = std::function<void()>;

    MessageBoxType Type = MessageBoxType::Quit; // kind of the message now shown
    engine::Ref<engine::Text> MessageArea;      // shows the text
    engine::EventList GirlToggle;               // invoked when a message is shown and when it is answered
    engine::Ref<engine::Entity> Yes;
    engine::Ref<engine::Entity> No;
    engine::Ref<engine::Entity> Close;
    // The caller's callbacks for the message now shown; empty ones do nothing. They stay stored after the
    // box closes, until the next message replaces them.
    Action YesAction;
    Action NoAction;
    Action CloseAction;

    // Stores everything (replacing the earlier callbacks, empty ones included), shows exactly the buttons
    // asked for, sets the text and invokes GirlToggle. Does not show the panel itself.
    void MessageDisplayText(MessageBoxType type, std::string txt, bool yes, bool no, bool close,
                            Action OkPopup, Action NoPopup, Action ClosePopup);
    // The Yes button. Quit: quits the application. Message: runs YesAction, then GirlToggle. Any other
    // type runs neither. Then hides the panel, unless YesAction showed another message.
    void ActionButtonYes();
    // The No and Close buttons: hides the panel, invokes GirlToggle, runs NoAction, then CloseAction.
    void ActionButtonOK_Close();

    // "MessageBox": the fields above but the callbacks; ActionButtonYes and ActionButtonOK_Close as
    // operations content may bind.
    static void registerType();

private:
    void hidePanel();

    std::uint64_t shown_ = 0; // messages shown so far
};
