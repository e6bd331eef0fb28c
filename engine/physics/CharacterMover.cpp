/*
 * Resolves one character motion against the collision world using sweeps alone. move() frees the
 * starting position, then runs attempt() with the step height and, unless that ends on ground,
 * again from the same start without it. An attempt chains an upward sweep, slide() and land(),
 * each handing its end position to the next. The helpers change only the position and flags passed
 * to them, so a rejected attempt leaves no trace in the mover.
 */
#include "engine/physics/CharacterMover.h"

#include "engine/core/Assert.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// Motions no longer than this count as finished, which also keeps the divisions by length away
// from zero.
constexpr float kTiny = 1e-6f;
// Slopes exactly at the limit still count as ground despite rounding.
constexpr float kSlopeTolerance = 1e-4f;
} // namespace

// The slope limit becomes a lowest normal y, so walkable() needs one comparison: 45 degrees gives
// about 0.7071 - 0.0001 = 0.7070.
CharacterMover::CharacterMover(Sweep sweep, Overlap overlap, const CharacterSettings& settings)
    : sweep_(std::move(sweep)), overlap_(std::move(overlap)), settings_(settings),
      minGroundNormalY_(std::cos(glm::radians(std::clamp(settings.slopeLimit, 0.0f, 90.0f))) -
                        kSlopeTolerance) {
    ENGINE_ASSERT(settings.skinWidth > 0, "character skin width must be positive");
    ENGINE_ASSERT(settings.stepOffset >= 0, "character step offset must not be negative");
}

// One push can drive the capsule into a neighbour, so the overlap is asked for again after each.
// After the last pass the position is used even if something still overlaps.
glm::vec3 CharacterMover::recover(glm::vec3 p) const {
    for (int i = 0; i < kRecoverIterations; ++i) {
        auto push = overlap_(p);
        if (!push)
            break;
        p += push->normal * (push->depth + settings_.skinWidth);
    }
    return p;
}

// Needs a unit `direction`. With distance 1, a hit at fraction 0.5 and skin 0.02 the capsule
// travels 0.48; a hit closer than the skin gives 0, not a step backwards.
float CharacterMover::straight(glm::vec3& p, glm::vec3 direction, float distance,
                               std::optional<Contact>& hit) const {
    hit = sweep_(p, p + direction * distance);
    float travel = hit ? std::max(0.0f, hit->fraction * distance - settings_.skinWidth) : distance;
    p += direction * travel;
    return travel;
}

glm::vec3 CharacterMover::slide(glm::vec3 p, glm::vec3 motion, std::uint8_t& flags) const {
    for (int i = 0; i < kSlideIterations && glm::length(motion) > kTiny; ++i) {
        float length = glm::length(motion);
        glm::vec3 direction = motion / length;
        std::optional<Contact> hit;
        float travel = straight(p, direction, length, hit);
        if (!hit)
            break;
        glm::vec3 n = hit->normal;
        if (!walkable(n)) {
            flags |= CollidedSides;
            // Walls neither lift nor press the character: slide along their horizontal normal.
            n.y = 0;
            // A surface facing straight down has no horizontal normal to slide along.
            if (glm::length(n) < kTiny)
                break;
            n = glm::normalize(n);
        }
        glm::vec3 left = direction * (length - travel);
        // Drops the part of the rest that runs into the surface: (1, 0, 0) against normal (-0.6,
        // 0, 0.8) leaves (0.64, 0, 0.48).
        motion = left - n * glm::dot(left, n);
    }
    return p;
}

glm::vec3 CharacterMover::land(glm::vec3 p, float down, std::uint8_t& flags) const {
    // Down by the fall and the step lift, sliding off anything too steep to stand on.
    bool grounded = false, steep = false;
    glm::vec3 motion = -kUp * down;
    for (int i = 0; i < kSlideIterations && glm::length(motion) > kTiny; ++i) {
        float length = glm::length(motion);
        glm::vec3 direction = motion / length;
        std::optional<Contact> hit;
        float travel = straight(p, direction, length, hit);
        if (!hit)
            break;
        // Walkable ground ends the descent and the rest of the fall is dropped, so gravity does
        // not creep the character downhill.
        if (walkable(hit->normal)) {
            grounded = true;
            break;
        }
        steep = true;
        glm::vec3 left = direction * (length - travel);
        motion = left - hit->normal * glm::dot(left, hit->normal);
    }
    // Ground within the skin is ground stood on.
    if (!grounded) {
        std::optional<Contact> hit;
        glm::vec3 probe = p;
        // A resting capsule hovers about one skin above its ground, so the probe reaches two. With
        // `down` at 0 the loop above never runs and this is the only ground check.
        straight(probe, -kUp, 2 * settings_.skinWidth, hit);
        if (hit && walkable(hit->normal)) {
            grounded = true;
            p = probe;
        } else if (hit) {
            steep = true;
        }
    }
    if (grounded)
        flags |= CollidedBelow;
    else if (steep)
        flags |= CollidedSides;
    return p;
}

glm::vec3 CharacterMover::attempt(glm::vec3 p, glm::vec3 delta, float stepOffset, std::uint8_t& flags) const {
    // Clears what a rejected stepping attempt reported.
    flags = CollidedNone;
    float rise = std::max(delta.y, 0.0f);
    float fall = std::max(-delta.y, 0.0f);
    float lift = 0;
    if (float up = rise + stepOffset; up > 0) {
        std::optional<Contact> hit;
        float climbed = straight(p, kUp, up, hit);
        if (hit && climbed < rise)
            flags |= CollidedAbove;
        // Only the step part of the climb is undone later: a rise of 0.1 with a step of 0.3 climbs
        // 0.4 and lifts 0.3, so landing keeps the 0.1 asked for.
        lift = std::max(0.0f, climbed - rise);
    }
    p = slide(p, {delta.x, 0.0f, delta.z}, flags);
    return land(p, fall + lift, flags);
}

glm::vec3 CharacterMover::move(glm::vec3 centre, glm::vec3 delta, std::uint8_t& flags) const {
    glm::vec3 start = recover(centre);
    if (settings_.stepOffset > 0 && glm::length(glm::vec2(delta.x, delta.z)) > kTiny) {
        // A step counts only when it lands on ground; against a tall edge or a steep slope it would
        // otherwise climb a little on every move.
        glm::vec3 stepped = attempt(start, delta, settings_.stepOffset, flags);
        if (flags & CollidedBelow)
            return stepped;
    }
    return attempt(start, delta, 0.0f, flags);
}

} // namespace engine
