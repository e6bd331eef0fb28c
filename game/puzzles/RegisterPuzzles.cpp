/*
 * Makes the puzzle, chat and ambient component types known to the engine registry and adds the
 * dialogue asset kind with its path rule and content check. The component types each supply their
 * own registration, while the two enumerations and the asset kind are spelled out here. A static
 * flag turns a repeated call into a plain return.
 */
#include "game/puzzles/RegisterPuzzles.h"

#include "engine/content/DataAsset.h"
#include "engine/core/Registry.h"
#include "game/puzzles/BottleRaycastDetector.h"
#include "game/puzzles/CharacterState.h"
#include "game/puzzles/ChatScriptable.h"
#include "game/puzzles/ChatSystem.h"
#include "game/puzzles/ChemicalBottle.h"
#include "game/puzzles/ChemicalLargeBottle.h"
#include "game/puzzles/DemoSecuritySystem.h"
#include "game/puzzles/DialogSystem.h"
#include "game/puzzles/DoorBehaviourTriggered.h"
#include "game/puzzles/DoorCodeText.h"
#include "game/puzzles/DoorLock_Controller.h"
#include "game/puzzles/DummyRandomBottleEnabler.h"
#include "game/puzzles/Flickering.h"
#include "game/puzzles/MoveCarTires.h"
#include "game/puzzles/NatureManager.h"
#include "game/puzzles/ObjectEffectController.h"
#include "game/puzzles/PlayerChatSystem.h"
#include "platform/waypoints/RegisterWaypoints.h"

#include <filesystem>
#include <fmt/format.h>

void registerPuzzles() {
    static bool done = false;
    if (done)
        return;
    // Set before the work starts, so a call made while the first is still running also returns at
    // once.
    done = true;
    DemoSecuritySystem::registerType();
    DoorCodeText::registerType();
    DoorLock_Controller::registerType();
    DoorBehaviourTriggered::registerType();
    ChemicalBottle::registerType();
    ChemicalLargeBottle::registerType();
    BottleRaycastDetector::registerType();
    DummyRandomBottleEnabler::registerType();
    Flickering::registerType();
    MoveCarTires::registerType();
    NatureManager::registerType();
    ObjectEffectController::registerType();
    // The list carries names without values, so a name is tied to its enumerator by position; keep
    // the order in step with the enum.
    engine::Registry::enumeration<DialogsType>({"Greeting", "NormalConversation", "Fight"});
    engine::Registry::enumeration<CharacterMovementType>(
        {"Idle", "Talk", "Sitting", "SittingOnFloor", "Walk", "Fighter", "Dance", "Celebration"});
    ChatSystem::registerType();
    PlayerChatSystem::registerType();
    DialogSystem::registerType();
    waypoints::registerWaypoints();
    engine::DataAssets::addKind<ChatScriptable>(
        [](const std::filesystem::path& relative) {
            // Only the first path component counts: "Dialogue/a/b" is accepted, "Npc/Dialogue/b"
            // is not. The empty test comes first because an empty path has no first component to
            // read.
            return !relative.empty() && *relative.begin() == "Dialogue";
        },
        [](const ChatScriptable& asset, const auto& fault) {
            // Reports each empty conversation instead of stopping at the first; an empty third one
            // is reported at /Dialogs/2/CurrentDialogs.
            for (std::size_t i = 0; i < asset.Dialogs.size(); ++i)
                if (asset.Dialogs[i].CurrentDialogs.empty())
                    fault(fmt::format("/Dialogs/{}/CurrentDialogs", i),
                          "a conversation needs at least one line");
        });
}
