#pragma once

// Registers the HUD and menu widgets with the engine's registry: "ButtonListener", "CloseOnClick",
// "LevelInstruction", "HUDStatus", "EnableAndDisableUI", "AlphaClick", "TurnOnPause". Program wiring: call
// once at start-up, after registerUi(); later calls do nothing.
void registerWidgets();
