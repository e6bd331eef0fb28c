/*
 * Walks an entity in straight lines between the children of `pathContainer`. onUpdate turns speed
 * and frame time into a length to spend, and at each waypoint reached advance() picks the next
 * index by loop type or ends the walk. Waypoints are read live, so the path may move or change
 * size during the walk. onEnable reports a missing or empty path, and stays silent about it on
 * later enables.
 */
#include "platform/waypoints/splineMove.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"

#include <fmt/format.h>
#include <glm/glm.hpp>

namespace waypoints {

void splineMove::onEnable() {
    engine::Entity* path = pathContainer.get();
    if ((!path || path->transform().childCount() == 0) && !reported_) {
        reported_ = true;
        engine::Log::error(fmt::format("splineMove {}: pathContainer: {}; it stays put", entity().path(),
                                       path ? "the path has no waypoints" : "no path"));
    }
}

// Call only with a path that has at least one child: the container is dereferenced unchecked and
// the loop case takes a remainder by `count`.
void splineMove::advance() {
    const std::size_t count = pathContainer->transform().childCount();
    switch (loopType) {
    case LoopType::once:
        // On the last waypoint the index stays put and only the flag changes, which stops both the
        // current frame's loop and later updates.
        if (next_ + 1 >= count)
            finished_ = true;
        else
            ++next_;
        break;
    case LoopType::loop:
        next_ = (next_ + 1) % count;
        break;
    case LoopType::pingPong:
        // With one waypoint there is nowhere to turn: flipping the direction at index 0 would step
        // to -1.
        if (count == 1)
            break;
        // The direction flips before the step, so an end is not visited twice in a row: with three
        // waypoints, 2 is followed by 1, and 0 by 1.
        if ((direction_ > 0 && next_ + 1 >= count) || (direction_ < 0 && next_ == 0))
            direction_ = -direction_;
        next_ = std::size_t(int(next_) + direction_);
        break;
    }
}

void splineMove::onUpdate() {
    engine::Entity* path = pathContainer.get();
    if (!path || finished_)
        return;
    const engine::Transform& points = path->transform();
    const std::size_t count = points.childCount();
    if (count == 0)
        return;
    // Children may have been removed since the last update; an index past the end starts again at
    // the first waypoint.
    if (next_ >= count)
        next_ = 0;
    float step = speed * engine::Time::deltaTime();
    // Waypoints on top of one another give no length; a lap of them ends the frame.
    std::size_t idle = 0;
    // One frame can pass several waypoints. With a step of 5 and the next waypoint 2 away, the
    // entity lands on it and spends the other 3 towards the one after.
    while (step > 0 && !finished_ && idle <= count) {
        const glm::vec3 at = transform().position();
        const glm::vec3 target = points.child(next_).position();
        const float distance = glm::length(target - at);
        // An exact hit counts as an arrival. As `step` is above 0 here, `distance` is too, so the
        // division below has a nonzero divisor.
        if (distance > step) {
            const glm::vec3 heading = (target - at) / distance;
            transform().setPosition(at + heading * step);
            if (orientToPath)
                transform().lookAt(target);
            break;
        }
        // Set to the exact target, so rounding errors do not build up from one leg to the next.
        transform().setPosition(target);
        step -= distance;
        idle = distance > 0 ? 0 : idle + 1;
        // Traced before advance() changes `next_`, so the line names the waypoint just reached.
        engine::Trace::record("path", fmt::format("{} waypoint {}", entity().path(), next_));
        advance();
    }
}

void splineMove::registerType() {
    engine::Registry::enumeration<LoopType>({"once", "loop", "pingPong"});
    engine::Registry::add<splineMove>("splineMove")
        .field("pathContainer", &splineMove::pathContainer)
        .field("speed", &splineMove::speed)
        .field("loopType", &splineMove::loopType)
        .field("orientToPath", &splineMove::orientToPath)
        .check([](const splineMove& move, std::vector<engine::ContentCheck>& faults) {
            // Written as a negated comparison so that NaN is reported as well as negative speeds.
            if (!(move.speed >= 0))
                faults.push_back({"speed", "a path follower walks at 0 or more m/s"});
        });
}

} // namespace waypoints
