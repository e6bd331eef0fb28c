#pragma once

// Registers the player's components (stamina, its HUD bar, drinks, the control switches) with the
// content registry. Safe to call more than once.
void registerPlayer();
