#pragma once

// Registers the in-level ad placements and paid helps. Program wiring; safe to call more than once.
void registerPlacements();
