#pragma once

namespace engine {

// Registers the rendering component types: Camera. Idempotent.
void registerRender();

} // namespace engine
