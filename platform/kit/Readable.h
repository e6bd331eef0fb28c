#pragma once

#include "engine/core/Object.h"
#include "platform/kit/Interactable.h"

#include <string>

namespace engine {
class Text;
}

namespace kit {

// Something the player reads: using it shows `panel` (when set) with `text` in `panelText` (when set)
// and traces "kit <what> <path>".
class Readable : public Interactable {
public:
    const std::string& text() const { return text_; }
    int timesRead() const { return timesRead_; }

protected:
    void read(std::string_view what);
    template <class T>
    static engine::ComponentType<T>& describeReadable(engine::ComponentType<T>& type) {
        return describeInteractable(type)
            .field("text", static_cast<std::string T::*>(&Readable::text_))
            .field("panel", static_cast<engine::Ref<engine::Entity> T::*>(&Readable::panel_))
            .field("panelText", static_cast<engine::Ref<engine::Text> T::*>(&Readable::panelText_));
    }

private:
    std::string text_;
    engine::Ref<engine::Entity> panel_;
    engine::Ref<engine::Text> panelText_;
    int timesRead_ = 0;
};

// A note: reading it collects it the first time; `isTask` makes that collection a level task.
class Note : public Readable {
public:
    static void registerType();
    void interact(InteractionManager& manager) override;
    bool isTask = false;
};

// A journal: `is_A_Task` makes its first opening a level task.
class Journal : public Readable {
public:
    static void registerType();
    void interact(InteractionManager& manager) override;
    bool is_A_Task = false;
};

} // namespace kit
