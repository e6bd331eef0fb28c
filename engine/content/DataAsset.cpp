/*
 * Backs the typed templates of DataAssets with a shared cache and a Reader that turns read errors
 * into content faults. File lookup, JSON reading and fault reporting are handed on to Content, and
 * the cache is emptied through a callback registered with Reset.
 */
#include "engine/content/DataAsset.h"

#include "engine/content/Content.h"
#include "engine/core/Reset.h"

namespace engine {

namespace {
// The comma expression registers the callback during static initialization and yields true, so the
// constant exists just to run it.
const bool dataAssetRegistered = (Reset::add([] { DataAssets::clear(); }), true);
} // namespace

// The records are stored untyped; the type in the key is what makes the static cast in load()
// valid, and lets one path be held as two types.
std::map<DataAssets::Key, std::shared_ptr<void>>& DataAssets::cache() {
    (void)dataAssetRegistered;
    static std::map<Key, std::shared_ptr<void>> assets;
    return assets;
}

// Drops only the cache's own references: a holder keeps its old record, while the next load()
// reads the file anew.
void DataAssets::clear() {
    cache().clear();
}

std::filesystem::path DataAssets::fileOf(const std::string& resourcePath) {
    return Content::resourceFile(resourcePath);
}

std::optional<Value> DataAssets::readDocument(const std::filesystem::path& file, ContentFaults& faults) {
    return Content::readJson(file, faults);
}

void DataAssets::fault(const std::filesystem::path& file, const std::string& pointer, std::string message,
                       ContentFaults& faults) {
    // Content::fault takes a Value for its position, so a null one carrying just the pointer
    // stands in.
    Value at;
    at.setPointer(pointer);
    Content::fault(faults, file, at, std::move(message));
}

void DataAssets::addChecker(
    std::function<bool(const std::filesystem::path&)> matches,
    std::function<void(const std::filesystem::path&, const Value&, ContentFaults&)> check) {
    Content::addChecker({std::move(matches), std::move(check)});
}

void DataAssets::Reader::error(const Value& at, std::string message) {
    Content::fault(faults_, file_, at, std::move(message));
}

// The callback is never run; the added fault is what makes fromDocument() return false.
void DataAssets::Reader::resolveEntity(const Value& at, std::string, std::function<void(Entity&)>) {
    error(at, "a data asset holds no references to scene objects");
}

void DataAssets::Reader::resolveComponent(const Value& at, std::string, std::string,
                                          std::function<bool(Component&)>) {
    error(at, "a data asset holds no references to scene objects");
}

void DataAssets::Reader::readEventList(const Value& at, EventList&) {
    error(at, "a data asset holds no event lists");
}

} // namespace engine
