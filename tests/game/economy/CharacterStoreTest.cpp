/*
 * Runs the same tests over CharacterStore and AnimStore, which both dress a preview character from
 * a list of entries in bodyObjects. Change takes a tab name and an item, and the entries for that
 * tab hide and show objects or retexture a shared material. The copy marked isPlayer also applies
 * the selection saved in Prefs whenever it is enabled. Results are read back from the objects'
 * active flags, the material's texture, the log and the trace, so tests clear the last two where
 * they compare exact rows.
 */
#include "game/economy/CharacterStore.h"

#include "engine/content/DataAsset.h"
#include "engine/content/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Texture.h"
#include "game/economy/AnimStore.h"
#include "game/economy/PurchasedItems.h"
#include "game/economy/RegisterEconomy.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Entity;
using engine::Log;
using engine::Trace;

// One white pixel is enough, since the tests compare textures by name or by pointer and never by
// content.
std::shared_ptr<engine::Texture> picture(const std::string& name) {
    return engine::Texture::create(name, 1, 1, {255, 255, 255, 255});
}

// The name also appears in the render trace rows, as in "render material Body". Without a texture
// argument the material starts with none, which mainTextureName reports as an empty string.
engine::DataAsset<engine::Material> material(const std::string& name,
                                             std::shared_ptr<engine::Texture> texture = nullptr) {
    auto m = std::make_shared<engine::Material>();
    m->name = name;
    m->mainTexture = std::move(texture);
    return engine::DataAsset<engine::Material>(m, "Materials/" + name);
}

// Other fields keep their defaults, as the looks are matched by ID alone in these tests.
ItemCost item(const std::string& id) {
    ItemCost c;
    c.ID = id;
    return c;
}

// The trace rows of `kind`, without their times.
std::vector<std::string> rowsOf(std::string_view kind) {
    // Cuts through the first space, so "0.000 look Preview/Hair off" becomes "look Preview/Hair
    // off".
    std::vector<std::string> rows;
    for (const std::string& row : Trace::find(kind))
        rows.push_back(row.substr(row.find(' ') + 1));
    return rows;
}

// A detail with an object but no material or texture switches that object and leaves the materials
// alone.
SceneObjectDetail shows(const std::string& id, Entity& object) {
    SceneObjectDetail d;
    d.ID = id;
    d.objectReferance = object;
    return d;
}

// A preview character: body parts for the tabs "Characters" (Male, Female), "Hats" (Cap, Beanie; a hat
// hides the hair and shows the hat slot; a second entry retextures the body red for the cap), "Outfits"
// (Camo copies the camo material's texture onto the body, Plain puts the blue texture on it) and "Bags"
// (Backpack, never applied here). Two renderers share the body material.
template <class Look>
class StoreLookTest : public testing::Test {
protected:
    // Declaration order matters here: inactive() needs world, part() needs preview, and renderer()
    // needs both preview and body. Moving a member above one it relies on would use a reference or
    // asset that is not yet initialised.
    engine::World& world = engine::World::get();
    Entity& preview = inactive("Preview");
    Entity& hair = part("Hair", true);
    Entity& hatSlot = part("HatSlot", false);
    Entity& cap = part("Cap", false);
    Entity& beanie = part("Beanie", false);
    Entity& male = part("Male", true);
    Entity& female = part("Female", false);
    Entity& backpack = part("Backpack", false);
    std::shared_ptr<engine::Texture> red = picture("Textures/Red");
    std::shared_ptr<engine::Texture> blue = picture("Textures/Blue");
    engine::DataAsset<engine::Material> body = material("Body");
    engine::DataAsset<engine::Material> camo = material("Camo", picture("Textures/Camo"));
    engine::MeshRenderer& torso = renderer("Torso");
    engine::MeshRenderer& legs = renderer("Legs");
    Look& look = preview.addComponent<Look>();

    StoreLookTest() {
        registerEconomy();
        // The braces hold, in order, the tab name, an object to show, the objects to hide, and the
        // details matched by item ID.
        CharacterChange characters{"Characters", {}, {}, {shows("Male", male), shows("Female", female)}};
        CharacterChange hats{"Hats", hatSlot, {hair}, {shows("Cap", cap), shows("Beanie", beanie)}};
        SceneObjectDetail redCap;
        redCap.ID = "Cap";
        redCap.ObjectTexture = red;
        redCap.MainMaterial = body;
        // A second entry for the same tab and ID as the cap above. Choosing the cap must therefore
        // apply both entries, one showing the object and one changing the texture.
        CharacterChange hatColours{"Hats", {}, {}, {redCap}};
        SceneObjectDetail camoOutfit;
        camoOutfit.ID = "Camo";
        camoOutfit.MainMaterial = body;
        camoOutfit.MaterialObject = camo;
        SceneObjectDetail plainOutfit;
        plainOutfit.ID = "Plain";
        plainOutfit.MainMaterial = body;
        plainOutfit.ObjectTexture = blue;
        CharacterChange outfits{"Outfits", {}, {}, {camoOutfit, plainOutfit}};
        CharacterChange bags{"Bags", {}, {male}, {shows("Backpack", backpack)}};
        // The positions matter to the error messages: these five take indices 0 to 4, so an entry
        // a test appends is bodyObjects[5].
        look.bodyObjects = {characters, hats, hatColours, outfits, bags};
        // Drops the rows left by building the scene, so that tests can compare the trace with
        // exact lists.
        Trace::clear();
    }

    Entity& inactive(const std::string& name) {
        Entity& e = world.createEntity(name);
        e.setActive(false);
        return e;
    }
    Entity& part(const std::string& name, bool shown) {
        Entity& e = world.createEntity(name, &preview);
        e.setActive(shown);
        return e;
    }
    engine::MeshRenderer& renderer(const std::string& name) {
        auto& r = world.createEntity(name, &preview).addComponent<engine::MeshRenderer>();
        r.setMaterial(body);
        return r;
    }

    // Names come out in this fixed order, not in the order they were shown. It reads each part's
    // own flag, so the answer is the same while the preview itself is inactive.
    std::string shown() const {
        std::string out;
        for (const Entity* e : {&hair, &hatSlot, &cap, &beanie, &male, &female, &backpack})
            if (e->activeSelf())
                out += (out.empty() ? "" : " ") + e->name();
        return out;
    }
    std::string type() const { return std::string(engine::Registry::nameOf(look)); }

    // Writes the record under the key the looks read when enabled. The order of the pairs is kept,
    // and an empty list still writes a key, which differs from having no selection at all.
    static void save(const std::vector<std::pair<std::string, std::string>>& selection) {
        PurchasedItems record;
        for (const auto& [tab, id] : selection)
            record.PurchasedSave.push_back({tab, item(id)});
        engine::Prefs::setString("PlayerSelection", engine::toJson(record));
    }
};

// Empties a store look's entries when its object is shown: a hook that changes the list mid-Change.
class ClearsLookEntries : public engine::Component {
public:
    // Stays null until a test sets it, and the hook then does nothing. Adding the component
    // therefore needs no particular state of the object.
    StoreLook* look = nullptr;

protected:
    void onEnable() override {
        if (look)
            look->bodyObjects.clear();
    }
};

using Looks = testing::Types<CharacterStore, AnimStore>;
TYPED_TEST_SUITE(StoreLookTest, Looks);

TYPED_TEST(StoreLookTest, ChangeAppliesEveryMatchingEntryAndTracesWhatChanged) {
    struct Case {
        std::string tab, id;
        std::string shown; // the parts shown afterwards
        std::vector<std::string> looks;
        std::vector<std::string> lines;
    };
    // The cases run in sequence on one look, so each starts from what the previous one left.
    // Crown, for example, expects the cap to go off because the case before it put the cap on.
    const std::vector<Case> cases = {
        {"Hats",
         "Beanie",
         "HatSlot Beanie Male",
         {"look Preview/Hair off", "look Preview/HatSlot on", "look Preview/Beanie on"},
         {"Beanie is active"}},
        // Hidden and shown again in one call: no row for the hat slot.
        {"Hats", "Beanie", "HatSlot Beanie Male", {}, {"Beanie is active"}},
        {"Hats",
         "Cap",
         "HatSlot Cap Male",
         {"look Preview/Cap on", "look Preview/Beanie off"},
         {"Cap is active", "Change Texture with seletect tab is Hats : seleted id : Cap"}},
        // An ID no detail has hides every item of the tab and shows none.
        {"Hats", "Crown", "HatSlot Male", {"look Preview/Cap off"}, {}},
        // Exact, case-sensitive tab names; a tab no entry serves changes nothing.
        {"hats", "Cap", "HatSlot Male", {}, {}},
        {"Shoes", "Cap", "HatSlot Male", {}, {}},
        // The bag's entry would hide Male and show the backpack: never applied here.
        {"Bags", "Backpack", "HatSlot Male", {}, {}},
        {"Characters",
         "Female",
         "HatSlot Female",
         {"look Preview/Male off", "look Preview/Female on"},
         {"Female is active"}},
    };
    for (const Case& c : cases) {
        // Clearing both records for each case leaves just the rows of this one Change to compare.
        Trace::clear();
        Log::clear();
        this->look.Change(c.tab, item(c.id));
        EXPECT_EQ(this->shown(), c.shown) << c.tab << " " << c.id;
        EXPECT_EQ(rowsOf("look"), c.looks) << c.tab << " " << c.id;
        std::vector<std::string> lines;
        for (const auto& line : Log::lines())
            lines.push_back(line.text);
        EXPECT_EQ(lines, c.lines) << c.tab << " " << c.id;
    }
    EXPECT_EQ(Log::errorCount(), 0u);
}

TYPED_TEST(StoreLookTest, RetexturesTheSharedMaterialForEveryRenderer) {
    // Both renderers were given the same material, so one write to it must be visible through each
    // of them.
    this->look.Change("Hats", item("Cap"));
    EXPECT_EQ(this->torso.mainTextureName(), "Textures/Red");
    EXPECT_EQ(this->legs.mainTextureName(), "Textures/Red") << "every holder of the material sees the change";
    EXPECT_TRUE(Log::contains("Change Texture with seletect tab is Hats : seleted id : Cap"));

    this->look.Change("Outfits", item("Camo"));
    // Compares the pointers: the body now shares the camo's texture, while the body material
    // itself stays in place.
    EXPECT_EQ(this->body->mainTexture, this->camo->mainTexture) << "MaterialObject's texture is copied";
    EXPECT_EQ(this->legs.mainTextureName(), "Textures/Camo");
    EXPECT_TRUE(Log::contains("seletect tab is Outfits : seleted id : Camo"));

    this->look.Change("Outfits", item("Plain"));
    EXPECT_EQ(this->torso.mainTextureName(), "Textures/Blue");
    EXPECT_TRUE(Log::contains("Change Texture with seletect tab is Outfits : seleted id : Plain"));

    // A MaterialObject without a texture takes the body's away.
    this->camo->mainTexture = nullptr;
    this->look.Change("Outfits", item("Camo"));
    EXPECT_EQ(this->torso.mainTextureName(), "");
    // One row per Change even though two renderers use the material. The times are all 0.000
    // because this test never steps the world, and the final row reads "none" for the texture
    // taken away.
    EXPECT_EQ(Trace::find("render"),
              (std::vector<std::string>{"0.000 render material Body texture Textures/Red",
                                        "0.000 render material Body texture Textures/Camo",
                                        "0.000 render material Body texture Textures/Blue",
                                        "0.000 render material Body texture none"}));
    EXPECT_EQ(Log::errorCount(), 0u);
}

TYPED_TEST(StoreLookTest, ARetextureWithoutItsMaterialOrTextureIsOneLineAndTheRestStillApplies) {
    SceneObjectDetail noMaterial;
    noMaterial.ID = "Odd";
    noMaterial.ObjectTexture = this->red;
    SceneObjectDetail noSource;
    noSource.ID = "Odd";
    noSource.MainMaterial = this->body;
    // Three details share one ID so that a single Change reaches them all. The first lacks a
    // material, the second lacks a texture source, and the third is a plain object that must still
    // be shown after the two failures.
    this->look.bodyObjects.push_back({"Odd", {}, {}, {noMaterial, noSource, shows("Odd", this->cap)}});

    this->look.Change("Odd", item("Odd"));
    EXPECT_EQ(Log::errorCount(), 2u);
    // The prefix carries the registered type name, so the same expectation fits both stores.
    const std::string who = this->type() + " Preview: ";
    EXPECT_TRUE(Log::contains(who +
                              "bodyObjects[5].gameObjectDetail[0] has an ObjectTexture but no MainMaterial; "
                              "not retextured"));
    EXPECT_TRUE(Log::contains(who + "bodyObjects[5].gameObjectDetail[1] has no ObjectTexture and no "
                                    "MaterialObject; not retextured"));
    EXPECT_EQ(this->torso.mainTextureName(), "") << "nothing retextured";
    EXPECT_TRUE(this->cap.activeSelf()) << "the later detail still applies";

    // The same faults keep such content from loading.
    std::vector<engine::ContentCheck> faults;
    // The check examines the entries without applying them. Two faults in all means that the five
    // entries from the fixture pass it.
    engine::Registry::of(this->look)->check(this->look, faults);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].field, "bodyObjects");
    EXPECT_EQ(faults[0].message,
              "bodyObjects[5].gameObjectDetail[0]: an ObjectTexture needs a MainMaterial to retexture");
    EXPECT_EQ(faults[1].message, "bodyObjects[5].gameObjectDetail[1]: a MainMaterial needs an ObjectTexture "
                                 "or a MaterialObject to copy from");
}

TYPED_TEST(StoreLookTest, ThePlayerCopyAppliesTheSavedSelectionEachTimeItIsEnabled) {
    // Main-store tabs share the record: a tab no entry serves changes nothing.
    this->save({{"Characters", "Female"},
                {"Hats", "Beanie"},
                {"Tools", "Lockpick"},
                {"Outfits", "Plain"},
                {"Bags", "Backpack"}});
    // Set before activation, because the saved selection is read at the moment of enabling.
    this->look.isPlayer = true;
    this->preview.setActive(true);
    // Hair is gone because the Hats entry hides it. Backpack is missing although it was saved, so
    // the bag is skipped on this path just as it is in a direct Change.
    EXPECT_EQ(this->shown(), "HatSlot Beanie Female");
    EXPECT_EQ(this->torso.mainTextureName(), "Textures/Blue");
    // The whole record is kept in its saved order, including Tools and Bags, which changed nothing
    // on the character.
    ASSERT_EQ(this->look.SelectedItems.size(), 5u);
    EXPECT_EQ(this->look.SelectedItems[2].tabName, "Tools");

    // The look lives in the objects only: it is rebuilt at the next enabling.
    this->look.Change("Characters", item("Male"));
    this->preview.setActive(false);
    this->preview.setActive(true);
    // Female is back although Male was chosen in between: Change does not write to the saved
    // selection, and enabling applies that selection again.
    EXPECT_EQ(this->shown(), "HatSlot Beanie Female");
    EXPECT_EQ(Log::errorCount(), 0u);
}

TYPED_TEST(StoreLookTest, EnablingChangesNothingWithoutAKeyOrOnACopyThatDressesNoPlayer) {
    this->look.isPlayer = true;
    this->preview.setActive(true);
    EXPECT_EQ(this->shown(), "Hair Male") << "no saved selection";
    EXPECT_TRUE(Trace::find("look").empty());

    this->preview.setActive(false);
    // Saved while the preview is off, so the coming activation is the first that could read it.
    this->save({{"Characters", "Female"}});
    this->look.isPlayer = false;
    this->preview.setActive(true);
    EXPECT_EQ(this->shown(), "Hair Male") << "only the player copy reads the selection";
    EXPECT_TRUE(this->look.SelectedItems.empty());

    this->preview.setActive(false);
    // Here the key exists but its list is empty, which must leave the starting look alone just as
    // a missing key does.
    this->save({});
    this->look.isPlayer = true;
    this->preview.setActive(true);
    EXPECT_EQ(this->shown(), "Hair Male") << "an empty saved list";
    EXPECT_TRUE(Trace::find("look").empty());
}

TYPED_TEST(StoreLookTest, ASavedSelectionThatDoesNotParseIsOneLineAndIsKept) {
    // Three ways to fail: broken JSON, a number where tabName needs a string, and an array where
    // the record needs an object.
    for (const std::string text : {"{oops", R"({"PurchasedSave":[{"tabName":3}]})", "[]"}) {
        engine::Prefs::setString("PlayerSelection", text);
        Log::clear();
        // Comes after setString, so the saving above leaves no "pref" row and any row found later
        // was written during enabling.
        Trace::clear();
        this->look.isPlayer = true;
        this->preview.setActive(true);
        EXPECT_EQ(Log::errorCount(), 1u) << text;
        // rfind with position 0 can match at the very start alone, which makes this a prefix test.
        // The parser's own message after the bracket is left open.
        EXPECT_EQ(Log::lines().back().text.rfind(
                      this->type() + " Preview: \"PlayerSelection\" does not parse (", 0),
                  0u)
            << Log::lines().back().text;
        EXPECT_EQ(this->shown(), "Hair Male") << text;
        EXPECT_TRUE(Trace::find("pref").empty()) << "nothing written over the saved text";
        EXPECT_EQ(engine::Prefs::getString("PlayerSelection"), text);
        // Switching off lets the next pass enable the look again, which is when it reads the new
        // text.
        this->preview.setActive(false);
    }
}

TYPED_TEST(StoreLookTest, AShownObjectMayChangeTheEntriesMidChange) {
    this->female.template addComponent<ClearsLookEntries>().look = &this->look;
    // A second entry for the tab, placed after the one whose item empties the list. If it were
    // still applied, HatSlot would be shown.
    this->look.bodyObjects.push_back({"Characters", this->hatSlot, {}, {}});
    this->preview.setActive(true); // so that showing Female runs its hooks
    // Showing Female runs the hook while Change is still at work on the first entry. Change must
    // not hold on to references into bodyObjects at that point, since the list and its elements
    // are gone.
    this->look.Change("Characters", item("Female"));
    EXPECT_EQ(this->shown(), "Hair Female")
        << "the entry being applied finishes; the removed one is not applied";
    EXPECT_TRUE(this->look.bodyObjects.empty());
    EXPECT_EQ(rowsOf("look"), (std::vector<std::string>{"look Preview/Male off", "look Preview/Female on"}));
}

TEST(StoreLookRegistration, BothStoresTakeTheSameContentFields) {
    registerEconomy();
    for (const char* name : {"CharacterStore", "AnimStore"}) {
        const engine::ComponentInfo* info = engine::Registry::find(name);
        ASSERT_NE(info, nullptr) << name;
        std::vector<std::string> fields;
        for (const auto& f : info->fields)
            fields.push_back(f.name);
        // Order counts as well as names. SelectedItems is absent because it is filled from the
        // saved record, not from content.
        EXPECT_EQ(fields, (std::vector<std::string>{"Items", "bodyObjects", "isPlayer"})) << name;
    }
}

} // namespace
