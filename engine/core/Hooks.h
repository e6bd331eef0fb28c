#pragma once

#include <cstdint>

namespace engine {

// Which per-frame hooks a component takes part in; set with wantHooks(), usually in its constructor.
enum Hook : std::uint32_t {
    HookUpdate = 1u << 0,      // onUpdate, every frame
    HookFixedUpdate = 1u << 1, // onFixedUpdate, every physics step
    HookLateUpdate = 1u << 2,  // onLateUpdate, after sequences
};

enum class TriggerPhase { Enter, Stay, Exit };

} // namespace engine
