#include "engine/prefs/Prefs.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/core/Trace.h"

#include <climits>
#include <cstdlib>
#include <fmt/format.h>
#include <limits>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* fileName = "prefs.sqlite";
// Marks a SQLite file as ours ("STLP"): any other id is another program's database, not a store to use.
constexpr int applicationId = 0x53544c50;
constexpr int schemaVersion = 1;
// Another program holding the write lock (a second copy of the game) stalls a write at most this long.
constexpr int busyTimeoutMs = 100;
// SQLite's files beside a database: they belong to it and move with it.
constexpr const char* sideFiles[] = {"-wal", "-shm", "-journal"};

// Keys are blobs so that any bytes compare exactly; the value column has no type, so each value keeps the
// storage class it was bound with (a float NaN is bound as NULL, which SQLite makes of every NaN). The
// check is spelled with OR: an IN list would build a temporary table at every write, five times the cost.
std::string schema() {
    return fmt::format("BEGIN IMMEDIATE;"
                       "PRAGMA application_id = {};"
                       "PRAGMA user_version = {};"
                       "CREATE TABLE prefs (key BLOB PRIMARY KEY NOT NULL,"
                       " type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'),"
                       " value) WITHOUT ROWID;"
                       "COMMIT;",
                       applicationId, schemaVersion);
}

enum class Opened {
    Ok,
    NotAStore, // garbage, truncated, damaged, another program's database or another schema
    Failed     // no access, disk full, locked: the file may be fine, so it is left alone
};

struct Outcome {
    Opened kind = Opened::Ok;
    std::string reason;
};

Opened kindOf(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Opened::NotAStore : Opened::Failed;
}

int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty text must stay an empty text.
    return sqlite3_bind_text64(statement, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

int bindKey(sqlite3_stmt* statement, std::string_view key) {
    return sqlite3_bind_blob64(statement, 1, key.data() ? key.data() : "", key.size(), SQLITE_STATIC);
}

struct Database {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    fs::path file; // empty in memory

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() {
        for (sqlite3_stmt* statement : {select, upsert, begin, commit})
            sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    std::string name() const { return file.empty() ? std::string("the in-memory store") : file.string(); }
    std::string error() const { return sqlite3_errmsg(db); }

    Outcome failure(int code) const { return {kindOf(code), error()}; }

    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    int prepare(const char* sql, sqlite3_stmt** statement) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    }

    static int run(sqlite3_stmt* statement) {
        int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // An empty path opens in memory.
    Outcome open(const fs::path& path) {
        file = path;
        int rc = sqlite3_open_v2(path.empty() ? ":memory:" : path.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            return {Opened::Failed, db ? error() : sqlite3_errstr(rc)};
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyTimeoutMs);
        // Until the file is known to be ours, closing must not fold a write-ahead log into it.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));

        bool fresh = false;
        Outcome outcome = identify(fresh);
        if (outcome.kind != Opened::Ok)
            return outcome;
        if (!fresh && (outcome = check()).kind != Opened::Ok)
            return outcome;

        // WAL: a commit appends to one log and syncs it once, where a rollback journal is created, synced,
        // the file written and synced and the journal removed; the log's checksums drop a torn tail after a
        // crash. EXTRA is FULL (sync at every commit) plus, should WAL be refused (a file system without
        // shared memory), the folder sync a rollback journal needs to survive a power loss.
        if ((rc = exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = EXTRA")) != SQLITE_OK)
            return failure(rc);
        if (fresh && (rc = exec(schema().c_str())) != SQLITE_OK) {
            exec("ROLLBACK");
            return failure(rc);
        }

        rc = prepare("SELECT type, value FROM prefs WHERE key = ?1", &select);
        if (rc == SQLITE_OK)
            rc = prepare("INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                         &upsert);
        if (rc == SQLITE_OK)
            rc = prepare("BEGIN IMMEDIATE", &begin);
        if (rc == SQLITE_OK)
            rc = prepare("COMMIT", &commit);
        if ((rc & 0xff) == SQLITE_ERROR)
            return {Opened::NotAStore, "its table is not the preference table: " + error()};
        if (rc != SQLITE_OK)
            return failure(rc);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));
        return {};
    }

    // A file with no schema at all (new, empty, or created by a crash before its first commit) is fresh.
    Outcome identify(bool& fresh) {
        sqlite3_stmt* statement = nullptr;
        int rc =
            sqlite3_prepare_v2(db,
                               "SELECT (SELECT count(*) FROM sqlite_schema), application_id, user_version "
                               "FROM pragma_application_id, pragma_user_version",
                               -1, &statement, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(statement);
        if (rc != SQLITE_ROW) {
            sqlite3_finalize(statement);
            return failure(rc);
        }
        sqlite3_int64 objects = sqlite3_column_int64(statement, 0);
        int id = sqlite3_column_int(statement, 1);
        int version = sqlite3_column_int(statement, 2);
        sqlite3_finalize(statement);
        fresh = objects == 0 && id == 0 && version == 0;
        if (fresh)
            return {};
        if (id != applicationId)
            return {Opened::NotAStore, fmt::format("another program's database, application id {:#x}", id)};
        if (version != schemaVersion)
            return {Opened::NotAStore, fmt::format("schema version {}, expected {}", version, schemaVersion)};
        return {};
    }

    Outcome check() {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(statement);
        if (rc != SQLITE_ROW) {
            sqlite3_finalize(statement);
            return failure(rc);
        }
        const unsigned char* text = sqlite3_column_text(statement, 0);
        std::string result = text ? reinterpret_cast<const char*>(text) : "";
        sqlite3_finalize(statement);
        if (result != "ok")
            return {Opened::NotAStore, result};
        return {};
    }

    bool inTransaction() const { return !sqlite3_get_autocommit(db); }
};

struct State {
    std::unique_ptr<Database> store; // null until first use: then a fresh store in memory
};
State state;
// Before the log and the trace reset (order 0), so that the flush of the closing store lands in the
// outgoing trace, not in the fresh one.
const bool registered = (Reset::add([] { Prefs::close(); }, -50), true);

Database& store() {
    (void)registered;
    if (!state.store) {
        auto memory = std::make_unique<Database>();
        Outcome outcome = memory->open({});
        ENGINE_ASSERT(outcome.kind == Opened::Ok, "an in-memory SQLite database must open");
        state.store = std::move(memory);
    }
    return *state.store;
}

void closeAtExit() {
    Prefs::close();
}

// Anything but a clear "no such file" counts as present, so that an unreadable name is never reused.
bool present(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

fs::path corruptName(const fs::path& file, int n) {
    return file.string() + fmt::format(".corrupt-{}", n);
}

bool taken(const fs::path& name) {
    if (present(name))
        return true;
    for (const char* suffix : sideFiles)
        if (present(name.string() + suffix))
            return true;
    return false;
}

// The file first, then whichever side files it has, each beside it, so that the moved file opens with
// its log.
std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
    int n = 1;
    while (taken(corruptName(file, n)))
        ++n;
    fs::path target = corruptName(file, n);
    std::error_code ec;
    fs::rename(file, target, ec);
    for (const char* suffix : sideFiles) {
        fs::path side = file.string() + suffix;
        if (!ec && present(side))
            fs::rename(side, target.string() + suffix, ec);
    }
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    return target;
}

// Traces the write, then upserts it into the open transaction, beginning one when there is none.
template <class BindValue>
void write(std::string_view key, const char* type, const std::string& shown, BindValue bindValue) {
    Trace::record("pref", fmt::format("set {} {} {}", key, type, shown));
    Database& db = store();
    int rc = db.inTransaction() ? SQLITE_OK : Database::run(db.begin);
    if (rc == SQLITE_OK)
        rc = bindKey(db.upsert, key);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(db.upsert, 2, type, -1, SQLITE_STATIC);
    if (rc == SQLITE_OK)
        rc = bindValue(db.upsert);
    if (rc == SQLITE_OK)
        rc = Database::run(db.upsert);
    if (rc != SQLITE_OK)
        Log::error(fmt::format("Prefs: could not write {} to {}: {}", key, db.name(), db.error()));
}

// The stored row of `key`, read while the object lives.
class Row {
public:
    explicit Row(std::string_view key) : db(store()) {
        int rc = bindKey(db.select, key);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(db.select);
        found = rc == SQLITE_ROW;
        if (!found && rc != SQLITE_DONE)
            Log::error(fmt::format("Prefs: could not read {} from {}: {}", key, db.name(), db.error()));
    }
    ~Row() { sqlite3_reset(db.select); }
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    bool exists() const { return found; }
    // The value's storage class when the key holds a value of `type`, else 0 (no SQLite class).
    int holds(std::string_view type) const {
        if (!found)
            return 0;
        const unsigned char* stored = sqlite3_column_text(db.select, 0);
        return stored && type == reinterpret_cast<const char*>(stored) ? sqlite3_column_type(db.select, 1)
                                                                       : 0;
    }
    sqlite3_stmt* statement() const { return db.select; }

private:
    Database& db;
    bool found = false;
};

} // namespace

void Prefs::openFile(const fs::path& dataDir) {
    close();
    fs::path file = dataDir / fileName;
    std::error_code ec;
    if (!dataDir.empty())
        fs::create_directories(dataDir, ec);
    if (ec) {
        Log::error(fmt::format("Prefs: could not create the folder {}: {}; preferences are kept in memory "
                               "for this run",
                               dataDir.string(), ec.message()));
        return;
    }

    auto opened = std::make_unique<Database>();
    Outcome outcome = opened->open(file);
    if (outcome.kind == Opened::NotAStore) {
        opened.reset(); // let go of the file before moving it
        std::string error;
        std::optional<fs::path> moved = moveAside(file, error);
        if (!moved) {
            Log::error(fmt::format("Prefs: {} is not a readable preference store ({}) and could not be moved "
                                   "aside: {}; preferences are kept in memory for this run",
                                   file.string(), outcome.reason, error));
            return;
        }
        Log::error(fmt::format("Prefs: {} is not a readable preference store ({}); moved it to {} and "
                               "started an empty store",
                               file.string(), outcome.reason, moved->string()));
        opened = std::make_unique<Database>();
        outcome = opened->open(file);
    }
    if (outcome.kind != Opened::Ok) {
        Log::error(fmt::format("Prefs: could not open {}: {}; preferences are kept in memory for this run",
                               file.string(), outcome.reason));
        return;
    }
    // Registered after the log's and the trace's statics exist, so it runs before they are destroyed.
    static const bool exitHook = (std::atexit(closeAtExit), true);
    (void)exitHook;
    state.store = std::move(opened);
}

void Prefs::openInMemory() {
    close();
    store();
}

void Prefs::close() {
    if (!state.store)
        return;
    flush();
    state.store.reset();
}

fs::path Prefs::filePath() {
    return state.store ? state.store->file : fs::path();
}

fs::path Prefs::defaultDataDir() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && fs::path(data).is_absolute())
        return fs::path(data) / "stealth";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user && user->pw_dir ? user->pw_dir : "";
    }
    return fs::path(home) / ".local" / "share" / "stealth";
}

bool Prefs::hasKey(std::string_view key) {
    return Row(key).exists();
}

int Prefs::getInt(std::string_view key, int defaultValue) {
    Row row(key);
    if (row.holds("int") != SQLITE_INTEGER)
        return defaultValue;
    sqlite3_int64 value = sqlite3_column_int64(row.statement(), 1);
    return value < INT_MIN || value > INT_MAX ? defaultValue : int(value);
}

float Prefs::getFloat(std::string_view key, float defaultValue) {
    Row row(key);
    switch (row.holds("float")) {
    case SQLITE_FLOAT:
        return float(sqlite3_column_double(row.statement(), 1));
    case SQLITE_NULL:
        return std::numeric_limits<float>::quiet_NaN();
    default:
        return defaultValue;
    }
}

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) {
    Row row(key);
    if (row.holds("string") != SQLITE_TEXT)
        return std::string(defaultValue);
    const unsigned char* text = sqlite3_column_text(row.statement(), 1);
    int bytes = sqlite3_column_bytes(row.statement(), 1);
    return text ? std::string(reinterpret_cast<const char*>(text), std::size_t(bytes)) : std::string();
}

void Prefs::setInt(std::string_view key, int value) {
    write(key, "int", fmt::format("{}", value),
          [&](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); });
}

void Prefs::setFloat(std::string_view key, float value) {
    write(key, "float", fmt::format("{}", value),
          [&](sqlite3_stmt* s) { return sqlite3_bind_double(s, 3, value); });
}

void Prefs::setString(std::string_view key, std::string_view value) {
    write(key, "string", std::string(value), [&](sqlite3_stmt* s) { return bindText(s, 3, value); });
}

void Prefs::flush() {
    Trace::record("pref", "flush");
    if (!state.store || !state.store->inTransaction())
        return;
    Database& db = *state.store;
    if (Database::run(db.commit) == SQLITE_OK)
        return;
    Log::error(fmt::format("Prefs: could not save {}: {}; {}", db.name(), db.error(),
                           db.inTransaction() ? "the changes stay pending and the next flush tries again"
                                              : "the changes since the last flush are lost"));
}

} // namespace engine
