#pragma once
// Stored ints, floats and strings by key. A key holds one value of one kind: a Set of another kind
// replaces it, and a Get of a kind other than the stored one returns the default.
// Failures are logged; reads then return the default.
#include <cstdint>
#include <string>

namespace engine {

class Database;

class Settings {
public:
    // The database must outlive this object.
    explicit Settings(Database& db) : db_(db) {}

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    // Clears the settings only; documents in the KeyValueStore stay.
    void DeleteAll();
    // Moves on with every write through this object: a reader may keep what it read until it moves.
    uint64_t Revision() const { return revision_; }

private:
    Database& db_;
    uint64_t revision_ = 0;
};

}  // namespace engine
