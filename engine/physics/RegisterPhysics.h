#pragma once

namespace engine {

// Registers the collision component types: BoxCollider, SphereCollider, CapsuleCollider, RigidBody and
// CharacterController. Idempotent.
void registerPhysics();

} // namespace engine
