#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstddef>

namespace waypoints {

// Walks its entity along a path object (a named object whose children, in order, are the waypoints) at a
// constant speed, carrying what is left of a frame's step over each corner, and faces the way it walks.
// Disabled it pauses where it is; enabled again it resumes. Without a path or waypoints it stays put (one
// error line when it is first enabled). Trace: "path <entity> waypoint <i>" on reaching waypoint i.
// [Units: speed m/s]
class splineMove : public engine::Component {
public:
    enum class LoopType { once, loop, pingPong };

    engine::Ref<engine::Entity> pathContainer;
    float speed = 1.0f; // [Limit: >= 0]
    LoopType loopType = LoopType::loop;
    bool orientToPath = true;

    // The waypoint it walks toward; the path's child count once a `once` walk has ended.
    std::size_t nextWaypoint() const { return next_; }
    bool finished() const { return finished_; }

    // "splineMove": pathContainer, speed, loopType (once, loop, pingPong), orientToPath.
    static void registerType();

    splineMove() { wantHooks(engine::HookUpdate); }

protected:
    void onEnable() override;
    void onUpdate() override;

private:
    void advance();

    std::size_t next_ = 0;
    int direction_ = 1;
    bool finished_ = false;
    bool reported_ = false;
};

} // namespace waypoints
