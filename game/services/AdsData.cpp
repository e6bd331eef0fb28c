/*
 * Parses and checks an ad configuration against a table of known keys, each row naming the member
 * it fills. read loads the JSON and hands it to fromDocument, which walks the members, sends
 * Simulation to readSimulation and the others through readKey. It then makes the checks that need
 * the whole document: missing keys, unit ids shared within a format, and simulated units that no
 * ad kind uses. Member faults are gathered through one callback instead of ending the walk, and a
 * result is given only if the call added none.
 */
#include "game/services/AdsData.h"

#include "engine/content/Content.h"
#include "platform/ads/AdFormat.h"

#include <array>
#include <fmt/format.h>
#include <functional>
#include <utility>

namespace {

using engine::Value;
using Report = std::function<void(const Value& at, std::string message)>;

// Picks the check that readKey makes and the member pointer it follows; UnitId keys also take part
// in the cross-checks of fromDocument.
enum class Kind { Text, UnitId, Position, Link };

// One row of the key table. readKey follows the pointer its kind calls for without a null test, so
// kind and pointer must agree; the helpers below build only matching pairs.
struct Key {
    std::string_view name;
    Kind kind;
    bool required;
    std::string AdsData::*text = nullptr;               // Text, UnitId, Link
    ads::AdViewPosition AdsData::*position = nullptr;   // Position
    ads::AdFormat format = ads::AdFormat::Interstitial; // UnitId: units of one format must differ
};

// Only this helper lets a key be optional; the others fix `required` to true.
Key text(std::string_view name, bool required, std::string AdsData::*member) {
    return {name, Kind::Text, required, member};
}
Key unit(std::string_view name, std::string AdsData::*member, ads::AdFormat format) {
    return {name, Kind::UnitId, true, member, nullptr, format};
}
Key position(std::string_view name, ads::AdViewPosition AdsData::*member) {
    return {name, Kind::Position, true, nullptr, member};
}
Key link(std::string_view name, std::string AdsData::*member) {
    return {name, Kind::Link, true, member};
}

using ads::AdFormat;
// Order shows in the faults: missing settings are reported in this order, and of two equal unit
// ids the later row gets the fault. The size must equal the number of rows, since a larger one
// would add default rows with an empty name and null member pointers.
const std::array<Key, 19> keys{
    text("Admob_Application_ID", false, &AdsData::Admob_Application_ID),
    text("Admob_ImageAd_ID", false, &AdsData::Admob_ImageAd_ID),
    position("BannerPosition", &AdsData::BannerPosition),
    unit("Banner_AdID", &AdsData::Banner_AdID, AdFormat::Banner),
    position("BigBannerPosition", &AdsData::BigBannerPosition),
    unit("BigBanner_AdID", &AdsData::BigBanner_AdID, AdFormat::MediumRectangle),
    position("BigImageBannerPosition", &AdsData::BigImageBannerPosition),
    unit("BigImageBanner_AdID", &AdsData::BigImageBanner_AdID, AdFormat::MediumRectangle),
    unit("Interstitial_Video_AdID", &AdsData::Interstitial_Video_AdID, AdFormat::Interstitial),
    unit("Interstitial_Image_AdID", &AdsData::Interstitial_Image_AdID, AdFormat::Interstitial),
    unit("Rewarded_AdID", &AdsData::Rewarded_AdID, AdFormat::Rewarded),
    unit("AppOpen_AdID", &AdsData::AppOpen_AdID, AdFormat::AppOpen),
    position("CPBannerPosition", &AdsData::CPBannerPosition),
    unit("CrossPromotionInterstitalID", &AdsData::CrossPromotionInterstitalID, AdFormat::Interstitial),
    unit("CrossPromotionBannerID", &AdsData::CrossPromotionBannerID, AdFormat::MediumRectangle),
    link("RateUs", &AdsData::RateUs),
    link("MoreGames", &AdsData::MoreGames),
    link("PrivacyPolicy", &AdsData::PrivacyPolicy),
    text("MediationNetwork", true, &AdsData::MediationNetwork),
};
// Kept out of the table because its value is an object, while readKey accepts only strings.
constexpr std::string_view simulationKey = "Simulation";

// Lists the accepted names for a fault message. It needs the enumerators to run without gaps from
// 0 to BottomRight; a position added after that one would not be listed.
std::string positionList() {
    std::string list;
    for (int i = 0; i <= int(ads::AdViewPosition::BottomRight); ++i)
        list += fmt::format("{}{}", i ? ", " : "", ads::positionName(ads::AdViewPosition(i)));
    return list;
}

// Checks one value and stores it. A faulty text, id or address is stored all the same, but the
// fault makes fromDocument discard the data. A position that cannot be parsed leaves the default
// in place.
void readKey(const Key& key, const Value& value, AdsData& data, const Report& bad) {
    if (!value.isString()) {
        bad(value, fmt::format("expected a string, found {}", value.typeName()));
        return;
    }
    const std::string& s = value.asString();
    switch (key.kind) {
    case Kind::Text:
        if (key.required && s.empty())
            bad(value, "must not be empty");
        data.*key.text = s;
        break;
    case Kind::UnitId:
        if (s.empty())
            bad(value, "empty unit id: every ad kind needs the unit id of its ad network");
        data.*key.text = s;
        break;
    case Kind::Link:
        // The prefixes have 8 and 7 characters, so the size tests ask for at least one more: a
        // bare prefix fails. The comparison is case-sensitive, and the rest of the address is not
        // examined.
        if (!(s.starts_with("https://") && s.size() > 8) && !(s.starts_with("http://") && s.size() > 7))
            bad(value, fmt::format("\"{}\" is not an http or https address", s));
        data.*key.text = s;
        break;
    case Kind::Position:
        if (auto p = ads::parsePosition(s))
            data.*key.position = *p;
        else
            bad(value, fmt::format("unknown position \"{}\"; one of {}", s, positionList()));
        break;
    }
}

// One unit setting by name. The pointer that is set also decides the JSON type expected;
// readSettings takes a row with none of the first three as an integer.
struct SettingField {
    std::string_view name;
    double ads::AdUnitSettings::*number = nullptr;
    bool ads::AdUnitSettings::*flag = nullptr;
    std::string ads::AdUnitSettings::*text = nullptr;
    int ads::AdUnitSettings::*integer = nullptr;
};

using S = ads::AdUnitSettings;
// Pointers stand in the order number, flag, text, integer, and nullptr fills the slots before the
// one used: rewardAmount needs three.
const std::array<SettingField, 12> settingFields{{
    {"fillRate", &S::fillRate},
    {"loadLatency", &S::loadLatency},
    {"displayFailureRate", &S::displayFailureRate},
    {"displayDuration", &S::displayDuration},
    {"watchToEnd", nullptr, &S::watchToEnd},
    {"revenue", &S::revenue},
    {"networkName", nullptr, nullptr, &S::networkName},
    {"networkPlacement", nullptr, nullptr, &S::networkPlacement},
    {"placement", nullptr, nullptr, &S::placement},
    {"dspName", nullptr, nullptr, &S::dspName},
    {"rewardLabel", nullptr, nullptr, &S::rewardLabel},
    {"rewardAmount", nullptr, nullptr, nullptr, &S::rewardAmount},
}};

// `out` holds the inherited values on entry; the members given replace them.
void readSettings(const Value& value, ads::AdUnitSettings& out, const Report& bad) {
    if (!value.isObject()) {
        bad(value, fmt::format("expected an object of unit settings, found {}", value.typeName()));
        return;
    }
    // A member with an unknown name or a wrong type is reported and changes nothing, so the
    // inherited value stays and the loop goes on to find further faults.
    for (const auto& [name, member] : value.asObject()) {
        const SettingField* field = nullptr;
        for (const auto& f : settingFields)
            if (f.name == name)
                field = &f;
        if (!field) {
            bad(member, fmt::format("unknown unit setting \"{}\"", name));
        } else if (field->number) {
            if (member.isNumber())
                out.*field->number = member.asNumber();
            else
                bad(member, fmt::format("expected a number, found {}", member.typeName()));
        } else if (field->flag) {
            if (member.isBool())
                out.*field->flag = member.asBool();
            else
                bad(member, fmt::format("expected a boolean, found {}", member.typeName()));
        } else if (field->text) {
            if (member.isString())
                out.*field->text = member.asString();
            else
                bad(member, fmt::format("expected a string, found {}", member.typeName()));
        } else if (member.isInt() && std::in_range<int>(member.asInt())) {
            // The range test comes before the cast, which would otherwise change a value int
            // cannot hold, such as 3000000000 with a 32-bit int.
            out.*field->integer = int(member.asInt());
        } else if (member.isInt()) {
            bad(member, fmt::format("{} is out of range for an integer", member.asInt()));
        } else {
            bad(member, fmt::format("expected an integer, found {}", member.typeName()));
        }
    }
    // Ranges are checked once, on the merged settings, so a call reports at most one range fault.
    std::string_view invalid = ads::firstInvalidField(out);
    if (invalid.empty())
        return;
    // The invalid value may be inherited and so absent from this object; the fault then points at
    // the object itself. An invalid fillRate in Defaults is thus reported there and can be
    // reported again at a unit that does not replace it.
    const Value* at = value.member(invalid);
    bad(at ? *at : value, fmt::format("\"{}\" is out of its range", invalid));
}

// Unit ids of the Units table, with where they stand, for the check against the kinds' ids.
using UnitRefs = std::vector<std::pair<std::string, const Value*>>;

// Fills `out` for the network and, beside it, `units` with the place of each id in the document,
// so that fromDocument can point at an id that no ad kind uses.
void readSimulation(const Value& value, AdsData::Simulation& out, UnitRefs& units, const Report& bad) {
    if (!value.isObject()) {
        bad(value, fmt::format("expected an object, found {}", value.typeName()));
        return;
    }
    // Defaults first, whatever the order of the file: every unit starts from them.
    if (const Value* defaults = value.member("Defaults"))
        readSettings(*defaults, out.Defaults, bad);
    for (const auto& [name, member] : value.asObject()) {
        if (name == "Defaults")
            continue;
        if (name == "InitializeLatency") {
            if (member.isNumber() && member.asNumber() >= 0)
                out.InitializeLatency = member.asNumber();
            else
                bad(member, "expected a number of seconds, 0 or more");
        } else if (name == "Units") {
            if (!member.isObject()) {
                bad(member, fmt::format("expected an object of units by id, found {}", member.typeName()));
                continue;
            }
            for (const auto& [id, settings] : member.asObject()) {
                // A fresh copy for each unit keeps one unit's settings out of the next. With
                // fillRate 0.5 in Defaults and 1 in the first unit, a second unit without fillRate
                // gets 0.5.
                ads::AdUnitSettings unitSettings = out.Defaults;
                readSettings(settings, unitSettings, bad);
                out.Units.emplace_back(id, unitSettings);
                // Points into the parsed document, so it may be used only while that document
                // lives.
                units.emplace_back(id, &settings);
            }
        } else {
            bad(member, fmt::format("unknown key \"{}\"", name));
        }
    }
}

} // namespace

std::optional<AdsData> AdsData::read(const std::filesystem::path& file, engine::ContentFaults& faults) {
    auto document = engine::Content::readJson(file, faults);
    if (!document)
        return std::nullopt;
    return fromDocument(file, *document, faults);
}

// Each pair of unit ids is compared once, because j stays below i. If both interstitials share an
// id, the fault stands at Interstitial_Image_AdID and names Interstitial_Video_AdID. Pairs with an
// absent or empty id are skipped, as those were reported before.
std::optional<AdsData> AdsData::fromDocument(const std::filesystem::path& file, const Value& document,
                                             engine::ContentFaults& faults) {
    // The list may arrive with faults already in it; only growth during this call counts against
    // this document.
    const std::size_t before = faults.size();
    Report bad = [&](const Value& at, std::string message) {
        engine::Content::fault(faults, file, at, std::move(message));
    };
    if (!document.isObject()) {
        bad(document, "an ad configuration is an object of settings");
        return std::nullopt;
    }
    AdsData data;
    // One slot per table row, at the same index. Null means the key is absent; otherwise the slot
    // keeps the place to attach a later fault to.
    std::array<const Value*, keys.size()> given{};
    UnitRefs units;
    for (const auto& [name, value] : document.asObject()) {
        if (name == simulationKey) {
            readSimulation(value, data.Network, units, bad);
            continue;
        }
        std::size_t i = 0;
        while (i < keys.size() && keys[i].name != name)
            ++i;
        if (i == keys.size()) {
            bad(value, fmt::format("unknown key \"{}\"", name));
            continue;
        }
        given[i] = &value;
        readKey(keys[i], value, data, bad);
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // A key given with a faulty value has its slot set, so it is not reported a second time as
        // missing.
        if (given[i] || !keys[i].required)
            continue;
        // Where the value belongs: the pointer the fix goes to.
        Value missing;
        missing.setPointer(fmt::format("/{}", keys[i].name));
        bad(missing, keys[i].kind == Kind::UnitId
                         ? "missing unit id: every ad kind needs the unit id of its ad network"
                         : "missing setting");
    }
    // The network reports by format and unit id: two kinds of one format on one unit would each take the
    // other's reports.
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (keys[i].kind == Kind::UnitId && keys[j].kind == Kind::UnitId &&
                keys[i].format == keys[j].format && given[i] && given[j] && !(data.*keys[i].text).empty() &&
                data.*keys[i].text == data.*keys[j].text)
                bad(*given[i], fmt::format("the unit of {} too: kinds of one format need units of their own",
                                           keys[j].name));
    // Settings for an id that no kind uses would reach no ad, so a misspelt id is a fault. Ids are
    // compared with the UnitId keys of every format.
    for (const auto& [id, at] : units) {
        bool used = false;
        for (const Key& key : keys)
            used = used || (key.kind == Kind::UnitId && data.*key.text == id);
        if (!used)
            bad(*at, fmt::format("no ad kind has the unit id \"{}\"", id));
    }
    if (faults.size() != before)
        return std::nullopt;
    return data;
}

bool AdsData::isAdsFile(const std::filesystem::path& relative) {
    // Compares the first path component with exact case: "Ads/main.json" matches,
    // "Data/Ads/main.json" does not. The empty test comes first because an empty path has no
    // component to dereference.
    return !relative.empty() && *relative.begin() == "Ads";
}
