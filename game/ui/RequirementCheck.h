#pragma once

// The UI manager's way to the level-requirement check, which sits in the economy above it: the economy
// fills the hook in when it registers its components (program wiring; not reset). Unset, a check does
// nothing. Main thread only; safe from inside any button click.
struct RequirementCheck {
    // Checks the requirements of level index `level` on the open requirement popup.
    static void (*hook)(int level);

    static void run(int level);
};
