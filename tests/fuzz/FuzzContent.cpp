// Scene and template files: parsing, checking and instantiating every object, then removing it again.
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "tests/fuzz/FuzzRoot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::freshRun("Levels/Fuzz.json", data, size);
    const engine::ContentFaults faults = engine::Content::validateAll("Levels/Fuzz.json");
    fuzz::require(!faults.empty() || size > 0, "an empty file checked as good");
    for (const auto& fault : faults)
        fuzz::require(!fault.text().empty() && !fault.message.empty(), "a fault without a message");
    fuzz::require(engine::World::get().entities().empty(), "checking a file left objects in the world");
    return 0;
}
