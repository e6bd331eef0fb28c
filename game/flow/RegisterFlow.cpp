/*
 * Hands the member names of the flow enumerations, and the AiEventSystem type, to the engine's
 * registry behind a once-only flag.
 */
#include "game/flow/RegisterFlow.h"

#include "engine/core/Registry.h"
#include "game/flow/AdsEventSystem.h"
#include "game/flow/AiEventSystem.h"
#include "game/flow/Menus.h"
#include "game/flow/MessageBoxType.h"
#include "game/flow/Modes.h"
#include "game/flow/Popups.h"

#include <string>
#include <vector>

namespace {
// Copies the views into owning strings, in array order. N is deduced, so each name table may have
// its own length.
template <class E, std::size_t N>
void enumeration(const std::array<std::string_view, N>& names) {
    engine::Registry::enumeration<E>(std::vector<std::string>(names.begin(), names.end()));
}
} // namespace

void registerFlow() {
    // Registrations survive resets, and a type name may be registered only once.
    static bool registered = false;
    if (registered)
        return;
    // Set before the calls below, so even a nested call returns early.
    registered = true;

    enumeration<Modes>(ModesNames);
    enumeration<Menus>(MenusNames);
    enumeration<Popups>(PopupsNames);
    enumeration<MessageBoxType>(MessageBoxTypeNames);
    enumeration<AdsEventSystem::AdsType>(AdsEventSystem::AdsTypeNames);

    engine::Registry::add<AiEventSystem>("AiEventSystem");
}
