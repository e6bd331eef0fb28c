#pragma once

#include <functional>

namespace engine {

// Program state that lives in statics registers here how to return to its first value, so that each
// test (and each headless run) starts from a fresh program. Resets run in registration order.
class Reset {
public:
    // Safe to call during static initialisation of another translation unit.
    static void add(std::function<void()> reset);
    static void all();
};

} // namespace engine
