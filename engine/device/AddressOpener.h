#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Opens a web address in the system browser. Only http and https addresses are opened, and never through
// a shell: the address is handed over as one argument, whatever characters it holds. Every address
// opened is recorded in the trace as "device open <address>".
//
// By default (headless, tests) addresses are only recorded. useSystemBrowser() starts xdg-open for each
// one; setLauncher() puts any other opener in its place. Main thread only.
class AddressOpener {
public:
    // Starts the opener for `address` (one argument). Returns false with the reason in `error`.
    using Launcher = std::function<bool(const std::string& address, std::string& error)>;

    // true when the address was accepted and handed to the launcher. An address that is not http(s), or
    // holds control characters, opens nothing and writes one error line; so does a launcher that fails.
    static bool open(std::string_view address);

    static void useSystemBrowser();
    static void setLauncher(Launcher launcher); // an empty launcher only records
    // http:// or https:// (either case) followed by something, with no control characters.
    static bool isOpenable(std::string_view address);
};

} // namespace engine
