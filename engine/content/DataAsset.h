#pragma once

#include "engine/content/ContentFault.h"
#include "engine/core/Fields.h"
#include "engine/core/Value.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

namespace engine {

// Reading data assets: typed records (plain structs with describe()) from JSON files of the content,
// by resource path ("Economy/Economy" -> <root>/Economy/Economy.json). Fields absent from the file keep
// their defaults; an unknown member, a value of the wrong type or a reference is a fault with the file
// and the JSON pointer. An asset is read once per run and shared by every holder: a run-time change to
// it (a carrier field the game overwrites) is seen by all of them. Emptied on reset. Main thread only.
class DataAssets {
public:
    DataAssets() = delete;

    // Checks beyond the shape: what the record's values must satisfy. `fault` reports at a JSON pointer
    // of the file ("/ModeUnlockLevels/3").
    template <Record T>
    using Check = std::function<void(
        const T& asset, const std::function<void(std::string pointer, std::string message)>& fault)>;

    // The asset at `resourcePath`, parsed on first use; nothing (with every fault in `faults`) when the
    // file is missing or malformed. A failed read is tried again on the next call.
    template <Record T>
    static std::shared_ptr<T> load(const std::string& resourcePath, ContentFaults& faults) {
        const Key key{std::type_index(typeid(T)), resourcePath};
        if (auto it = cache().find(key); it != cache().end())
            return std::static_pointer_cast<T>(it->second);
        auto asset = std::make_shared<T>();
        if (!read(fileOf(resourcePath), *asset, faults))
            return nullptr;
        cache().emplace(key, asset);
        return asset;
    }

    // Parses `document` (read from `file`) as a T; faults name the file and pointer.
    template <Record T>
    static bool fromDocument(const std::filesystem::path& file, const Value& document, T& out,
                             ContentFaults& faults) {
        Reader reader(file, faults);
        const std::size_t before = faults.size();
        Codec<T>::read(document, out, &reader);
        return faults.size() == before;
    }

    // Makes `stealth validate` check every content file that `matches` accepts (its path relative to the
    // root) as a T: its shape, then `check`. Program wiring; not reset.
    template <Record T>
    static void addKind(std::function<bool(const std::filesystem::path& relative)> matches, Check<T> check) {
        addChecker(std::move(matches),
                   [check = std::move(check)](const std::filesystem::path& file, const Value& document,
                                              ContentFaults& faults) {
                       T asset{};
                       if (!fromDocument(file, document, asset, faults) || !check)
                           return;
                       check(asset, [&](std::string pointer, std::string message) {
                           fault(file, pointer, std::move(message), faults);
                       });
                   });
    }

    // Forgets every asset read (reset).
    static void clear();

private:
    using Key = std::pair<std::type_index, std::string>;
    static std::map<Key, std::shared_ptr<void>>& cache();

    // Reports faults of a data file; data files hold no references to scene objects.
    class Reader final : public ReadContext {
    public:
        Reader(std::filesystem::path file, ContentFaults& faults) : file_(std::move(file)), faults_(faults) {}
        void error(const Value& at, std::string message) override;
        void resolveEntity(const Value& at, std::string, std::function<void(Entity&)>) override;
        void resolveComponent(const Value& at, std::string, std::string,
                              std::function<bool(Component&)>) override;
        void readEventList(const Value& at, EventList&) override;

    private:
        std::filesystem::path file_;
        ContentFaults& faults_;
    };

    static std::filesystem::path fileOf(const std::string& resourcePath);
    template <Record T>
    static bool read(const std::filesystem::path& file, T& out, ContentFaults& faults) {
        std::optional<Value> document = readDocument(file, faults);
        return document && fromDocument(file, *document, out, faults);
    }
    static std::optional<Value> readDocument(const std::filesystem::path& file, ContentFaults& faults);
    static void fault(const std::filesystem::path& file, const std::string& pointer, std::string message,
                      ContentFaults& faults);
    static void
    addChecker(std::function<bool(const std::filesystem::path&)> matches,
               std::function<void(const std::filesystem::path&, const Value&, ContentFaults&)> check);
};

// A component field naming a data asset by resource path (or null for none). The asset is read when the
// field is read; a faulty asset is a fault of the field, with the asset's first fault in the message.
template <Record T>
class DataAsset {
public:
    DataAsset() = default;
    explicit DataAsset(std::shared_ptr<T> asset, std::string path = {})
        : path_(std::move(path)), asset_(std::move(asset)) {}

    const std::string& path() const { return path_; }
    bool empty() const { return !asset_; }
    // The shared record; only valid when not empty.
    T& operator*() const { return *asset_; }
    T* operator->() const { return asset_.get(); }
    T* get() const { return asset_.get(); }

private:
    std::string path_;
    std::shared_ptr<T> asset_;
};

template <Record T>
struct Codec<DataAsset<T>> {
    static bool read(const Value& v, DataAsset<T>& out, ReadContext* ctx) {
        if (v.isNull()) {
            out = {};
            return true;
        }
        if (!detail::expect(v.isString(), ctx, v, "a data asset's resource path or null"))
            return false;
        ContentFaults faults;
        auto asset = DataAssets::load<T>(v.asString(), faults);
        if (!asset)
            return detail::fail(ctx, v,
                                fmt::format("data asset \"{}\" does not load: {}{}", v.asString(),
                                            faults.empty() ? std::string("no file") : faults.front().text(),
                                            faults.size() > 1
                                                ? fmt::format(" (and {} more)", faults.size() - 1)
                                                : std::string()));
        out = DataAsset<T>(std::move(asset), v.asString());
        return true;
    }
};

} // namespace engine
