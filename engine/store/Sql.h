#pragma once
// Store internals: a prepared statement and a write transaction on a Database, with SQLite kept out of
// headers. Used by Settings and KeyValueStore; game code has no reason to include this.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/store/Database.h"

namespace engine::sql {

enum class StepResult { Row, Done, Error };

class Statement {
public:
    // A statement that fails to prepare reports the failure from Step().
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Bound without a copy: the text must outlive the Step() calls that use it. Indexes start at 1.
    void BindText(int index, std::string_view text);
    void BindInt(int index, std::int64_t value);
    void BindReal(int index, double value);

    StepResult Step();
    // Back to the start, bindings cleared, ready to bind and step again.
    void Reset();

    // Columns of the current row, from 0.
    bool IsNull(int column) const;
    std::int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;

    // The first failure of this statement; empty if none.
    const std::string& Error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// BEGIN IMMEDIATE on construction; rolls back on destruction unless committed. Statements and
// transactions may be used from more than one thread: each holds the connection while it lives.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Begun() const { return active_; }
    bool Commit();
    const std::string& Error() const { return error_; }

private:
    // Taken before BEGIN and given back after the rollback, if any.
    struct Hold {
        explicit Hold(Database& db) : db(db) { Lock(db); }
        ~Hold() { Unlock(db); }
        Database& db;
    };
    static void Lock(Database& db);
    static void Unlock(Database& db);
    Database& db_;
    Hold hold_{db_};
    bool active_ = false;
    std::string error_;
};

}  // namespace engine::sql
