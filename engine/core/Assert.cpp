/*
 * Reports a failed assertion through a replaceable handler, then aborts even if the handler
 * returns.
 */
#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
void defaultHandler(std::string_view expression, std::string_view message, const char* file, int line) {
    // Views need not end in a null character, so their lengths are passed as precisions.
    std::fprintf(stderr, "%s:%d: assertion failed: %.*s: %.*s\n", file, line, int(expression.size()),
                 expression.data(), int(message.size()), message.data());
}
AssertHandler handler = defaultHandler;
} // namespace

AssertHandler setAssertHandler(AssertHandler h) {
    AssertHandler old = handler;
    // Null brings back the default, so the handler can always be called.
    handler = h ? h : defaultHandler;
    return old;
}

void assertFailed(std::string_view expression, std::string_view message, const char* file, int line) {
    handler(expression, message, file, line);
    std::abort();
}

} // namespace engine
