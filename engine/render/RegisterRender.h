#pragma once

namespace engine {

// Registers the rendering component types (Camera, Light, MeshRenderer, SkinnedMeshRenderer) and the
// material data assets under "Materials/". Idempotent.
void registerRender();

} // namespace engine
