/*
 * Registers the light's content fields together with a check on their values.
 */
#include "engine/render/Light.h"

#include "engine/core/Registry.h"

namespace engine {

void Light::registerType() {
    Registry::add<Light>("Light")
        .field("intensity", &Light::intensity)
        .field("color", &Light::color)
        .field("range", &Light::range)
        .check([](const Light& light, std::vector<ContentCheck>& faults) {
            // The test is negated so that NaN, for which >= is false, is faulted along with
            // negatives.
            if (!(light.intensity >= 0))
                faults.push_back({"intensity", "a light's intensity is 0 or more"});
            if (!(light.range >= 0))
                faults.push_back({"range", "a light's range is 0 or more metres"});
        });
}

} // namespace engine
