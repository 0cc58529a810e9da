#pragma once
// One database file holding the stored settings and the key-value text store.
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

// Opening or creating the database failed.
class StoreError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

namespace sql {
class Statement;
class Transaction;
}  // namespace sql

class Database {
public:
    // Opens or creates the database file, creating parent folders. ":memory:" gives an in-memory one.
    // A file SQLite calls malformed or not a database, or one of no bytes, is renamed beside itself
    // ("campus.db.damaged-<now>", logged as an error) and a new database starts in its place.
    // Throws StoreError naming the path on any other failure.
    static std::unique_ptr<Database> Open(const std::string& path,
                                          std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& Path() const { return path_; }

private:
    friend class sql::Statement;
    friend class sql::Transaction;
    struct Impl;

    Database(std::string path, std::unique_ptr<Impl> impl);

    std::string path_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
