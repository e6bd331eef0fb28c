/*
 * Moves a walking character along its own forward direction each frame and describes the component
 * to the content registry.
 */
#include "platform/characters/CrowdCharacter.h"

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace characters {

void CrowdCharacter::onUpdate() {
    if (!walking_ || walkSpeed <= 0)
        return;
    // Scaling by the frame time keeps the speed independent of the frame rate: 1.2 m/s over a 0.5
    // s frame moves 0.6 m.
    transform().translate(transform().forward() * (walkSpeed * engine::Time::deltaTime()));
}

void CrowdCharacter::registerType() {
    engine::Registry::enumeration<Body>({"Girl", "Boy"});
    engine::Registry::add<CrowdCharacter>("CrowdCharacter")
        .field("outfit", &CrowdCharacter::outfit)
        .field("body", &CrowdCharacter::body)
        .field("walkSpeed", &CrowdCharacter::walkSpeed)
        .check([](const CrowdCharacter& c, std::vector<engine::ContentCheck>& faults) {
            if (c.walkSpeed < 0)
                faults.push_back({"walkSpeed", "must be 0 or more"});
        });
}

} // namespace characters
