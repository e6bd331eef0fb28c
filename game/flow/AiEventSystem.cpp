/*
 * Defines the two player-control events and registers one reset hook that empties both listener
 * lists, so subscribers from before a reset are not called after it.
 */
#include "game/flow/AiEventSystem.h"

#include "engine/core/Reset.h"

constinit engine::Event<bool> AiEventSystem::DisablePlayerControl{"DisablePlayerControl"};
constinit engine::Event<engine::Entity*> AiEventSystem::RotateTowardsTarget{"RotateTowardsTarget"};

namespace {
const bool aiEventSystemRegistered = (engine::Reset::add([] {
                                          AiEventSystem::DisablePlayerControl.clear();
                                          AiEventSystem::RotateTowardsTarget.clear();
                                      }),
                                      true);
} // namespace
