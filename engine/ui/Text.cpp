/*
 * Registers the label with its alignment names, its content fields and a SetText operation that
 * goes through the public setter.
 */
#include "engine/ui/Text.h"

namespace engine {

void Text::registerType() {
    Registry::enumeration<TextAlignment>({"Left", "Centre", "Right"});
    auto type = Registry::add<Text>("Text");
    describeGraphic(type)
        .field("text", &Text::text_)
        .field("fontSize", &Text::fontSize_)
        .field("alignment", &Text::alignment_)
        .operation("SetText", ArgumentKind::String,
                   [](Text& t, const Argument& a) { t.setText(std::get<std::string>(a)); });
}

} // namespace engine
