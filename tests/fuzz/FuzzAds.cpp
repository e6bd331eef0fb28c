// The ad configuration asset.
#include "game/services/AdsData.h"
#include "tests/fuzz/FuzzRoot.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::freshRun("Ads/Fuzz.json", data, size);
    engine::ContentFaults faults;
    const auto ads = AdsData::read(file, faults);
    // Exactly one outcome is allowed: a configuration or at least one fault.
    fuzz::require(ads.has_value() == faults.empty(), "a configuration both read and faulty");
    if (!ads)
        return 0;
    fuzz::require(!ads->MediationNetwork.empty(), "a configuration without its network name");
    // The finite check is needed beside the comparison, because infinity would pass as >= 0.
    // Refused inputs have already returned above.
    fuzz::require(std::isfinite(ads->Network.InitializeLatency) && ads->Network.InitializeLatency >= 0,
                  "an initialisation latency out of range");
    return 0;
}
