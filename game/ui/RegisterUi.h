#pragma once

// Registers the UI folder's component types with the engine's registry: "UIManager", "MessageBox" and
// "LoadingMenu". Program wiring: call once at start-up; later calls do nothing.
void registerUi();
