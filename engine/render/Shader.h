#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The global shader values every material reads: keywords (on or off) and named floats, vectors and
// colours. Shaders are content; the names are the contract with them. Setting a value to what it already
// holds is free and not traced, so a component may write them every frame.
// Trace: "render keyword <name> on|off", "render global <name> <value>" (vectors and colours as
// "(x, y, z, w)"), on change only. Reset to nothing set. Main thread only.
class Shader {
public:
    Shader() = delete;

    static void EnableKeyword(std::string_view name);
    static void DisableKeyword(std::string_view name);
    static bool IsKeywordEnabled(std::string_view name);

    static void SetGlobalFloat(std::string_view name, float value);
    static void SetGlobalVector(std::string_view name, glm::vec4 value);
    static void SetGlobalColor(std::string_view name, glm::vec4 value);
    // A float global, or nothing when unset (or set as a vector).
    static std::optional<float> GetGlobalFloat(std::string_view name);
    // A vector or colour global, or nothing when unset.
    static std::optional<glm::vec4> GetGlobalVector(std::string_view name);
};

} // namespace engine
