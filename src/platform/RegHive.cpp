#include "platform/RegHive.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/Clock.h"
#include "platform/ProgramPaths.h"
#include "platform/Registry.h"
#include "platform/SqliteLibrary.h"

namespace platform {

namespace {

// Every call below is on a connection that Open or OpenMemory made, after
// they found SQLite loaded.
const CSqliteLibrary& Sqlite() {
    return *SqliteLibrary();
}

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    "  id INTEGER PRIMARY KEY, parent INTEGER NOT NULL,"
    "  name TEXT NOT NULL, lname TEXT NOT NULL, UNIQUE(parent, lname));"
    "CREATE TABLE IF NOT EXISTS vals("
    "  id INTEGER PRIMARY KEY, key INTEGER NOT NULL,"
    "  name TEXT NOT NULL, lname TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,"
    "  UNIQUE(key, lname));"
    "INSERT OR IGNORE INTO keys(id, parent, name, lname) VALUES(1, 0, '', '');";

}  // namespace

// Prepared statements of one connection by their text. A statement lent
// out is reset and its bindings cleared when it comes back, which also ends
// the read it made; one asked for while lent out is prepared afresh.
class CStatementCache {
public:
    explicit CStatementCache(sqlite3* db) : m_pDb(db) {}
    ~CStatementCache() {
        for (auto& entry : m_entries) Sqlite().finalize(entry.second.pStmt);
    }
    CStatementCache(const CStatementCache&) = delete;
    CStatementCache& operator=(const CStatementCache&) = delete;

    // *cached tells whether the statement is to be given back.
    int Lend(const char* sql, sqlite3_stmt** stmt, bool* cached) {
        *cached = false;
        const auto found = m_entries.find(sql);
        if (found != m_entries.end() && !found->second.bLent) {
            found->second.bLent = true;
            *stmt = found->second.pStmt;
            *cached = true;
            return SQLITE_OK;
        }
        const int rc = Sqlite().prepare_v2(m_pDb, sql, -1, stmt, nullptr);
        if (rc == SQLITE_OK && found == m_entries.end()) {
            m_entries.emplace(sql, CEntry{*stmt, true});
            *cached = true;
        }
        return rc;
    }
    void GiveBack(sqlite3_stmt* stmt) {
        Sqlite().reset(stmt);
        Sqlite().clear_bindings(stmt);
        for (auto& entry : m_entries)
            if (entry.second.pStmt == stmt) entry.second.bLent = false;
    }

private:
    struct CEntry {
        sqlite3_stmt* pStmt;
        bool bLent;
    };
    sqlite3* m_pDb;
    std::map<std::string, CEntry> m_entries;
};

namespace {

// A prepared statement: its own, finalised when it goes, or one lent by
// the hive's cache and given back.
class CStatement {
public:
    CStatement(sqlite3* db, const char* sql) {
        m_rc = Sqlite().prepare_v2(db, sql, -1, &m_pStmt, nullptr);
    }
    CStatement(CStatementCache& cache, const char* sql) {
        bool cached = false;
        m_rc = cache.Lend(sql, &m_pStmt, &cached);
        if (cached) m_pCache = &cache;
    }
    ~CStatement() {
        if (m_pCache)
            m_pCache->GiveBack(m_pStmt);
        else
            Sqlite().finalize(m_pStmt);
    }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    CStatement& Bind(int index, int64_t value) {
        if (m_rc == SQLITE_OK) m_rc = Sqlite().bind_int64(m_pStmt, index, value);
        return *this;
    }
    CStatement& Bind(int index, const std::string& text) {
        if (m_rc == SQLITE_OK)
            m_rc = Sqlite().bind_text(m_pStmt, index, text.data(), static_cast<int>(text.size()),
                                      SQLITE_TRANSIENT);
        return *this;
    }
    CStatement& BindBlob(int index, const uint8_t* data, size_t size) {
        static const uint8_t kEmpty = 0;
        if (m_rc == SQLITE_OK)
            m_rc =
                Sqlite().bind_blob64(m_pStmt, index, size ? data : &kEmpty, size, SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() {
        if (m_rc != SQLITE_OK && m_rc != SQLITE_ROW && m_rc != SQLITE_DONE) return m_rc;
        m_rc = Sqlite().step(m_pStmt);
        return m_rc;
    }
    int64_t Int(int column) const { return Sqlite().column_int64(m_pStmt, column); }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(Sqlite().column_text(m_pStmt, column));
        return text ? std::string(text, static_cast<size_t>(Sqlite().column_bytes(m_pStmt, column)))
                    : std::string();
    }
    std::vector<uint8_t> Blob(int column) const {
        const auto* data = static_cast<const uint8_t*>(Sqlite().column_blob(m_pStmt, column));
        const int size = Sqlite().column_bytes(m_pStmt, column);
        return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
    }

private:
    sqlite3_stmt* m_pStmt = nullptr;
    CStatementCache* m_pCache = nullptr;
    int m_rc;
};

// How long one attempt waits for another connection's lock, and how many
// attempts an operation makes before it fails as busy.
constexpr int kBusyTimeoutMs = 2000;
constexpr int kBusyAttempts = 3;

bool IsBusy(int rc) {
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

// What SQLite says about the file itself: damaged, or no database at all.
bool IsDamaged(int rc) {
    return (rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB;
}

long ResultOf(int rc) {
    switch (rc & 0xFF) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return ERROR_SUCCESS;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return ERROR_ACCESS_DENIED;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return ERROR_BUSY;
        default:
            return ERROR_WRITE_FAULT;
    }
}

// The result of a lookup step: found, not there, or the failure.
long LookupResult(int rc) {
    if (rc == SQLITE_ROW) return ERROR_SUCCESS;
    if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
    return ResultOf(rc);
}

std::mutex& NoticeMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& Notices() {
    static std::vector<std::string> notices;
    return notices;
}

// A message for the user: on stderr at once, and kept for a window to show.
void Notify(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", platform::ProgramName(), text.c_str());
    std::lock_guard<std::mutex> lock(NoticeMutex());
    Notices().push_back(text);
}

void NotifyBusy(const std::string& path) {
    Notify("the settings file " + path +
           " is held by another program; the settings could not be read or written this "
           "time. The file is left as it is.");
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// What a settings path that is no regular file is ("" for a regular file or
// none): SQLite would read a FIFO, a device or a folder as an empty database
// and its writes would go nowhere.
std::string NotAFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return "";
    if (S_ISDIR(info.st_mode)) return "a folder";
    if (S_ISFIFO(info.st_mode)) return "a pipe (FIFO)";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
    return "not a regular file";
}

// Whether the database holds a hive's tables and root key: SQLITE_OK, or
// the code that says why not (SQLITE_ERROR for missing tables or root).
int CheckHiveTables(sqlite3* db) {
    CStatement root(db, "SELECT id, parent, name, lname FROM keys WHERE id = 1");
    int rc = root.Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    CStatement values(db, "SELECT id, key, name, lname, type, data FROM vals LIMIT 0");
    rc = values.Step();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// SQLite's quick check of the whole file: SQLITE_OK, SQLITE_CORRUPT for
// damage, or the code that stopped it. Its statement is finished when this
// returns: a read left open would hold the file's shared lock into the
// writes that follow, and a lock upgraded that way fails at once as busy
// instead of waiting while another program writes.
int QuickCheck(sqlite3* db) {
    CStatement check(db, "PRAGMA quick_check");
    const int rc = check.Step();
    if (rc != SQLITE_ROW) return rc;
    return check.Text(0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
}

// Makes the tables and the root key of a new hive. The write lock is taken
// first (BEGIN IMMEDIATE, which waits for it): a deferred transaction that
// read the schema and then wanted to write could only fail at once as busy
// while another program made the same tables. All of the schema or none: a
// database that cannot take it (another program's) is left as it was.
int CreateHiveTables(sqlite3* db) {
    const std::string schema = std::string("BEGIN IMMEDIATE;") + kSchema + "COMMIT;";
    const int rc = Sqlite().exec(db, schema.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !Sqlite().get_autocommit(db))
        Sqlite().exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// The settings every connection uses: a rollback journal and full syncs, so
// a process killed in the middle of a commit leaves the old or the new data.
// Returns SQLITE_OK, or the code that stopped it; SQLITE_CORRUPT stands for a
// database whose check finds damage, SQLITE_ERROR for one that is no hive.
// A hive that has its tables is only read here: several programs opening
// it at once never contend for its write lock.
int Configure(sqlite3* db, bool writable) {
    Sqlite().busy_timeout(db, kBusyTimeoutMs);
    int rc = SQLITE_OK;
    if (writable) {
        rc = Sqlite().exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr,
                           nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    rc = QuickCheck(db);
    if (rc != SQLITE_OK) return rc;
    rc = CheckHiveTables(db);
    if (rc != SQLITE_ERROR || !writable) return rc;
    rc = CreateHiveTables(db);
    return rc == SQLITE_OK ? CheckHiveTables(db) : rc;
}

// One attempt; *rc receives SQLITE_OK or the code that stopped it.
sqlite3* OpenConfiguredOnce(const std::string& path, bool writable, int* rc) {
    sqlite3* db = nullptr;
    const int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    *rc = Sqlite().open_v2(path.c_str(), &db, flags, nullptr);
    if (*rc == SQLITE_OK) *rc = Configure(db, writable);
    if (*rc == SQLITE_OK) return db;
    Sqlite().close(db);
    return nullptr;
}

// A hive another connection holds locked is tried again a few times.
sqlite3* OpenConfigured(const std::string& path, bool writable, int* rc) {
    for (int attempt = 1;; ++attempt) {
        if (sqlite3* db = OpenConfiguredOnce(path, writable, rc)) return db;
        if (!IsBusy(*rc) || attempt == kBusyAttempts) return nullptr;
    }
}

// A free name <path>.broken-<time>[-n] for a broken hive; the old file is
// never deleted.
std::string AsideName(const std::string& path) {
    const std::string base = path + ".broken-" + std::to_string(Clock().Now());
    std::string name = base;
    for (int n = 1; FileExists(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Moves a damaged file out of the way. Its rollback journal, if any,
// belongs to it and goes along, so it cannot be replayed into the new hive.
bool MoveAside(const std::string& path, int rc) {
    const std::string aside = AsideName(path);
    const std::string reason = Sqlite().errstr(rc);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        Notify("the settings file " + path + " is damaged (" + reason +
               ") and cannot be moved aside; the settings of this run are not kept.");
        return false;
    }
    const std::string journal = path + "-journal";
    if (FileExists(journal)) std::rename(journal.c_str(), (aside + "-journal").c_str());
    Notify("the settings file " + path + " is damaged (" + reason + "); it was moved to " + aside +
           " and the settings start afresh.");
    return true;
}

}  // namespace

std::string RegFoldCase(const std::string& name) {
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

std::unique_ptr<CRegHive> CRegHive::OpenMemory(bool writable) {
    if (SqliteLibrary() == nullptr) return nullptr;
    sqlite3* db = nullptr;
    if (Sqlite().open(":memory:", &db) != SQLITE_OK ||
        Sqlite().exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Sqlite().close(db);
        return nullptr;
    }
    return std::unique_ptr<CRegHive>(new CRegHive(db, writable));
}

std::unique_ptr<CRegHive> CRegHive::OpenStandIn(bool writable) {
    std::unique_ptr<CRegHive> hive = OpenMemory(writable);
    if (hive) hive->m_bStandIn = true;
    return hive;
}

std::vector<std::string> TakeHiveNotices() {
    std::lock_guard<std::mutex> lock(NoticeMutex());
    std::vector<std::string> notices;
    notices.swap(Notices());
    return notices;
}

std::unique_ptr<CRegHive> CRegHive::Open(const std::string& path, bool writable, long* busy) {
    if (busy) *busy = ERROR_SUCCESS;
    if (SqliteLibrary() == nullptr) return nullptr;
    if (path.empty()) return OpenMemory(writable);
    const bool existed = FileExists(path);
    if (!existed && !writable) return OpenMemory(false);
    const std::string notAFile = NotAFile(path);
    if (!notAFile.empty()) {
        if (writable)
            Notify("the settings file " + path + " is " + notAFile +
                   ", not a file; it is left as it is, and the settings of this run are not "
                   "kept.");
        else
            std::fprintf(stderr, "%s: registry hive %s is %s; using an empty hive\n",
                         platform::ProgramName(), path.c_str(), notAFile.c_str());
        return OpenStandIn(writable);
    }
    if (writable) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    }
    int rc = SQLITE_OK;
    if (sqlite3* db = OpenConfigured(path, writable, &rc))
        return std::unique_ptr<CRegHive>(new CRegHive(db, writable, path));
    // Busy is not broken: this attempt fails, the file stays, and the next
    // operation tries again.
    if (IsBusy(rc) && busy) {
        NotifyBusy(path);
        *busy = ERROR_BUSY;
        return nullptr;
    }
    if (!existed) {
        std::fprintf(stderr,
                     "%s: cannot create registry hive %s; using an empty hive "
                     "in memory\n",
                     platform::ProgramName(), path.c_str());
        return OpenStandIn(writable);
    }
    // A hive the program may not write (the installed machine hive) is not
    // ours to move; it is read as empty instead.
    if (!writable) {
        std::fprintf(stderr, "%s: registry hive %s is not readable; using an empty hive\n",
                     platform::ProgramName(), path.c_str());
        return OpenMemory(false);
    }
    if (!IsDamaged(rc)) {
        Notify("the settings file " + path + " cannot be used (" + Sqlite().errstr(rc) +
               "); it is left as it is, and the settings of this run are not kept.");
        return OpenStandIn(true);
    }
    if (MoveAside(path, rc)) {
        if (sqlite3* db = OpenConfigured(path, true, &rc))
            return std::unique_ptr<CRegHive>(new CRegHive(db, true, path));
    }
    return OpenStandIn(true);
}

CRegHive::CRegHive(sqlite3* db, bool writable, std::string path)
    : m_pDb(db),
      m_pStatements(std::make_unique<CStatementCache>(db)),
      m_bWritable(writable),
      m_strPath(std::move(path)) {}

CRegHive::~CRegHive() {
    while (m_nWriteDepth > 0) EndWrite(true);
    m_pStatements.reset();  // a connection closes only without statements
    Sqlite().close(m_pDb);
}

long CRegHive::Exec(const char* sql) {
    return ResultOf(Sqlite().exec(m_pDb, sql, nullptr, nullptr, nullptr));
}

// A lookup's result; one that waited in vain for another program's lock
// tells the user.
long CRegHive::Looked(int rc) {
    const long result = LookupResult(rc);
    if (result == ERROR_BUSY) NotifyBusy(m_strPath);
    return result;
}

// Each attempt already waits for the lock; a hive still held after the last
// fails this write and says so.
long CRegHive::BeginImmediate() {
    long result = ERROR_SUCCESS;
    for (int attempt = 0; attempt < kBusyAttempts; ++attempt) {
        result = Exec("BEGIN IMMEDIATE");
        if (result != ERROR_BUSY) return result;
    }
    NotifyBusy(m_strPath);
    return result;
}

long CRegHive::BeginWrite() {
    if (!m_bWritable) return ERROR_ACCESS_DENIED;
    if (m_nWriteDepth == 0) {
        m_bAborted = false;
        const long result = BeginImmediate();
        if (result != ERROR_SUCCESS) return result;
    } else if (!m_bAborted) {
        const std::string sql = "SAVEPOINT w" + std::to_string(m_nWriteDepth);
        const long result = Exec(sql.c_str());
        if (result != ERROR_SUCCESS) return result;
    }
    ++m_nWriteDepth;
    return ERROR_SUCCESS;
}

long CRegHive::EndWrite(bool commit) {
    if (m_nWriteDepth == 0) return ERROR_INVALID_PARAMETER;
    --m_nWriteDepth;
    // A full disk or an I/O error can make the database roll the whole
    // transaction back on its own; nothing of the group is kept then.
    if (!m_bAborted && Sqlite().get_autocommit(m_pDb)) m_bAborted = true;
    if (m_bAborted) return commit ? ERROR_WRITE_FAULT : ERROR_SUCCESS;
    if (m_nWriteDepth == 0) {
        if (!commit) return Exec("ROLLBACK");
        const long result = Exec("COMMIT");
        if (result != ERROR_SUCCESS) {
            if (!Sqlite().get_autocommit(m_pDb)) Exec("ROLLBACK");
            m_bAborted = true;
        }
        return result;
    }
    const std::string savepoint = "w" + std::to_string(m_nWriteDepth);
    if (!commit) Exec(("ROLLBACK TO " + savepoint).c_str());
    return Exec(("RELEASE " + savepoint).c_str());
}

long CRegHive::FindSubkey(int64_t parent, const std::string& name, int64_t* key) {
    CStatement find(*m_pStatements, "SELECT id FROM keys WHERE parent = ? AND lname = ?");
    find.Bind(1, parent).Bind(2, RegFoldCase(name));
    const long result = Looked(find.Step());
    if (result == ERROR_SUCCESS) *key = find.Int(0);
    return result;
}

long CRegHive::CreateSubkey(int64_t parent, const std::string& name, int64_t* key) {
    long result = BeginWrite();
    if (result != ERROR_SUCCESS) return result;
    CStatement insert(*m_pStatements, "INSERT INTO keys(parent, name, lname) VALUES(?, ?, ?)");
    insert.Bind(1, parent).Bind(2, name).Bind(3, RegFoldCase(name));
    result = ResultOf(insert.Step());
    if (result == ERROR_SUCCESS) *key = Sqlite().last_insert_rowid(m_pDb);
    const long end = EndWrite(result == ERROR_SUCCESS);
    return result != ERROR_SUCCESS ? result : end;
}

long CRegHive::KeyStatus(int64_t key) {
    CStatement find(*m_pStatements, "SELECT 1 FROM keys WHERE id = ?");
    find.Bind(1, key);
    const long result = Looked(find.Step());
    return result == ERROR_FILE_NOT_FOUND ? ERROR_KEY_DELETED : result;
}

long CRegHive::QueryValue(int64_t key, const std::string& name, uint32_t* type,
                          std::vector<uint8_t>* data) {
    CStatement find(*m_pStatements, "SELECT type, data FROM vals WHERE key = ? AND lname = ?");
    find.Bind(1, key).Bind(2, RegFoldCase(name));
    const long result = Looked(find.Step());
    if (result != ERROR_SUCCESS) return result;
    *type = static_cast<uint32_t>(find.Int(0));
    *data = find.Blob(1);
    return ERROR_SUCCESS;
}

long CRegHive::SetValue(int64_t key, const std::string& name, uint32_t type, const uint8_t* data,
                        size_t size) {
    long result = BeginWrite();
    if (result != ERROR_SUCCESS) return result;
    CStatement update(*m_pStatements,
                      "UPDATE vals SET type = ?, data = ? WHERE key = ? AND lname = ?");
    update.Bind(1, int64_t{type}).BindBlob(2, data, size).Bind(3, key).Bind(4, RegFoldCase(name));
    result = ResultOf(update.Step());
    if (result == ERROR_SUCCESS && Sqlite().changes(m_pDb) == 0) {
        CStatement insert(*m_pStatements,
                          "INSERT INTO vals(key, name, lname, type, data) VALUES(?, ?, ?, ?, ?)");
        insert.Bind(1, key).Bind(2, name).Bind(3, RegFoldCase(name)).Bind(4, int64_t{type});
        insert.BindBlob(5, data, size);
        result = ResultOf(insert.Step());
    }
    const long end = EndWrite(result == ERROR_SUCCESS);
    return result != ERROR_SUCCESS ? result : end;
}

long CRegHive::DeleteValue(int64_t key, const std::string& name) {
    long result = BeginWrite();
    if (result != ERROR_SUCCESS) return result;
    CStatement erase(*m_pStatements, "DELETE FROM vals WHERE key = ? AND lname = ?");
    erase.Bind(1, key).Bind(2, RegFoldCase(name));
    result = ResultOf(erase.Step());
    if (result == ERROR_SUCCESS && Sqlite().changes(m_pDb) == 0) result = ERROR_FILE_NOT_FOUND;
    const long end = EndWrite(result == ERROR_SUCCESS);
    return result != ERROR_SUCCESS ? result : end;
}

long CRegHive::ValueAt(int64_t key, uint32_t index, std::string* name, uint32_t* type,
                       std::vector<uint8_t>* data) {
    CStatement find(*m_pStatements,
                    "SELECT name, type, data FROM vals WHERE key = ? ORDER BY id LIMIT 1 OFFSET ?");
    find.Bind(1, key).Bind(2, int64_t{index});
    const long result = Looked(find.Step());
    if (result != ERROR_SUCCESS)
        return result == ERROR_FILE_NOT_FOUND ? ERROR_NO_MORE_ITEMS : result;
    *name = find.Text(0);
    *type = static_cast<uint32_t>(find.Int(1));
    *data = find.Blob(2);
    return ERROR_SUCCESS;
}

long CRegHive::SubkeyAt(int64_t key, uint32_t index, std::string* name) {
    CStatement find(*m_pStatements,
                    "SELECT name FROM keys WHERE parent = ? ORDER BY id LIMIT 1 OFFSET ?");
    find.Bind(1, key).Bind(2, int64_t{index});
    const long result = Looked(find.Step());
    if (result != ERROR_SUCCESS)
        return result == ERROR_FILE_NOT_FOUND ? ERROR_NO_MORE_ITEMS : result;
    *name = find.Text(0);
    return ERROR_SUCCESS;
}

long CRegHive::DeleteKey(int64_t key, bool keepKey) {
    long result = BeginWrite();
    if (result != ERROR_SUCCESS) return result;
    // Every key at or below `key`, found with a recursive query.
    const char* const kTree =
        "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL "
        "SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id) ";
    CStatement values(*m_pStatements,
                      (std::string(kTree) + "DELETE FROM vals WHERE key IN tree").c_str());
    values.Bind(1, key);
    result = ResultOf(values.Step());
    if (result == ERROR_SUCCESS) {
        CStatement keys(
            *m_pStatements,
            (std::string(kTree) + "DELETE FROM keys WHERE id IN tree AND (?2 = 0 OR id <> ?1)")
                .c_str());
        keys.Bind(1, key).Bind(2, int64_t{keepKey ? 1 : 0});
        result = ResultOf(keys.Step());
    }
    const long end = EndWrite(result == ERROR_SUCCESS);
    return result != ERROR_SUCCESS ? result : end;
}

}  // namespace platform
