#pragma once

namespace engine {

// Registers the UI components with the Registry under their content names: "Canvas", "UiRect", "Image",
// "RawImage", "Text", "Button", "UiOutline". Idempotent; called once by the app, and by tests.
void registerUiComponents();

} // namespace engine
