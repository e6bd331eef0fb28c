/*
 * Drives data and text assets through a scene load, a direct load and a whole-folder validation,
 * using small record types defined here. A scene names an asset by its path, the component's field
 * becomes a handle on the loaded record, and the tests compare that record, or the faults, with
 * the text they wrote to a temporary content folder. Types must be registered before any content
 * is read, which the fixture does before each test. Loaded records are shared state: they live
 * until a reset, so a change made through one holder shows in the others.
 */
#include "engine/content/DataAsset.h"

#include "engine/content/AssetReference.h"
#include "engine/content/Content.h"
#include "engine/content/JsonRecord.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/World.h"
#include "tests/support/TempContent.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A record with each kind of member the tests need: text, a number, an asset reference and a
// nested colour. The order of the calls in describe is also the order in which toJson writes the
// members.
struct Price {
    std::string ID;
    int Coin = 0;
    AssetReference Icon;
    RecordColor Tint;
    static void describe(Fields<Price>& f) {
        f("ID", &Price::ID)("Coin", &Price::Coin)("Icon", &Price::Icon)("Tint", &Price::Tint);
    }
};

// Only members named in describe can appear in a file; a key such as "Cost" on an item is reported
// as an unknown field.
struct PriceList {
    int Version = 1;
    std::vector<Price> Items;
    static void describe(Fields<PriceList>& f) {
        f("Version", &PriceList::Version)("Items", &PriceList::Items);
    }
};

class Shopkeeper : public Component {
public:
    DataAsset<PriceList> Prices;
    TextAsset Notes;
};

void registerTypes() {
    // The function-local static runs the lambda on the first call only, so the types are
    // registered once although SetUp calls this before every test.
    static const bool done = [] {
        Registry::add<Shopkeeper>("Shopkeeper")
            .field("Prices", &Shopkeeper::Prices)
            .field("Notes", &Shopkeeper::Notes);
        // The first predicate picks this kind's files by the leading folder: for
        // "Prices/Main.json" the first path element is "Prices", so it matches, while
        // "Scenes/Shop.json" does not. The path must not be empty, as its first element is
        // dereferenced.
        DataAssets::addKind<PriceList>([](const fs::path& relative) { return *relative.begin() == "Prices"; },
                                       [](const PriceList& list, const auto& fault) {
                                           // Shape is checked elsewhere; this looks at values.
                                           // Each bad item gets its own fault with a pointer built
                                           // from its index, so a second item with Coin -1 is
                                           // reported at /Items/1/Coin. A Coin of 0 passes.
                                           for (std::size_t i = 0; i < list.Items.size(); ++i)
                                               if (list.Items[i].Coin < 0)
                                                   fault(fmt::format("/Items/{}/Coin", i),
                                                         "a price is 0 or more");
                                       });
        return true;
    }();
    (void)done;
}

class DataAssetTest : public testing::Test {
protected:
    void SetUp() override { registerTypes(); }
    void write(const std::string& name, const std::string& text) { content.write(name, text); }
    TempContent content;
    // Has to stay below content, because members are initialised in the order they are declared
    // and this one is taken from it.
    const fs::path& dir = content.dir();

    static constexpr const char* prices = R"({
  "Version": 3,
  "Items": [
    {"ID": "Key", "Coin": 5, "Icon": "ItemsImage/Key", "Tint": {"r": 1, "g": 0.5, "b": 0, "a": 1}},
    {"ID": "Map", "Icon": null}
  ]
})";
    // Both objects name the same price list, which lets a test check sharing. B leaves out Notes,
    // so its handle stays empty.
    static constexpr const char* shopScene = R"({"scene": "Shop", "objects": [
  {"name": "A", "components": [{"type": "Shopkeeper", "fields": {"Prices": "Prices/Main", "Notes": "Notes.txt"}}]},
  {"name": "B", "components": [{"type": "Shopkeeper", "fields": {"Prices": "Prices/Main"}}]}
]})";
};

TEST_F(DataAssetTest, AnAssetIsReadOnceByResourcePathAndSharedByItsHolders) {
    write("Prices/Main.json", prices);
    write("Notes.txt", "line one\nline two");
    write("Scenes/Shop.json", shopScene);
    Content::Result r = Content::loadScene("Scenes/Shop.json");
    ASSERT_TRUE(r.ok()) << r.faults.front().text();
    auto* a = World::get().find("A")->getComponent<Shopkeeper>();
    auto* b = World::get().find("B")->getComponent<Shopkeeper>();
    // An ASSERT rather than an EXPECT, since the lines below dereference the handle.
    ASSERT_FALSE(a->Prices.empty());
    EXPECT_EQ(a->Prices.path(), "Prices/Main");
    EXPECT_EQ(a->Prices->Version, 3);
    ASSERT_EQ(a->Prices->Items.size(), 2u);
    const Price& key = a->Prices->Items[0];
    EXPECT_EQ(key.Icon.path, "ItemsImage/Key");
    EXPECT_EQ(key.Tint, (RecordColor{1.0f, 0.5f, 0.0f, 1.0f}));
    // Members absent from the file keep their defaults.
    EXPECT_EQ(a->Prices->Items[1].Coin, 0);
    EXPECT_TRUE(a->Prices->Items[1].Icon.empty());
    EXPECT_EQ(a->Prices->Items[1].Tint, RecordColor{});
    EXPECT_EQ(a->Notes.text(), "line one\nline two");
    EXPECT_EQ(a->Notes.path(), "Notes.txt");
    EXPECT_TRUE(b->Notes.empty());

    // One record for every holder: a change made at run time is seen by all, until a reset.
    EXPECT_EQ(a->Prices.get(), b->Prices.get());
    // The handle gives a mutable record, so this writes to the one B also points at.
    a->Prices->Items[0].Coin = 99;
    EXPECT_EQ(b->Prices->Items[0].Coin, 99);
    ContentFaults faults;
    // The file still says 5; getting 99 shows that the load returns the record already held and
    // does not read again.
    EXPECT_EQ(DataAssets::load<PriceList>("Prices/Main", faults)->Items[0].Coin, 99);
    // The reset drops the held record, so the load after it takes 5 from the file again. The
    // content root is given anew before that load.
    Reset::all();
    Content::setRoot(dir);
    EXPECT_EQ(DataAssets::load<PriceList>("Prices/Main", faults)->Items[0].Coin, 5);
    EXPECT_TRUE(faults.empty());
}

TEST_F(DataAssetTest, RecordsAreWrittenFieldsInOrderWithNullForNoAsset) {
    Price p;
    p.ID = "Key";
    // Pins the defaults too: a fresh colour is 1.0 in all four channels, and an empty reference is
    // written as null, not as an empty string.
    EXPECT_EQ(toJson(p), R"({"ID":"Key","Coin":0,"Icon":null,"Tint":{"r":1.0,"g":1.0,"b":1.0,"a":1.0}})");
    p.Icon.path = "ItemsImage/Key";
    const std::string text = toJson(p);
    EXPECT_NE(text.find(R"("Icon":"ItemsImage/Key")"), std::string::npos);
    auto back = fromJson<Price>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Icon, p.Icon);
}

TEST_F(DataAssetTest, AFaultyAssetNamesItsFileAndPointerAndFailsTheFieldThatNamesIt) {
    // Two separate mistakes: a string where Version needs an integer, and a key that Price does
    // not describe. Both are reported from one load. Column 13 is the opening quote of "3".
    write("Prices/Main.json", R"({"Version": "3", "Items": [{"ID": "Key", "Cost": 5}]})");
    ContentFaults faults;
    EXPECT_EQ(DataAssets::load<PriceList>("Prices/Main", faults), nullptr);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].text(), "Prices/Main.json:1:13: /Version: expected an integer, found a string");
    EXPECT_EQ(faults[1].pointer, "/Items/0/Cost");
    EXPECT_EQ(faults[1].message, "unknown field \"Cost\"");

    write("Scenes/Shop.json", shopScene);
    write("Notes.txt", "");
    Content::Result r = Content::loadScene("Scenes/Shop.json");
    EXPECT_FALSE(r.ok());
    ASSERT_FALSE(r.faults.empty());
    EXPECT_EQ(r.faults[0].pointer, "/objects/0/components/0/fields/Prices");
    // The field's message quotes only the asset's first fault and counts the rest: two faults give
    // "(and 1 more)".
    EXPECT_EQ(r.faults[0].message,
              "data asset \"Prices/Main\" does not load: Prices/Main.json:1:13: /Version: "
              "expected an integer, found a string (and 1 more)");

    // Mended on disk, the next read finds it: a failed read is not kept.
    write("Prices/Main.json", prices);
    // The list still holds the two faults of the first load, so it is emptied before the check
    // that the next load adds none.
    faults.clear();
    EXPECT_NE(DataAssets::load<PriceList>("Prices/Main", faults), nullptr);
    EXPECT_TRUE(faults.empty());
}

TEST_F(DataAssetTest, MissingAndOversizedFilesAreFaultsOfTheirField) {
    write("Scenes/Shop.json", R"({"scene": "Shop", "objects": [
  {"name": "A", "components": [{"type": "Shopkeeper", "fields": {"Prices": "Prices/None", "Notes": "None.txt"}}]}]})");
    Content::Result r = Content::loadScene("Scenes/Shop.json");
    ASSERT_EQ(r.faults.size(), 2u);
    EXPECT_EQ(r.faults[0].message,
              "data asset \"Prices/None\" does not load: Prices/None.json: cannot be read");
    EXPECT_EQ(r.faults[1].message, "no text file \"None.txt\" under the content folder");

    // One byte over the limit is the smallest size that must be refused; the message gives both
    // the actual size and the limit.
    write("Big.txt", std::string(TextAsset::MaxBytes + 1, 'x'));
    std::string why;
    EXPECT_EQ(TextAsset::load("Big.txt", &why), nullptr);
    EXPECT_EQ(why, fmt::format("text file \"Big.txt\" is {} bytes, more than the {} a text asset may hold",
                               TextAsset::MaxBytes + 1, TextAsset::MaxBytes));
}

TEST_F(DataAssetTest, ValidateChecksEachKindsFilesForShapeAndValues) {
    // Version is left out on purpose, since a missing member is no fault. The negative Coin is
    // well formed, so only the value check can catch it, and its fault still carries the position
    // of the -1, column 60.
    write("Prices/Main.json", R"({"Items": [{"ID": "Key", "Coin": 5}, {"ID": "Map", "Coin": -1}]})");
    write("Prices/Broken.json", R"({"Items": 4})");
    ContentFaults faults = Content::validateAll();
    ASSERT_EQ(faults.size(), 2u);
    // Broken is expected ahead of Main although Main was written first, so the order of the faults
    // does not follow the order of writing.
    EXPECT_EQ(faults[0].text(), "Prices/Broken.json:1:11: /Items: expected an array, found an integer");
    EXPECT_EQ(faults[1].text(), "Prices/Main.json:1:60: /Items/1/Coin: a price is 0 or more");
}

} // namespace
} // namespace engine
