#pragma once

#include <string>

// Tags of engine objects that the game compares against.
class Tags {
public:
    Tags() = delete;

    static std::string Player;       // "Player"
    static std::string Enemy;        // "Enemy"; not read
    static std::string Npc;          // "npc"
    static std::string action;       // "action"; not read
    static std::string drop;         // "drop"; not read
    static std::string Interactable; // "Interactable"; not read
};
