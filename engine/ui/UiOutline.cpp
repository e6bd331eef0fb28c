/*
 * Registers the outline's color and distance as content fields, plus a SetEnabled operation that
 * switches the component on or off.
 */
#include "engine/ui/UiOutline.h"

#include "engine/core/Registry.h"

namespace engine {

void UiOutline::registerType() {
    Registry::add<UiOutline>("UiOutline")
        .field("color", &UiOutline::color_)
        .field("distance", &UiOutline::distance_)
        .operation("SetEnabled", ArgumentKind::Bool,
                   [](UiOutline& o, const Argument& a) { o.setEnabled(std::get<bool>(a)); });
}

} // namespace engine
