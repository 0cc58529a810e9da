#include "engine/store/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/store/Sql.h"

namespace engine {

namespace {

constexpr const char* kUpsertEntry =
    "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

}  // namespace

// A single statement outside a transaction is its own transaction.
bool KeyValueStore::Save(const std::string& key, const std::string& value) {
    sql::Statement st(db_, kUpsertEntry);
    st.BindText(1, key);
    st.BindText(2, value);
    if (st.Step() == sql::StepResult::Error) {
        Log::Error("Store: cannot save '{}': {}", key, st.Error());
        return false;
    }
    return true;
}

std::optional<std::string> KeyValueStore::Load(const std::string& key) const {
    sql::Statement st(db_, "SELECT value FROM kv WHERE key = ?1");
    st.BindText(1, key);
    switch (st.Step()) {
        case sql::StepResult::Row:
            return st.Text(0);
        case sql::StepResult::Done:
            return std::nullopt;
        case sql::StepResult::Error:
            break;
    }
    Log::Error("Store: cannot load '{}': {}", key, st.Error());
    return std::nullopt;
}

bool KeyValueStore::Has(const std::string& key) const {
    sql::Statement st(db_, "SELECT 1 FROM kv WHERE key = ?1");
    st.BindText(1, key);
    switch (st.Step()) {
        case sql::StepResult::Row:
            return true;
        case sql::StepResult::Done:
            return false;
        case sql::StepResult::Error:
            break;
    }
    Log::Error("Store: cannot read '{}': {}", key, st.Error());
    return false;
}

bool KeyValueStore::Delete(const std::string& key) {
    sql::Statement st(db_, "DELETE FROM kv WHERE key = ?1");
    st.BindText(1, key);
    if (st.Step() == sql::StepResult::Error) {
        Log::Error("Store: cannot delete '{}': {}", key, st.Error());
        return false;
    }
    return true;
}

bool KeyValueStore::SaveAll(Entries entries) {
    if (entries.empty()) return true;
    Notify(WritePhase::Begin, 0, entries);
    sql::Transaction tx(db_);
    if (!tx.Begun()) {
        Log::Error("Store: cannot start writing {} entries: {}", entries.size(), tx.Error());
        Notify(WritePhase::Failed, 0, entries);
        return false;
    }
    sql::Statement st(db_, kUpsertEntry);
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& [key, value] = entries[i];
        st.Reset();
        st.BindText(1, key);
        st.BindText(2, value);
        if (st.Step() == sql::StepResult::Error) {
            Log::Error("Store: cannot save '{}', nothing written: {}", key, st.Error());
            Notify(WritePhase::Failed, i, entries);
            return false;  // the transaction rolls back
        }
        Notify(WritePhase::Entry, i, entries);
    }
    if (!tx.Commit()) {
        Log::Error("Store: cannot commit {} entries, nothing written: {}", entries.size(), tx.Error());
        Notify(WritePhase::Failed, entries.size(), entries);
        return false;
    }
    Notify(WritePhase::Committed, entries.size(), entries);
    return true;
}

}  // namespace engine
