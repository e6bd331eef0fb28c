/*
 * Picks the text for the instruction popup when its object is enabled, and sends the player on to
 * the HUD popup when there is none. The choice is a lookup by selected level and then by number of
 * completed tasks, and a failed lookup comes back as an empty string. Enabling therefore has two
 * outcomes: the text goes to the trace and the text area, or one call is scheduled that loads the
 * HUD.
 */
#include "game/ui/LevelInstruction.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/ui/Text.h"
#include "game/flow/Constant.h"
#include "game/flow/LevelManager.h"
#include "game/scripting/TaskSystem.h"
#include "game/ui/UIManager.h"

#include <fmt/format.h>

std::string LevelInstruction::instruction() const {
    const TaskSystem* panel = TaskSystem::Instance.get();
    // The count of finished tasks doubles as the zero-based index of the next one: with 2
    // completed, entry 2, the third description, is shown.
    const int id = panel ? panel->completedTask : 0;
    const LevelManager* levels = LevelManager::instance.get();
    if (!levels)
        return {};
    const int level = Constant::CurrentSelectedLevel;
    if (level < 0 || static_cast<std::size_t>(level) >= levels->MissionLevels.size()) {
        engine::Log::error(
            fmt::format("LevelInstruction on {}: no level entry {} (MissionLevels holds {}); the "
                        "HUD opens instead",
                        entity().path(), level, levels->MissionLevels.size()));
        return {};
    }
    const std::vector<std::string>& list =
        levels->MissionLevels[static_cast<std::size_t>(level)].LevelDescription;
    if (list.empty())
        return {};
    if (id < 0 || static_cast<std::size_t>(id) >= list.size()) {
        engine::Log::error(
            fmt::format("LevelInstruction on {}: level {} has no LevelDescription entry {} ({} "
                        "entries); the HUD opens instead",
                        entity().path(), level, id, list.size()));
        return {};
    }
    return list[static_cast<std::size_t>(id)];
}

void LevelInstruction::onEnable() {
    std::string text = instruction();
    if (text.empty()) {
        // The lambda captures nothing and looks the UI manager up when it runs, so a manager that
        // is gone by then is simply skipped.
        invoke("OpenHud", 0.0, [] {
            if (UIManager* ui = UIManager::instance.get())
                ui->LoadPopup(Popups::HUD);
        });
        return;
    }
    // Recorded before setText, because the move below gives the string away.
    engine::Trace::record("instruction", text);
    if (engine::Text* area = InstructionArea.get())
        area->setText(std::move(text));
}

void LevelInstruction::registerType() {
    engine::Registry::add<LevelInstruction>("LevelInstruction")
        .field("InstructionArea", &LevelInstruction::InstructionArea);
}
