// Saved JSON records: every codec a record field can have. What reads as a record must write as text that
// reads back as the same record.
#include "engine/content/JsonRecord.h"
#include "engine/core/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The enumerators must stay in step with the names registered in LLVMFuzzerInitialize.
enum class Kind { None, Key, Food };

struct Item {
    std::string Name;
    int Count = 0;
    Kind Type = Kind::None;
    static void describe(engine::Fields<Item>& f) {
        f("Name", &Item::Name)("Count", &Item::Count)("Type", &Item::Type);
    }
};

// Mixes nested records, numbers of several widths, vectors and a resource path, so that one input
// can reach many codecs.
struct Save {
    std::vector<Item> Items;
    float Volume = 1;
    double Balance = 0;
    bool Music = true;
    std::int64_t Stamp = 0;
    std::vector<float> Weights;
    std::vector<bool> Flags;
    engine::ResourcePath Icon;
    static void describe(engine::Fields<Save>& f) {
        f("Items", &Save::Items)("Volume", &Save::Volume)("Balance", &Save::Balance)("Music", &Save::Music)(
            "Stamp", &Save::Stamp)("Weights", &Save::Weights)("Flags", &Save::Flags)("Icon", &Save::Icon);
    }
};

void require(bool ok, std::string_view what, std::string_view text) {
    if (ok)
        return;
    // Views carry no terminator, hence the explicit lengths. Output of the text still stops at a
    // zero byte in the input.
    std::fprintf(stderr, "fuzz: %.*s: %.*s\n", int(what.size()), what.data(), int(text.size()), text.data());
    std::abort();
}

template <engine::Record T>
void roundTrip(std::string_view text) {
    std::string why;
    auto record = engine::fromJson<T>(text, &why);
    // A refusal is a normal result for random bytes, but it must explain itself.
    require(record.has_value() || !why.empty(), "refused without a reason", text);
    if (!record)
        return;
    const std::string written = engine::toJson(*record);
    auto again = engine::fromJson<T>(written, &why);
    require(again.has_value(), "a written record does not read back", written);
    // Comparing the two written texts avoids needing equality on the records, and covers nested
    // fields as well.
    require(engine::toJson(*again) == written, "a record reads back different", written);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // libFuzzer calls this once before the first input, so the names are known before a Type field
    // is read.
    engine::Registry::enumeration<Kind>({"None", "Key", "Food"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A refusal returns from roundTrip, so the same bytes are still tried as an Item.
    roundTrip<Save>(text);
    roundTrip<Item>(text);
    return 0;
}
