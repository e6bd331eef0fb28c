#include "platform/characters/RegisterCharacters.h"

#include "platform/characters/CrowdCharacter.h"

namespace characters {

void registerCharacters() {
    // Registrations survive resets, and a type name may be registered only once.
    static const bool done = [] {
        CrowdCharacter::registerType();
        return true;
    }();
    (void)done;
}

} // namespace characters
