#pragma once

#include "platform/analytics/AnalyticsEvent.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace analytics {

// The SQLite table of analytics events: one row per event, keyed by its sequence number. Every append is
// one transaction, durable once it returns Ok (it survives a crash of the process and a power loss).
// Not thread-safe; one owner at a time.
class EventStore {
public:
    struct Outcome {
        enum class Kind {
            Ok,
            Corrupt, // the file is not a readable analytics store
            Failed   // any other fault: no access, disk full, locked by another program
        };
        Kind kind = Kind::Ok;
        std::string error;
        bool ok() const { return kind == Kind::Ok; }
    };

    EventStore();
    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    // An empty path opens a store in memory. Read-only opening never creates or changes the file.
    Outcome open(const std::filesystem::path& file, bool readOnly);
    void close();

    std::int64_t lastSequence() const; // 0 for an empty store
    Outcome append(const std::vector<AnalyticsEvent>& events);
    Outcome readAll(std::vector<AnalyticsEvent>& out) const; // in sequence order

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace analytics
