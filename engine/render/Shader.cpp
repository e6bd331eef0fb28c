/*
 * Keeps one process-wide set of enabled keywords and one map of named values, and writes a trace
 * row only when a call really changes them. The float, vector and colour setters all go through
 * setValue, so the three share one namespace and the last type written under a name is the one it
 * holds.
 */
#include "engine/render/Shader.h"

#include "engine/core/Reset.h"
#include "engine/core/Trace.h"

#include <fmt/format.h>
#include <map>
#include <set>
#include <variant>

namespace engine {

namespace {
struct Globals {
    std::set<std::string, std::less<>> keywords;
    std::map<std::string, std::variant<float, glm::vec4>, std::less<>> values;
};
Globals globals;
// Runs at static initialization: the comma expression registers the reset and then yields true for
// the constant.
const bool shaderRegistered = (Reset::add([] { globals = Globals{}; }), true);

void setValue(std::string_view name, std::variant<float, glm::vec4> value) {
    (void)shaderRegistered;
    // The comparison covers the type as well as the number: a float 1 set over a vector is a
    // change, while setting 1 twice writes one row.
    auto it = globals.values.find(name);
    if (it != globals.values.end() && it->second == value)
        return;
    if (it == globals.values.end())
        it = globals.values.emplace(std::string(name), value).first;
    else
        it->second = value;
    if (const float* f = std::get_if<float>(&value))
        Trace::record("render", fmt::format("global {} {}", name, *f));
    else {
        const glm::vec4 v = std::get<glm::vec4>(value);
        Trace::record("render", fmt::format("global {} ({}, {}, {}, {})", name, v.x, v.y, v.z, v.w));
    }
}
} // namespace

void Shader::EnableKeyword(std::string_view name) {
    // The second member of emplace's result is true only for a new entry, so enabling twice is
    // traced once.
    if (globals.keywords.emplace(name).second)
        Trace::record("render", fmt::format("keyword {} on", name));
}

void Shader::DisableKeyword(std::string_view name) {
    auto it = globals.keywords.find(name);
    if (it == globals.keywords.end())
        return;
    globals.keywords.erase(it);
    Trace::record("render", fmt::format("keyword {} off", name));
}

bool Shader::IsKeywordEnabled(std::string_view name) {
    return globals.keywords.find(name) != globals.keywords.end();
}

void Shader::SetGlobalFloat(std::string_view name, float value) {
    setValue(name, value);
}

void Shader::SetGlobalVector(std::string_view name, glm::vec4 value) {
    setValue(name, value);
}

void Shader::SetGlobalColor(std::string_view name, glm::vec4 value) {
    setValue(name, value);
}

std::optional<float> Shader::GetGlobalFloat(std::string_view name) {
    auto it = globals.values.find(name);
    // A name that holds a vector reads as unset here; nothing is converted.
    if (it == globals.values.end() || !std::holds_alternative<float>(it->second))
        return std::nullopt;
    return std::get<float>(it->second);
}

std::optional<glm::vec4> Shader::GetGlobalVector(std::string_view name) {
    auto it = globals.values.find(name);
    if (it == globals.values.end() || !std::holds_alternative<glm::vec4>(it->second))
        return std::nullopt;
    return std::get<glm::vec4>(it->second);
}

} // namespace engine
