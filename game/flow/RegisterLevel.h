#pragma once

// Registers the level types of the flow folder with the engine's registry: "LevelManager", "LevelHandler"
// and "GamePlayManager". Program wiring: call once at start-up; later calls do nothing.
void registerLevel();
