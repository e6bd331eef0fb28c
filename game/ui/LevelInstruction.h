#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class Text;
}

// The instruction popup's text: each time its object is enabled it shows the description of the next task,
// entry `TaskSystem::Instance.completedTask` (0 without a task panel) of the current level's
// `LevelDescription` (LevelManager, by Constant::CurrentSelectedLevel). An empty list or an empty entry
// opens the HUD popup instead; so does an index past the list, or a level without an entry, with one error
// line naming this object, the level and the index. The HUD opens when the scheduled calls of the frame
// run, not inside the enabling, so the UI manager is never asked for a popup while it is showing one.
//
// Trace (kind "instruction"): "<text>" each time it puts a text into `InstructionArea`.
class LevelInstruction : public engine::Component {
public:
    engine::Ref<engine::Text> InstructionArea;

    // "LevelInstruction": InstructionArea as a content field.
    static void registerType();

protected:
    void onEnable() override;

private:
    // The entry to show; empty when the HUD opens instead.
    std::string instruction() const;
};
