#pragma once

#include <string_view>

namespace engine {

// Programmer invariants, never content or saved data (those are reported and recovered from).
using AssertHandler = void (*)(std::string_view expression, std::string_view message, const char* file,
                               int line);

// The default handler prints the failure and aborts; tests may install one that throws.
AssertHandler setAssertHandler(AssertHandler handler);
[[noreturn]] void assertFailed(std::string_view expression, std::string_view message, const char* file,
                               int line);

} // namespace engine

#define ENGINE_ASSERT(cond, msg)                                                                             \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            ::engine::assertFailed(#cond, (msg), __FILE__, __LINE__);                                        \
    } while (false)
