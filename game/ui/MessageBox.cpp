/*
 * Fills the shared dialog with a message and carries the player's answer to the callbacks stored
 * with it. A callback may put up the next message on the same panel, and the two answer handlers
 * allow for that differently. The Yes handler hides the panel last and uses the shown_ counter to
 * see whether a new message has arrived; the other handler hides the panel before it calls
 * anything.
 */
#include "game/ui/MessageBox.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/device/Application.h"

#include <fmt/format.h>

namespace {
std::string_view typeName(MessageBoxType type) {
    const auto value = static_cast<std::size_t>(type);
    return value < MessageBoxTypeNames.size() ? MessageBoxTypeNames[value] : std::string_view("?");
}

// Yes and No without Close give "Yes+No"; no button at all gives "-".
std::string buttonList(bool yes, bool no, bool close) {
    std::string list;
    auto add = [&list](bool shown, std::string_view name) {
        if (!shown)
            return;
        if (!list.empty())
            list += '+';
        list += name;
    };
    add(yes, "Yes");
    add(no, "No");
    add(close, "Close");
    return list.empty() ? "-" : list;
}

void show(const engine::Ref<engine::Entity>& button, bool shown) {
    if (engine::Entity* e = button.get())
        e->setActive(shown);
}
} // namespace

void MessageBox::MessageDisplayText(MessageBoxType type, std::string txt, bool yes, bool no, bool close,
                                    Action OkPopup, Action NoPopup, Action ClosePopup) {
    ++shown_;
    Type = type;
    // The previous message's buttons go off first, and the new ones come on only after the text
    // and actions are in place.
    show(Yes, false);
    show(No, false);
    show(Close, false);
    // Recorded while txt still holds the message; setText below takes it by move.
    engine::Trace::record("ui",
                          fmt::format("message {} {} {}", typeName(type), buttonList(yes, no, close), txt));
    if (engine::Text* area = MessageArea.get())
        area->setText(std::move(txt));
    YesAction = std::move(OkPopup);
    NoAction = std::move(NoPopup);
    CloseAction = std::move(ClosePopup);
    show(Yes, yes);
    show(No, no);
    show(Close, close);
    GirlToggle.invoke();
}

void MessageBox::ActionButtonYes() {
    engine::Trace::record("ui", "answer Yes");
    const std::uint64_t answered = shown_;
    if (Type == MessageBoxType::Quit) {
        engine::Application::quit();
    } else if (Type == MessageBoxType::Message) {
        // A copy: the action may show the next message, which replaces the stored one.
        if (Action action = YesAction)
            action();
        GirlToggle.invoke();
    }
    // If message 4 was answered and the action showed another, shown_ is now 5 and the panel stays
    // up for it.
    if (shown_ == answered)
        hidePanel();
}

void MessageBox::ActionButtonOK_Close() {
    engine::Trace::record("ui", "answer Close");
    // Hidden before GirlToggle and the callbacks run, so a message that one of them shows is not
    // closed again here.
    hidePanel();
    GirlToggle.invoke();
    // Both are copied before either runs: if the first shows a new message, the second call still
    // belongs to the message that was answered.
    Action no = NoAction;
    Action close = CloseAction;
    if (no)
        no();
    if (close)
        close();
}

void MessageBox::hidePanel() {
    entity().setActive(false);
}

void MessageBox::registerType() {
    engine::Registry::add<MessageBox>("MessageBox")
        .field("Type", &MessageBox::Type)
        .field("MessageArea", &MessageBox::MessageArea)
        .field("GirlToggle", &MessageBox::GirlToggle)
        .field("Yes", &MessageBox::Yes)
        .field("No", &MessageBox::No)
        .field("Close", &MessageBox::Close)
        .operation("ActionButtonYes", &MessageBox::ActionButtonYes)
        .operation("ActionButtonOK_Close", &MessageBox::ActionButtonOK_Close);
}
