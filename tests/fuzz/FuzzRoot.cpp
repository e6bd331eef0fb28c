#include "tests/fuzz/FuzzRoot.h"

#include "app/Setup.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace fuzz {

namespace fs = std::filesystem;

namespace {
fs::path& root() {
    static fs::path path;
    return path;
}

void setUp() {
    // Each input is a file: in memory when the machine has a memory file system.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    root() = base / ("stealth-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(root());
    fs::copy(STEALTH_FUZZ_CONTENT, root(), fs::copy_options::recursive);
    for (const char* folder : {"Levels", "Scenarios", "Ads"})
        fs::create_directories(root() / folder);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(root(), ec);
    });
    app::registerEverything();
    engine::Reset::all();
}
} // namespace

fs::path freshRun(std::string_view relative, const std::uint8_t* data, std::size_t size) {
    // Readers keep nothing but the log, the trace and the template cache; a full reset reopens the stores,
    // which would cost more than the read.
    engine::Log::clear();
    engine::Trace::clear();
    engine::Content::setRoot(root());
    fs::path file = root() / relative;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return file;
}

void require(bool ok, std::string_view what) {
    if (ok)
        return;
    std::fprintf(stderr, "fuzz: %.*s\n", int(what.size()), what.data());
    std::abort();
}

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    return 0;
}
