#include "engine/ui/UiComponents.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiOutline.h"
#include "engine/ui/UiRect.h"

namespace engine {

void registerUiComponents() {
    // Registrations are program wiring: they survive resets, and a name may be registered only once.
    static const bool done = [] {
        Canvas::registerType();
        UiRect::registerType();
        Image::registerType();
        RawImage::registerType();
        Text::registerType();
        Button::registerType();
        UiOutline::registerType();
        LayoutGroup::registerType();
        return true;
    }();
    (void)done;
}

} // namespace engine
