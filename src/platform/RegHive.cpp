#include "platform/RegHive.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/Clock.h"
#include "platform/Registry.h"

namespace platform {

namespace {

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    "  id INTEGER PRIMARY KEY, parent INTEGER NOT NULL,"
    "  name TEXT NOT NULL, lname TEXT NOT NULL, UNIQUE(parent, lname));"
    "CREATE TABLE IF NOT EXISTS vals("
    "  id INTEGER PRIMARY KEY, key INTEGER NOT NULL,"
    "  name TEXT NOT NULL, lname TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,"
    "  UNIQUE(key, lname));"
    "INSERT OR IGNORE INTO keys(id, parent, name, lname) VALUES(1, 0, '', '');";

// A prepared statement that finalises itself.
class CStatement {
public:
    CStatement(sqlite3* db, const char* sql) {
        m_rc = sqlite3_prepare_v2(db, sql, -1, &m_pStmt, nullptr);
    }
    ~CStatement() { sqlite3_finalize(m_pStmt); }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    CStatement& Bind(int index, int64_t value) {
        if (m_rc == SQLITE_OK) m_rc = sqlite3_bind_int64(m_pStmt, index, value);
        return *this;
    }
    CStatement& Bind(int index, const std::string& text) {
        if (m_rc == SQLITE_OK)
            m_rc = sqlite3_bind_text(m_pStmt, index, text.data(), static_cast<int>(text.size()),
                                     SQLITE_TRANSIENT);
        return *this;
    }
    CStatement& BindBlob(int index, const uint8_t* data, size_t size) {
        static const uint8_t kEmpty = 0;
        if (m_rc == SQLITE_OK)
            m_rc =
                sqlite3_bind_blob64(m_pStmt, index, size ? data : &kEmpty, size, SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() {
        if (m_rc != SQLITE_OK && m_rc != SQLITE_ROW && m_rc != SQLITE_DONE) return m_rc;
        m_rc = sqlite3_step(m_pStmt);
        return m_rc;
    }
    int64_t Int(int column) const { return sqlite3_column_int64(m_pStmt, column); }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_pStmt, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_pStmt, column)))
                    : std::string();
    }
    std::vector<uint8_t> Blob(int column) const {
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(m_pStmt, column));
        const int size = sqlite3_column_bytes(m_pStmt, column);
        return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
    }

private:
    sqlite3_stmt* m_pStmt = nullptr;
    int m_rc;
};

long ResultOf(int rc) {
    switch (rc) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return ERROR_SUCCESS;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return ERROR_ACCESS_DENIED;
        default:
            return ERROR_WRITE_FAULT;
    }
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// The settings every connection uses: a rollback journal and full syncs, so
// a process killed in the middle of a commit leaves the old or the new data.
bool Configure(sqlite3* db, bool writable) {
    sqlite3_busy_timeout(db, 5000);
    if (writable) {
        if (sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr,
                         nullptr, nullptr) != SQLITE_OK)
            return false;
    }
    CStatement check(db, "PRAGMA quick_check");
    if (check.Step() != SQLITE_ROW || check.Text(0) != "ok") return false;
    if (writable && sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    CStatement root(db, "SELECT id, parent, name, lname FROM keys WHERE id = 1");
    if (root.Step() != SQLITE_ROW) return false;
    CStatement values(db, "SELECT id, key, name, lname, type, data FROM vals LIMIT 0");
    return values.Step() == SQLITE_DONE;
}

sqlite3* OpenConfigured(const std::string& path, bool writable) {
    sqlite3* db = nullptr;
    const int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) == SQLITE_OK && Configure(db, writable))
        return db;
    sqlite3_close(db);
    return nullptr;
}

// A free name <path>.broken-<time>[-n] for a broken hive; the old file is
// never deleted.
std::string AsideName(const std::string& path) {
    const std::string base = path + ".broken-" + std::to_string(Clock().Now());
    std::string name = base;
    for (int n = 1; FileExists(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Moves a file that is no hive out of the way. Its rollback journal, if any,
// belongs to it and goes along, so it cannot be replayed into the new hive.
bool MoveAside(const std::string& path) {
    const std::string aside = AsideName(path);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        std::fprintf(stderr,
                     "ShotLinker: registry hive %s is not readable and cannot be moved aside; "
                     "using an empty hive in memory\n",
                     path.c_str());
        return false;
    }
    const std::string journal = path + "-journal";
    if (FileExists(journal)) std::rename(journal.c_str(), (aside + "-journal").c_str());
    std::fprintf(stderr,
                 "ShotLinker: registry hive %s is not readable; moved it to %s and started an "
                 "empty hive\n",
                 path.c_str(), aside.c_str());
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
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK ||
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<CRegHive>(new CRegHive(db, writable));
}

std::unique_ptr<CRegHive> CRegHive::Open(const std::string& path, bool writable) {
    if (path.empty()) return OpenMemory(writable);
    const bool existed = FileExists(path);
    if (!existed && !writable) return OpenMemory(false);
    if (writable) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    }
    if (sqlite3* db = OpenConfigured(path, writable))
        return std::unique_ptr<CRegHive>(new CRegHive(db, writable));
    if (!existed) {
        std::fprintf(stderr,
                     "ShotLinker: cannot create registry hive %s; using an empty hive "
                     "in memory\n",
                     path.c_str());
        return OpenMemory(writable);
    }
    // A hive the program may not write (the installed machine hive) is not
    // ours to move; it is read as empty instead.
    if (!writable) {
        std::fprintf(stderr, "ShotLinker: registry hive %s is not readable; using an empty hive\n",
                     path.c_str());
        return OpenMemory(false);
    }
    if (MoveAside(path)) {
        if (sqlite3* db = OpenConfigured(path, true))
            return std::unique_ptr<CRegHive>(new CRegHive(db, true));
    }
    return OpenMemory(true);
}

CRegHive::~CRegHive() {
    while (m_nWriteDepth > 0) EndWrite(true);
    sqlite3_close(m_pDb);
}

long CRegHive::Exec(const char* sql) {
    return ResultOf(sqlite3_exec(m_pDb, sql, nullptr, nullptr, nullptr));
}

long CRegHive::BeginWrite() {
    if (!m_bWritable) return ERROR_ACCESS_DENIED;
    if (m_nWriteDepth == 0) {
        m_bAborted = false;
        const long result = Exec("BEGIN IMMEDIATE");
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
    if (!m_bAborted && sqlite3_get_autocommit(m_pDb)) m_bAborted = true;
    if (m_bAborted) return commit ? ERROR_WRITE_FAULT : ERROR_SUCCESS;
    if (m_nWriteDepth == 0) {
        if (!commit) return Exec("ROLLBACK");
        const long result = Exec("COMMIT");
        if (result != ERROR_SUCCESS) {
            if (!sqlite3_get_autocommit(m_pDb)) Exec("ROLLBACK");
            m_bAborted = true;
        }
        return result;
    }
    const std::string savepoint = "w" + std::to_string(m_nWriteDepth);
    if (!commit) Exec(("ROLLBACK TO " + savepoint).c_str());
    return Exec(("RELEASE " + savepoint).c_str());
}

long CRegHive::FindSubkey(int64_t parent, const std::string& name, int64_t* key) {
    CStatement find(m_pDb, "SELECT id FROM keys WHERE parent = ? AND lname = ?");
    find.Bind(1, parent).Bind(2, RegFoldCase(name));
    if (find.Step() != SQLITE_ROW) return ERROR_FILE_NOT_FOUND;
    *key = find.Int(0);
    return ERROR_SUCCESS;
}

long CRegHive::CreateSubkey(int64_t parent, const std::string& name, int64_t* key) {
    long result = BeginWrite();
    if (result != ERROR_SUCCESS) return result;
    CStatement insert(m_pDb, "INSERT INTO keys(parent, name, lname) VALUES(?, ?, ?)");
    insert.Bind(1, parent).Bind(2, name).Bind(3, RegFoldCase(name));
    result = ResultOf(insert.Step());
    if (result == ERROR_SUCCESS) *key = sqlite3_last_insert_rowid(m_pDb);
    const long end = EndWrite(result == ERROR_SUCCESS);
    return result != ERROR_SUCCESS ? result : end;
}

bool CRegHive::KeyExists(int64_t key) {
    CStatement find(m_pDb, "SELECT 1 FROM keys WHERE id = ?");
    find.Bind(1, key);
    return find.Step() == SQLITE_ROW;
}

long CRegHive::QueryValue(int64_t key, const std::string& name, uint32_t* type,
                          std::vector<uint8_t>* data) {
    CStatement find(m_pDb, "SELECT type, data FROM vals WHERE key = ? AND lname = ?");
    find.Bind(1, key).Bind(2, RegFoldCase(name));
    if (find.Step() != SQLITE_ROW) return ERROR_FILE_NOT_FOUND;
    *type = static_cast<uint32_t>(find.Int(0));
    *data = find.Blob(1);
    return ERROR_SUCCESS;
}

long CRegHive::SetValue(int64_t key, const std::string& name, uint32_t type, const uint8_t* data,
                        size_t size) {
    long result = BeginWrite();
    if (result != ERROR_SUCCESS) return result;
    CStatement update(m_pDb, "UPDATE vals SET type = ?, data = ? WHERE key = ? AND lname = ?");
    update.Bind(1, int64_t{type}).BindBlob(2, data, size).Bind(3, key).Bind(4, RegFoldCase(name));
    result = ResultOf(update.Step());
    if (result == ERROR_SUCCESS && sqlite3_changes(m_pDb) == 0) {
        CStatement insert(m_pDb,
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
    CStatement erase(m_pDb, "DELETE FROM vals WHERE key = ? AND lname = ?");
    erase.Bind(1, key).Bind(2, RegFoldCase(name));
    result = ResultOf(erase.Step());
    if (result == ERROR_SUCCESS && sqlite3_changes(m_pDb) == 0) result = ERROR_FILE_NOT_FOUND;
    const long end = EndWrite(result == ERROR_SUCCESS);
    return result != ERROR_SUCCESS ? result : end;
}

long CRegHive::ValueAt(int64_t key, uint32_t index, std::string* name, uint32_t* type,
                       std::vector<uint8_t>* data) {
    CStatement find(m_pDb,
                    "SELECT name, type, data FROM vals WHERE key = ? ORDER BY id LIMIT 1 OFFSET ?");
    find.Bind(1, key).Bind(2, int64_t{index});
    if (find.Step() != SQLITE_ROW) return ERROR_NO_MORE_ITEMS;
    *name = find.Text(0);
    *type = static_cast<uint32_t>(find.Int(1));
    *data = find.Blob(2);
    return ERROR_SUCCESS;
}

long CRegHive::SubkeyAt(int64_t key, uint32_t index, std::string* name) {
    CStatement find(m_pDb, "SELECT name FROM keys WHERE parent = ? ORDER BY id LIMIT 1 OFFSET ?");
    find.Bind(1, key).Bind(2, int64_t{index});
    if (find.Step() != SQLITE_ROW) return ERROR_NO_MORE_ITEMS;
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
    CStatement values(m_pDb, (std::string(kTree) + "DELETE FROM vals WHERE key IN tree").c_str());
    values.Bind(1, key);
    result = ResultOf(values.Step());
    if (result == ERROR_SUCCESS) {
        CStatement keys(m_pDb, (std::string(kTree) +
                                "DELETE FROM keys WHERE id IN tree AND (?2 = 0 OR id <> ?1)")
                                   .c_str());
        keys.Bind(1, key).Bind(2, int64_t{keepKey ? 1 : 0});
        result = ResultOf(keys.Step());
    }
    const long end = EndWrite(result == ERROR_SUCCESS);
    return result != ERROR_SUCCESS ? result : end;
}

}  // namespace platform
