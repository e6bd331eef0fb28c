#pragma once

// Registers the scripting folder's component types with the engine's registry: "TaskSystem", the handbook
// ("HandBookManager", "HandbookTrigger"), "ObjectTotalCounter", and the triggers and relays of level content
// (VEXEventSystem, OnEnableEvent, LevelEventTrigger, TriggerEvent, DistanceEventTrigger, ShowHideObject,
// DestroyAfter, LevelFailOnAttack, Chnageplayerposition, PlayerTeleporter, Spawn_CaptureScene,
// Play_Animation, SPAWNER, DESTROYER), with the waypoint and character-builder types they drive. Program
// wiring: call once at start-up; later calls do nothing.
void registerScripting();
