#pragma once

// Registers the guard AI folder's component types (and the animator they drive) with the engine's
// registry. Program wiring: call once at start-up; later calls do nothing.
void registerAi();
