#include "engine/core/Reset.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
struct Entry {
    int order;
    std::function<void()> reset;
};
std::vector<Entry>& resets() {
    static std::vector<Entry> list;
    return list;
}
} // namespace

void Reset::add(std::function<void()> reset, int order) {
    auto& list = resets();
    auto at =
        std::upper_bound(list.begin(), list.end(), order, [](int o, const Entry& e) { return o < e.order; });
    list.insert(at, Entry{order, std::move(reset)});
}

void Reset::all() {
    // Index walk: a reset may register another (first use of a static).
    for (std::size_t i = 0; i < resets().size(); ++i)
        resets()[i].reset();
}

} // namespace engine
