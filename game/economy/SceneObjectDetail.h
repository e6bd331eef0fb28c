#pragma once

#include "engine/content/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/ui/Texture.h"
#include "engine/ui/TextureLibrary.h"

#include <memory>
#include <string>

// One item of a character store tab: what shows it on the character. Every part is optional; a
// MainMaterial needs a texture to take (ObjectTexture, or else MaterialObject's main texture).
struct SceneObjectDetail {
    std::string ID;                                     // the item's ItemCost ID
    engine::Ref<engine::Entity> objectReferance;        // the object that represents the item
    std::shared_ptr<engine::Texture> ObjectTexture;     // the texture that represents the item
    engine::DataAsset<engine::Material> MainMaterial;   // the material the item retextures
    engine::DataAsset<engine::Material> MaterialObject; // whose main texture is copied without ObjectTexture

    static void describe(engine::Fields<SceneObjectDetail>& f) {
        f("ID", &SceneObjectDetail::ID)("objectReferance", &SceneObjectDetail::objectReferance)(
            "ObjectTexture", &SceneObjectDetail::ObjectTexture)(
            "MainMaterial", &SceneObjectDetail::MainMaterial)("MaterialObject",
                                                              &SceneObjectDetail::MaterialObject);
    }
};
