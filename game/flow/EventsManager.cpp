/*
 * Defines the storage of the game's shared events and the task counter, and registers one hook
 * that returns them to their starting state on an engine reset. Raisers and listeners meet only
 * through these static objects, so neither side needs a pointer to the other. Each definition
 * pairs a payload type with a name literal, and every object defined here has a matching line in
 * the reset hook.
 */
#include "game/flow/EventsManager.h"

#include "engine/core/Reset.h"

// Constant-initialised, so a component may subscribe from any static initialiser.
constinit engine::Event<> EventsManager::OnTaskCompleted{"OnTaskCompleted"};
// The literal is the name that appears in the trace and is not derived from the member, so
// renaming a member means changing its text by hand too.
constinit engine::Event<> EventsManager::OnLevelCompleted{"OnLevelCompleted"};
constinit engine::Event<> EventsManager::OnLevelFailed{"OnLevelFailed"};
// A plain counter, not an event: changing it notifies nobody, so code that depends on it has to
// read it.
constinit int EventsManager::totalTasks = 0;
// The two strings share a type, so swapping them still compiles; the objective text comes first,
// the hint text second.
constinit engine::Event<engine::Entity*, std::string, std::string> EventsManager::OnUpdateTaskData{
    "OnUpdateTaskData"};
constinit engine::Event<bool> EventsManager::ShowGameObject{"ShowGameObject"};
constinit engine::Event<> EventsManager::OnShowInventoryBtn{"OnShowInventoryBtn"};
constinit engine::Event<> EventsManager::OnInteractButtonPressed{"OnInteractButtonPressed"};
constinit engine::Event<> EventsManager::OnControlDisable{"OnControlDisable"};
constinit engine::Event<bool> EventsManager::DisableInteractionManagerEvent{"DisableInteractionManagerEvent"};
constinit engine::Event<bool> EventsManager::PlayerComponentsDisabler{"PlayerComponentsDisabler"};
constinit engine::Event<bool> EventsManager::PlayerHideState{"PlayerHideState"};
constinit engine::Event<engine::Entity*> EventsManager::OnAlerted{"OnAlerted"};
constinit engine::Event<bool> EventsManager::PauseAiMovement{"PauseAiMovement"};
// Both floats are seconds and the compiler cannot tell them apart: the starting time goes before
// the delay. A raise with (2, 10, 1) means index 2, starting time 10 s, delay 1 s.
constinit engine::Event<int, float, float> EventsManager::currentBgMusicEvent{"currentBgMusicEvent"};
constinit engine::Event<float> EventsManager::StopBgMusic{"StopBgMusic"};
// Same payload as currentBgMusicEvent but a separate listener list, so raising one does not reach
// listeners of the other.
constinit engine::Event<int, float, float> EventsManager::currentEnemyNearbyMusicEvent{
    "currentEnemyNearbyMusicEvent"};
constinit engine::Event<float> EventsManager::StopEnemyNearbyMusic{"StopEnemyNearbyMusic"};
// Two bools in a row: the order is whether the player can, then the state, and a swapped call
// compiles silently.
constinit engine::Event<bool, bool> EventsManager::PlayerBreathingSoundEvent{"PlayerBreathingSoundEvent"};
constinit engine::Event<> EventsManager::OnPlayerRun{"OnPlayerRun"};
constinit engine::Event<int> EventsManager::ConsumeEnegy{"ConsumeEnegy"};
constinit engine::Event<std::string, bool> EventsManager::DisableButton{"DisableButton"};
constinit engine::Event<engine::RawImage*> EventsManager::ImageTakenEvent{"ImageTakenEvent"};
constinit engine::Event<bool> EventsManager::ShowGuardCamEvent{"ShowGuardCamEvent"};
constinit engine::Event<engine::Texture*> EventsManager::SetGuardCamTextureEvent{"SetGuardCamTextureEvent"};
constinit engine::Event<bool> EventsManager::ResetCameraTextureUiEvent{"ResetCameraTextureUiEvent"};
constinit engine::Event<std::string> EventsManager::DoorCodeGenerator{"DoorCodeGenerator"};

namespace {
// The comma expression calls add for its effect and yields true, which gives the constant a value
// and makes registration happen during static initialisation. The hook lists each member by hand,
// so a new event needs a line here or its listeners would outlive a reset.
const bool eventsManagerRegistered = (engine::Reset::add([] {
                                          EventsManager::OnTaskCompleted.clear();
                                          EventsManager::OnLevelCompleted.clear();
                                          EventsManager::OnLevelFailed.clear();
                                          // An int has no clear(), so the counter is put back to
                                          // its initial value by assignment.
                                          EventsManager::totalTasks = 0;
                                          EventsManager::OnUpdateTaskData.clear();
                                          EventsManager::ShowGameObject.clear();
                                          EventsManager::OnShowInventoryBtn.clear();
                                          EventsManager::OnInteractButtonPressed.clear();
                                          EventsManager::OnControlDisable.clear();
                                          EventsManager::DisableInteractionManagerEvent.clear();
                                          EventsManager::PlayerComponentsDisabler.clear();
                                          EventsManager::PlayerHideState.clear();
                                          EventsManager::OnAlerted.clear();
                                          EventsManager::PauseAiMovement.clear();
                                          EventsManager::currentBgMusicEvent.clear();
                                          EventsManager::StopBgMusic.clear();
                                          EventsManager::currentEnemyNearbyMusicEvent.clear();
                                          EventsManager::StopEnemyNearbyMusic.clear();
                                          EventsManager::PlayerBreathingSoundEvent.clear();
                                          EventsManager::OnPlayerRun.clear();
                                          EventsManager::ConsumeEnegy.clear();
                                          EventsManager::DisableButton.clear();
                                          EventsManager::ImageTakenEvent.clear();
                                          EventsManager::ShowGuardCamEvent.clear();
                                          EventsManager::SetGuardCamTextureEvent.clear();
                                          EventsManager::ResetCameraTextureUiEvent.clear();
                                          EventsManager::DoorCodeGenerator.clear();
                                      }),
                                      true);
} // namespace
