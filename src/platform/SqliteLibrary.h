// SQLite, opened when the first registry hive is: a command that never
// reads or keeps settings (a histogram, a picture's attributes) does not
// load it. The functions the hives call, with SQLite's own prototypes.
#pragma once

#include <sqlite3.h>

// clang-format off
#define SHOTLINKER_SQLITE_FUNCTIONS(X) \
    X(bind_blob64) \
    X(bind_int64) \
    X(bind_text) \
    X(busy_timeout) \
    X(changes) \
    X(clear_bindings) \
    X(close) \
    X(column_blob) \
    X(column_bytes) \
    X(column_int64) \
    X(column_text) \
    X(errstr) \
    X(exec) \
    X(finalize) \
    X(get_autocommit) \
    X(last_insert_rowid) \
    X(open) \
    X(open_v2) \
    X(prepare_v2) \
    X(reset) \
    X(step)
// clang-format on

namespace platform {

struct CSqliteLibrary {
#define SHOTLINKER_SQLITE_MEMBER(name) decltype(&::sqlite3_##name) name;
    SHOTLINKER_SQLITE_FUNCTIONS(SHOTLINKER_SQLITE_MEMBER)
#undef SHOTLINKER_SQLITE_MEMBER
};

// Opened on the first call. Null when SQLite cannot be loaded: the first
// such call says why on stderr, and no settings are read or kept.
const CSqliteLibrary* SqliteLibrary();

}  // namespace platform
