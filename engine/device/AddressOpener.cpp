/*
 * Checks an address, hands it to whichever launcher is set and then records it in the trace. The
 * launcher sits in one file-wide state that the setters replace and a Reset empties, so after a
 * reset addresses are recorded and nothing is started. A failure at either step writes its error
 * line and leaves no trace record.
 */
#include "engine/device/AddressOpener.h"

#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/device/AddressInternal.h"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace engine {

namespace {
struct AddressOpenerState {
    AddressOpener::Launcher launcher;
};
AddressOpenerState addressOpenerState;
const bool addressOpenerRegistered = (Reset::add([] { addressOpenerState = AddressOpenerState{}; }), true);

// posix_spawnp searches PATH and returns the error number itself instead of setting errno, so the
// reason is read from rc. Success means only that the program started: its exit status is not
// looked at.
bool launchXdgOpen(const std::string& address, std::string& error) {
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        error = fmt::format("xdg-open could not be started ({})", std::strerror(rc));
        return false;
    }
    // xdg-open hands over to the browser and exits; reap it so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
} // namespace

bool AddressOpener::isOpenable(std::string_view address) {
    return address::isWeb(address);
}

bool AddressOpener::open(std::string_view address) {
    (void)addressOpenerRegistered;
    if (!isOpenable(address)) {
        Log::error(fmt::format("Can't open address \"{}\": only http and https addresses are opened",
                               address::printable(address)));
        return false;
    }
    // A launcher needs an owned, null-terminated string, which a string_view does not promise.
    const std::string copy(address);
    if (addressOpenerState.launcher) {
        std::string error;
        if (!addressOpenerState.launcher(copy, error)) {
            Log::error(fmt::format("Can't open address \"{}\": {}", copy, error));
            return false;
        }
    }
    Trace::record("device", "open " + copy);
    return true;
}

void AddressOpener::useSystemBrowser() {
    (void)addressOpenerRegistered;
    addressOpenerState.launcher = launchXdgOpen;
}

void AddressOpener::setLauncher(Launcher launcher) {
    (void)addressOpenerRegistered;
    addressOpenerState.launcher = std::move(launcher);
}

} // namespace engine
