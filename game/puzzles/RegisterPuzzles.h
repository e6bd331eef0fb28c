#pragma once

// Registers the puzzle, keypad, chat and ambient component types and the dialogue asset kind. Idempotent.
void registerPuzzles();
