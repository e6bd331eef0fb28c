#pragma once

#include <string>
#include <sys/types.h>

namespace testing_support {

// An X server of its own (Xvfb) on a display number the server picks free, with Mesa's software GL;
// DISPLAY points at it while this object lives, and the server is killed when it goes. For tests and
// benchmarks, which must draw where no desktop exists.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Empty when the server runs; otherwise why it does not.
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
    std::string previous_;
    bool hadPrevious_ = false;
};

} // namespace testing_support
