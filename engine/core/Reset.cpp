#include "engine/core/Reset.h"

#include <vector>

namespace engine {

namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

void Reset::add(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void Reset::all() {
    for (auto& reset : resets())
        reset();
}

} // namespace engine
