/*
 * Gathers the type registrations of the guard AI into one start-up call, so a new component type
 * of this folder has to be added to the list to be registered with the others.
 */
#include "game/ai/RegisterAi.h"

#include "game/ai/AiCustomFunctions.h"
#include "game/ai/AiTrigger.h"
#include "game/ai/AnimationOverrider.h"
#include "game/ai/AutoDoorOpenerForAi.h"
#include "game/ai/CautiousAlert.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/GuardCamTrigger.h"
#include "game/ai/GuardCamera.h"
#include "game/ai/GuardCameraUI.h"
#include "game/ai/GuardLineOfSightDetection.h"
#include "game/ai/OnGuardAiTriggered.h"
#include "game/ai/WaypointTrigger.h"
#include "platform/npc/RegisterNpc.h"
#include "platform/waypoints/WaypointPath.h"

void registerAi() {
    // Platform types go in ahead of the game types that build on them, as
    // GuardLineOfSightDetection does on npc::GuardController.
    npc::registerNpc();
    waypoints::WaypointPath::registerType();
    EnemyAI::registerType();
    GuardLineOfSightDetection::registerType();
    CautiousAlert::registerType();
    AiCustomFunctions::registerType();
    AiTrigger::registerType();
    WaypointTrigger::registerType();
    AnimationOverrider::registerType();
    AutoDoorOpenerForAi::registerType();
    OnGuardAiTriggered::registerType();
    GuardCamera::registerType();
    GuardCameraUI::registerType();
    GuardCamTrigger::registerType();
}
