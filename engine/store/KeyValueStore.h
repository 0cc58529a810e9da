#pragma once
// UTF-8 text documents under keys (the save lives here). Writes return false and log on failure.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Database;

class KeyValueStore {
public:
    // The database must outlive this object.
    explicit KeyValueStore(Database& db) : db_(db) {}

    bool Save(const std::string& key, const std::string& value);
    // Empty when the key is missing (or the read failed, which is logged).
    std::optional<std::string> Load(const std::string& key) const;
    bool Has(const std::string& key) const;
    // True when the key is gone afterwards, including when it was never there.
    bool Delete(const std::string& key);
    // All entries land in one transaction, or none do.
    using Entries = std::span<const std::pair<std::string, std::string>>;
    bool SaveAll(Entries entries);
    bool SaveAll(const std::vector<std::pair<std::string, std::string>>& entries) { return SaveAll(Entries(entries)); }

    // Sees every write of SaveAll: before it begins, after each entry (inside the transaction), and
    // once it is committed or has failed. The reliability trials watch (and interrupt) saves with it.
    enum class WritePhase { Begin, Entry, Committed, Failed };
    using WriteObserver =
        std::function<void(WritePhase, size_t entry, Entries)>;
    void SetWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

private:
    void Notify(WritePhase phase, size_t entry, Entries entries) {
        if (observer_) observer_(phase, entry, entries);
    }
    Database& db_;
    WriteObserver observer_;
};

}  // namespace engine
