#include "platform/analytics/EventStore.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sqlite3.h>
#include <unistd.h>

namespace analytics {

namespace {
using Kind = EventStore::Outcome::Kind;

Kind kindOf(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? Kind::Corrupt : Kind::Failed;
}

EventStore::Outcome failure(sqlite3* db, int code) {
    return {kindOf(code), db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
}

// A file that does not start as an SQLite database is refused before SQLite sees it: SQLite would
// otherwise treat a journal beside it as its own and truncate it, and nothing of a bad store is to be lost.
bool looksLikeDatabase(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    std::streamsize length = in.gcount();
    return length == 0 ||
           (length == sizeof header && std::memcmp(header, "SQLite format 3", sizeof header) == 0);
}

bool syncFolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}
} // namespace

struct EventStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    std::int64_t lastSequence = 0;
    bool hasTable = false;

    ~Impl() {
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }

    Outcome exec(const char* sql) {
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK ? Outcome{} : failure(db, rc);
    }

    // The table must be there with our columns; anything else is not our store.
    Outcome checkSchema() {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &statement, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(statement);
        bool empty = rc == SQLITE_ROW && sqlite3_column_int64(statement, 0) == 0;
        sqlite3_finalize(statement);
        if (rc != SQLITE_ROW)
            return failure(db, rc);
        if (empty)
            return {};

        rc = sqlite3_prepare_v2(db, "SELECT seq, time, type, fields FROM events ORDER BY seq DESC LIMIT 1",
                                -1, &statement, nullptr);
        if (rc != SQLITE_OK) {
            Outcome outcome = failure(db, rc);
            if ((rc & 0xff) == SQLITE_ERROR)
                outcome.kind = Kind::Corrupt;
            return outcome;
        }
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            lastSequence = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return failure(db, rc);
        hasTable = true;
        return {};
    }
};

EventStore::EventStore() = default;
EventStore::~EventStore() = default;

EventStore::Outcome EventStore::open(const std::filesystem::path& file, bool readOnly) {
    close();
    if (!file.empty() && !looksLikeDatabase(file))
        return {Kind::Corrupt, "not an SQLite database"};
    auto next = std::make_unique<Impl>();
    std::string name = file.empty() ? std::string(":memory:") : file.string();
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(name.c_str(), &next->db, flags, nullptr);
    if (rc != SQLITE_OK)
        return failure(next->db, rc);
    sqlite3_busy_timeout(next->db, 200);
    sqlite3_extended_result_codes(next->db, 1);

    // The schema is checked before anything is set: a file that is not ours is left exactly as it was.
    Outcome outcome = next->checkSchema();
    if (!outcome.ok())
        return outcome;
    if (!readOnly) {
        // A rollback journal keeps the file readable by a read-only reader while the game runs. A commit
        // in this mode is the journal's removal: EXTRA syncs the folder after it, so a committed batch
        // survives a power loss, not only a crash.
        outcome = next->exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=EXTRA;");
        if (!outcome.ok())
            return outcome;
    }
    if (!readOnly && !next->hasTable) {
        outcome = next->exec("CREATE TABLE events (seq INTEGER PRIMARY KEY, time REAL NOT NULL, "
                             "type TEXT NOT NULL, fields TEXT NOT NULL)");
        if (!outcome.ok())
            return outcome;
        next->hasTable = true;
        // A new file's own name lives in the folder, which SQLite does not sync for the database file.
        if (!file.empty() && !syncFolderOf(file))
            return {Kind::Failed, "cannot sync the folder of the new store"};
    }
    if (!readOnly) {
        rc = sqlite3_prepare_v2(next->db, "INSERT INTO events (seq, time, type, fields) VALUES (?, ?, ?, ?)",
                                -1, &next->insert, nullptr);
        if (rc != SQLITE_OK)
            return failure(next->db, rc);
    }
    impl = std::move(next);
    return {};
}

void EventStore::close() {
    impl.reset();
}
std::int64_t EventStore::lastSequence() const {
    return impl ? impl->lastSequence : 0;
}

EventStore::Outcome EventStore::append(const std::vector<AnalyticsEvent>& events) {
    if (!impl || !impl->insert)
        return {Kind::Failed, "the store is not open for writing"};
    Outcome outcome = impl->exec("BEGIN IMMEDIATE");
    if (!outcome.ok())
        return outcome;
    sqlite3_stmt* insert = impl->insert;
    for (const auto& event : events) {
        sqlite3_bind_int64(insert, 1, event.sequence);
        sqlite3_bind_double(insert, 2, event.time);
        sqlite3_bind_text(insert, 3, event.type.data(), int(event.type.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, event.fields.data(), int(event.fields.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (rc != SQLITE_DONE) {
            outcome = failure(impl->db, rc);
            impl->exec("ROLLBACK");
            return outcome;
        }
    }
    outcome = impl->exec("COMMIT");
    if (!outcome.ok()) {
        impl->exec("ROLLBACK");
        return outcome;
    }
    if (!events.empty())
        impl->lastSequence = std::max(impl->lastSequence, events.back().sequence);
    return {};
}

EventStore::Outcome EventStore::readAll(std::vector<AnalyticsEvent>& out) const {
    out.clear();
    if (!impl)
        return {Kind::Failed, "the store is not open"};
    if (!impl->hasTable)
        return {};
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(impl->db, "SELECT seq, time, type, fields FROM events ORDER BY seq", -1,
                                &statement, nullptr);
    if (rc != SQLITE_OK)
        return failure(impl->db, rc);
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        out.push_back({sqlite3_column_int64(statement, 0), sqlite3_column_double(statement, 1),
                       columnText(statement, 2), columnText(statement, 3)});
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        return failure(impl->db, rc);
    return {};
}

} // namespace analytics
