#pragma once

#include <functional>

namespace engine {

// Program state that lives in statics registers here how to return to its first value, so that each
// test (and each headless run) starts from a fresh program. Resets run by ascending `order`, then in
// registration order. The world's objects are torn down first (order -100), so component hooks that run
// then may still reach other statics, which must tolerate being reset afterwards.
class Reset {
public:
    // Safe to call during static initialisation of another translation unit.
    static void add(std::function<void()> reset, int order = 0);
    static void all();
};

} // namespace engine
