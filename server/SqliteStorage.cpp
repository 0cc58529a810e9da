/*
 * Keeps reports in one SQLite table behind the Storage interface. The constructor opens the
 * connection and makes sure the table exists, so Add and Summarise can count on both. Statements
 * come from Prepare; Add and Each step and finalize them, and SQLite failures come out as
 * StorageError.
 */
#include <sqlite3.h>

#include "Storage.h"
#include "StorageSql.h"

namespace campus_server {

namespace {

class SqliteStorage : public Storage {
public:
    explicit SqliteStorage(const std::string& path) {
        // SQLite hands back a handle even when opening fails, unless it had no memory for one. The
        // message belongs to that handle, so it is copied before the close.
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
            std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw StorageError("cannot open " + path + ": " + why);
        }
        sqlite3_busy_timeout(db_, 2000);
        Exec("PRAGMA journal_mode=WAL");
        // With WAL this stays consistent through a crash; only the last reports may be lost on power loss.
        Exec("PRAGMA synchronous=NORMAL");
        Exec(Sql::Create(false));
    }
    // sqlite3_close refuses while a statement is still open, so each prepared one has to be
    // finalized before this.
    ~SqliteStorage() override { sqlite3_close(db_); }

    void Add(const Report& r) override {
        sqlite3_stmt* st = Prepare(Sql::Insert('?'));
        // SQLite numbers parameters from 1. The binds below must keep the column order of
        // Sql::Insert, since nothing but position ties a value to its column.
        int i = 1;
        sqlite3_bind_text(st, i++, r.kind.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, i++, r.day.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, i++, r.uid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, i++, r.chn.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, i++, r.loc);
        sqlite3_bind_int(st, i++, r.ok);
        sqlite3_bind_double(st, i++, r.money);
        sqlite3_bind_int64(st, i++, r.diamond);
        sqlite3_bind_int(st, i++, r.hasSave);
        sqlite3_bind_int(st, i++, r.levelType);
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) throw StorageError(std::string("insert failed: ") + sqlite3_errmsg(db_));
    }

    // The column numbers in the callbacks follow the SELECT lists in StorageSql.h; change both
    // together.
    Summary Summarise() override {
        Summary s;
        Each(Sql::kDays, [&](sqlite3_stmt* st) {
            s.days.push_back({Text(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2)});
        });
        Each(Sql::kChannels, [&](sqlite3_stmt* st) { s.channels.push_back({Text(st, 0), sqlite3_column_int64(st, 1)}); });
        Each(Sql::kAdverts, [&](sqlite3_stmt* st) {
            s.adverts.push_back({sqlite3_column_int(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2)});
        });
        Each(Sql::kPurchases, [&](sqlite3_stmt* st) {
            s.purchases.push_back({sqlite3_column_int(st, 0), sqlite3_column_int64(st, 1)});
        });
        // An aggregate without GROUP BY gives one row even for an empty table, so this callback
        // runs once.
        Each(Sql::kIncome, [&](sqlite3_stmt* st) {
            s.money = sqlite3_column_double(st, 0);
            s.diamonds = sqlite3_column_int64(st, 1);
            s.savesReported = sqlite3_column_int64(st, 2);
        });
        return s;
    }

private:
    // Copies the text because SQLite's pointer dies at the next step; SQL NULL becomes an empty
    // string.
    static std::string Text(sqlite3_stmt* st, int col) {
        const unsigned char* t = sqlite3_column_text(st, col);
        return t ? reinterpret_cast<const char*>(t) : "";
    }
    void Exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string why = err ? err : "unknown";
            sqlite3_free(err);
            throw StorageError("sqlite: " + why);
        }
    }
    // The caller owns the statement and must finalize it. After a failed prepare there is none to
    // free.
    sqlite3_stmt* Prepare(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw StorageError(std::string("sqlite: ") + sqlite3_errmsg(db_));
        return st;
    }
    // Runs a query and passes each row to the callback. The loop also ends on an error, so only
    // SQLITE_DONE counts as success; finalizing comes before the throw.
    template <class F>
    void Each(const char* sql, F row) {
        sqlite3_stmt* st = Prepare(sql);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) throw StorageError(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<Storage> OpenSqlite(const std::string& path) {
    return std::make_unique<SqliteStorage>(path);
}

}  // namespace campus_server
