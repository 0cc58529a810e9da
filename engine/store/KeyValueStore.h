#pragma once
// UTF-8 text documents under keys (the save lives here). Writes return false and log on failure.
#include <functional>
#include <memory>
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
    explicit KeyValueStore(Database& db);
    // Waits for the writes still queued.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool Save(const std::string& key, const std::string& value);
    // Empty when the key is missing (or the read failed, which is logged). A queued write that has not
    // landed yet answers for its keys.
    std::optional<std::string> Load(const std::string& key) const;
    bool Has(const std::string& key) const;
    // True when the key is gone afterwards, including when it was never there.
    bool Delete(const std::string& key);
    // All entries land in one transaction, or none do.
    using Entries = std::span<const std::pair<std::string, std::string>>;
    bool SaveAll(Entries entries);
    bool SaveAll(const std::vector<std::pair<std::string, std::string>>& entries) { return SaveAll(Entries(entries)); }

    // SaveAll on the store's writer thread: the entries are copied (into buffers kept from earlier
    // writes) and committed after every write queued before them, so that a frame never waits for
    // the disk. Save, Delete and SaveAll wait for the queue first, so every write keeps its order.
    void SaveAllLater(Entries entries);
    // Waits until every queued write has landed or failed. True when all of them since the previous
    // Flush landed.
    bool Flush();
    // Queued writes that failed so far (each is logged as it fails), and whether the latest finished
    // write, queued or not, failed.
    int FailedWrites() const;
    bool LastWriteFailed() const;

    // Sees every write of SaveAll and SaveAllLater: before it begins, after each entry (inside the
    // transaction), and once it is committed or has failed; a queued write is seen on the writer
    // thread. The reliability trials watch (and interrupt) saves with it.
    enum class WritePhase { Begin, Entry, Committed, Failed };
    using WriteObserver =
        std::function<void(WritePhase, size_t entry, Entries)>;
    void SetWriteObserver(WriteObserver observer);

private:
    struct Queue;
    bool Write(Entries entries);
    void Notify(WritePhase phase, size_t entry, Entries entries) {
        if (observer_) observer_(phase, entry, entries);
    }
    Database& db_;
    WriteObserver observer_;
    std::unique_ptr<Queue> queue_;
};

}  // namespace engine
