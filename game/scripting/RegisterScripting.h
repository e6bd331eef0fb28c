#pragma once

// Registers the scripting folder's component types with the engine's registry: "TaskSystem", "OnEnableEvent",
// "LevelFailOnAttack", "HandBookManager", "HandbookTrigger", "ObjectTotalCounter". Program
// wiring: call once at start-up; later calls do nothing.
void registerScripting();
