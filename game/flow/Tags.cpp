/*
 * Defines the tag strings as changeable statics and registers a reset that writes the starting
 * values back, so a tag altered in one run does not carry into the next.
 */
#include "game/flow/Tags.h"

#include "engine/core/Reset.h"

std::string Tags::Player = "Player";
std::string Tags::Enemy = "Enemy";
std::string Tags::Npc = "npc";
std::string Tags::action = "action";
std::string Tags::drop = "drop";
std::string Tags::Interactable = "Interactable";

namespace {
// These literals must match the definitions above, or tags would change after a reset.
const bool tagsRegistered = (engine::Reset::add([] {
                                 Tags::Player = "Player";
                                 Tags::Enemy = "Enemy";
                                 Tags::Npc = "npc";
                                 Tags::action = "action";
                                 Tags::drop = "drop";
                                 Tags::Interactable = "Interactable";
                             }),
                             true);
} // namespace
