#pragma once

#include "platform/characters/CrowdCharacter.h"

#include <string_view>

namespace engine {
class Entity;
}

namespace characters {

// The model pack's girl and boy character builders, driven in this order on a freshly made character:
// prepare (finds the template's CrowdCharacter), randomise the outfit (one part per slot shown, the
// others hidden, drawn from the seeded random source), start walking (the animator's "Walk" state and the
// forward walk), finalise. After finalise every further change is refused with an error line, as is any
// step on a character that was not prepared, or a template made for the other body. Each step returns
// whether it was done. Safe from inside any hook.
class CharacterBuilder {
public:
    explicit CharacterBuilder(CrowdCharacter::Body body) : body_(body) {}
    static CharacterBuilder girl() { return CharacterBuilder(CrowdCharacter::Body::Girl); }
    static CharacterBuilder boy() { return CharacterBuilder(CrowdCharacter::Body::Boy); }

    bool prepare(engine::Entity& character);
    bool randomise();
    bool startWalking();
    bool finalise();

private:
    // The prepared character, when `step` may still change it; an error line otherwise.
    CrowdCharacter* changeable(std::string_view step) const;

    CrowdCharacter::Body body_;
    engine::Ref<CrowdCharacter> character_;
};

} // namespace characters
