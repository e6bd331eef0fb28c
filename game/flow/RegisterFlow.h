#pragma once

// Registers the flow folder's component types and the member names of its enumerations with the engine's
// registry. Program wiring: call once at start-up; later calls do nothing.
void registerFlow();
