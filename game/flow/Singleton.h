#pragma once

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Reset.h"
#include "engine/core/World.h"

#include <concepts>

// The ways a manager registers itself in its static `instance` field. Each manager calls one of these
// from its onCreate hook, in one line:
//
//   void GameManager::onCreate() { if (!Singleton::persistent(instance, *this)) return; ... }
//
// A registered manager that has been destroyed, or whose destruction is pending, never counts as present:
// the field is an engine::Ref, read with isAlive(). Each field also needs clearOnReset() once, at static
// initialisation, so each test starts with no manager. Safe from inside any hook; main thread only.
class Singleton {
public:
    Singleton() = delete;

    // Survives scene loads; the first one created wins. With a live instance present, this copy destroys
    // its own entity (at the end of the frame); otherwise it becomes the instance. Either way its entity
    // is marked to survive loads. Returns whether `self` is the instance.
    template <class T>
    requires std::derived_from<T, engine::Component>
    static bool persistent(engine::Ref<T>& instance, T& self) {
        const bool first = claim(instance, self);
        self.entity().keepAcrossLoads();
        return first;
    }

    // Lives and dies with its scene. With a live instance present, this copy destroys its own entity and
    // returns false (the caller stops there); otherwise it becomes the instance.
    template <class T>
    requires std::derived_from<T, engine::Component>
    static bool sceneOnly(engine::Ref<T>& instance, T& self) { return claim(instance, self); }

    // Only needs to be found: the last one created is the instance.
    template <class T>
    requires std::derived_from<T, engine::Component>
    static void findOnly(engine::Ref<T>& instance, T& self) { instance = engine::Ref<T>(self); }

    // Registers the reset that empties `instance` (a static) between runs and tests. Returns true, for
    // use as `const bool registered = Singleton::clearOnReset(GameManager::instance);`.
    template <class T>
    static bool clearOnReset(engine::Ref<T>& instance) {
        engine::Reset::add([&instance] { instance.reset(); });
        return true;
    }

private:
    template <class T>
    static bool claim(engine::Ref<T>& instance, T& self) {
        if (instance.isAlive() && instance.get() != &self) {
            engine::World::get().destroy(self.entity());
            return false;
        }
        instance = engine::Ref<T>(self);
        return true;
    }
};
