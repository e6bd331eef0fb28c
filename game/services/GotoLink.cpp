/*
 * Opens a web address supplied by the caller once AddressOpener::isOpenable accepts it. A refused
 * address is logged with the object's path, passed through LogText::oneLine so that it stays on a
 * single, bounded log line.
 */
#include "game/services/GotoLink.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/device/AddressOpener.h"
#include "game/services/LogText.h"

#include <fmt/format.h>

void GotoLink::Open_Link(std::string link) {
    if (!engine::AddressOpener::isOpenable(link)) {
        engine::Log::error(fmt::format("GotoLink {}: link \"{}\" is not an http or https address",
                                       entity().path(), LogText::oneLine(link, 256)));
        return;
    }
    engine::AddressOpener::open(link);
}

void GotoLink::registerType() {
    engine::Registry::add<GotoLink>("GotoLink").operation("Open_Link", &GotoLink::Open_Link);
}
