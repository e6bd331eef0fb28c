#pragma once

namespace characters {

// Registers the character builders' component type, "CrowdCharacter". Program wiring: call once at
// start-up; later calls do nothing.
void registerCharacters();

} // namespace characters
