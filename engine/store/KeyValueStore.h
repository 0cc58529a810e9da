#pragma once
// UTF-8 text documents under keys (the save lives here). Writes return false and log on failure.
#include <optional>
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
    bool SaveAll(const std::vector<std::pair<std::string, std::string>>& entries);

private:
    Database& db_;
};

}  // namespace engine
