/*
 * Stores typed settings in the settings table, one row per key with the value's kind beside it. A
 * getter steps a select and takes the value if the kind matches, else it returns the caller's
 * default; a setter replaces kind and value together. Nothing is cached here, and the revision
 * moves before the database is touched, so it moves even when a write fails.
 */
#include "engine/store/Settings.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/store/Sql.h"

namespace engine {

namespace {

// Stored beside each value so that a Get of another kind can tell it apart.
enum class Kind : std::int64_t { Int = 0, Float = 1, String = 2 };

// Find reads column 0 as the kind and the getters read column 1 as the value, so this order
// matters.
constexpr const char* kSelect = "SELECT kind, value FROM settings WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Leaves the statement on the row when the key holds a value of the wanted kind.
bool Find(sql::Statement& st, const std::string& key, Kind kind) {
    // A row of another kind gives false without a log line, just like a missing key. Column 1 may
    // be read only after true.
    st.BindText(1, key);
    switch (st.Step()) {
        case sql::StepResult::Row:
            return st.Int(0) == static_cast<std::int64_t>(kind);
        case sql::StepResult::Done:
            return false;
        case sql::StepResult::Error:
            break;
    }
    Log::Error("Settings: cannot read '{}': {}", key, st.Error());
    return false;
}

void Run(sql::Statement& st, const char* action, const std::string& key) {
    if (st.Step() == sql::StepResult::Error)
        Log::Error("Settings: cannot {} '{}': {}", action, key, st.Error());
}

// `bindValue` fills parameter 3 with the setter's own type. Text is bound without a copy, which
// works because the setter's argument outlives the step in Run.
void Upsert(Database& db, const std::string& key, Kind kind, auto bindValue) {
    sql::Statement st(db, kUpsert);
    st.BindText(1, key);
    st.BindInt(2, static_cast<std::int64_t>(kind));
    bindValue(st);
    Run(st, "write", key);
}

}  // namespace

int Settings::GetInt(const std::string& key, int defaultValue) const {
    sql::Statement st(db_, kSelect);
    if (!Find(st, key, Kind::Int)) return defaultValue;
    const std::int64_t value = st.Int(1);
    // The column is read as 64 bits: a stored 3000000000 gives the default instead of a wrapped
    // number.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(value);
}

float Settings::GetFloat(const std::string& key, float defaultValue) const {
    sql::Statement st(db_, kSelect);
    if (!Find(st, key, Kind::Float)) return defaultValue;
    // SQLite stores NaN as NULL.
    if (st.IsNull(1)) return std::numeric_limits<float>::quiet_NaN();
    // SetFloat widened the float to a double, which is exact, so narrowing gives back the same
    // float.
    return static_cast<float>(st.Real(1));
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) const {
    sql::Statement st(db_, kSelect);
    if (!Find(st, key, Kind::String)) return defaultValue;
    return st.Text(1);
}

void Settings::SetInt(const std::string& key, int value) {
    ++revision_;
    Upsert(db_, key, Kind::Int, [&](sql::Statement& st) { st.BindInt(3, value); });
}

void Settings::SetFloat(const std::string& key, float value) {
    ++revision_;
    Upsert(db_, key, Kind::Float, [&](sql::Statement& st) { st.BindReal(3, value); });
}

void Settings::SetString(const std::string& key, const std::string& value) {
    ++revision_;
    Upsert(db_, key, Kind::String, [&](sql::Statement& st) { st.BindText(3, value); });
}

bool Settings::HasKey(const std::string& key) const {
    // The kind is ignored: a key holding a string is reported here, though GetInt returns its
    // default for it.
    sql::Statement st(db_, "SELECT 1 FROM settings WHERE key = ?1");
    st.BindText(1, key);
    switch (st.Step()) {
        case sql::StepResult::Row:
            return true;
        case sql::StepResult::Done:
            return false;
        case sql::StepResult::Error:
            break;
    }
    Log::Error("Settings: cannot read '{}': {}", key, st.Error());
    return false;
}

void Settings::DeleteKey(const std::string& key) {
    ++revision_;
    sql::Statement st(db_, "DELETE FROM settings WHERE key = ?1");
    st.BindText(1, key);
    Run(st, "delete", key);
}

void Settings::DeleteAll() {
    ++revision_;
    sql::Statement st(db_, "DELETE FROM settings");
    if (st.Step() == sql::StepResult::Error) Log::Error("Settings: cannot delete all: {}", st.Error());
}

}  // namespace engine
