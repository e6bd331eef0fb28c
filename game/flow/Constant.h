#pragma once

// Shared static values of the game; nothing here is saved.
class Constant {
public:
    Constant() = delete;

    static int PlayerNumber; // 1; not read
    // Zero-based index of the mission level being played, or about to be, in the current mode.
    // [Limit: 0..TotalMission-1]
    static int CurrentSelectedLevel;
    static int TotalMission; // 10: mission levels per mode; CurrentSelectedLevel wraps to 0 at this value
    static int TotalLevels;  // 10; not read

    // The level just completed, once the outcome has advanced CurrentSelectedLevel: the one before it, or
    // the last level (TotalMission - 1) when the advance wrapped to 0.
    static int CompletedLevel();
};
