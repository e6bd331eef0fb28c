#pragma once

#include "platform/touch/TouchControl.h"

#include <string_view>
#include <vector>

namespace touch {

// A hold button: pressed while a finger holds it. With no finger on it, the virtual input button of the
// same name as its object (engine::Input::button("Run") for the object "Run") stands in for one. It gives
// nothing while disabled or not interactable; making it non-interactable lets a held press go (a stand-in
// hold that is still down presses it again once it is interactable). A change of the interactable flag
// traces "ui interactable <path> true|false".
class TouchButton : public TouchControl {
public:
    static void registerType();

    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable);
    // Held now: read live from this frame's input.
    bool pressed() const;

    // Called when the button is pressed: the frame a hold begins (see UseHooks).
    using UseHook = UseHooks<TouchButton>::Hook;
    static void addUseHook(UseHook hook) { UseHooks<TouchButton>::add(std::move(hook)); }

    // Every live touch button whose object has this name, in the order they were created.
    static std::vector<TouchButton*> named(std::string_view name);

    TouchButton();

protected:
    void onCreate() override;
    void onDestroy() override;
    void onUpdate() override;

private:
    bool interactable_ = true;
    bool wasPressed_ = false;
};

} // namespace touch
