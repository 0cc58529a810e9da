// The only place that talks to SQLite.
#include "engine/store/Database.h"

#include <sqlite3.h>

#include <fmt/chrono.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/store/Sql.h"

namespace engine {

namespace {

constexpr const char* kMemoryPath = ":memory:";
// Another process (a second copy of the game, a backup tool) may hold the write lock briefly.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  kind INTEGER NOT NULL,"
    "  value);"
    "CREATE TABLE IF NOT EXISTS kv ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  value TEXT NOT NULL);";

std::string Message(sqlite3* handle) {
    return handle ? sqlite3_errmsg(handle) : "out of memory";
}

}  // namespace

struct Database::Impl {
    sqlite3* handle = nullptr;
    // One connection serves the game and the store's writer thread: a statement or a transaction holds
    // it from start to end, so that nothing of one thread lands inside the other's transaction.
    std::recursive_mutex use;
    ~Impl() {
        if (handle && sqlite3_close_v2(handle) != SQLITE_OK) {
            Log::Error("Closing database failed: {}", sqlite3_errmsg(handle));
        }
    }
};

Database::Database(std::string path, std::unique_ptr<Impl> impl)
    : path_(std::move(path)), impl_(std::move(impl)) {}

Database::~Database() = default;

namespace {

// Opens the file and sets it up; on failure answers SQLite's code with `error` set (the handle is then
// closed by the caller's Impl).
int OpenHandle(const std::string& path, bool inMemory, sqlite3*& handle, std::string& error) {
    int rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = Message(handle);
        return rc;
    }
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);

    // The first real access is where a file that is not a database shows up; the quick check finds
    // pages SQLite would call malformed later, when a save is read.
    if (!inMemory) {
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA quick_check"}) {
            sqlite3_stmt* stmt = nullptr;
            std::string answer;
            int step = sqlite3_prepare_v2(handle, pragma, -1, &stmt, nullptr);
            if (step == SQLITE_OK) step = sqlite3_step(stmt);
            if (step == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(stmt, 0);
                answer = text ? reinterpret_cast<const char*>(text) : "";
            }
            error = Message(handle);
            sqlite3_finalize(stmt);
            if (step != SQLITE_ROW) return step;
            if (pragma[7] == 'q' && answer != "ok") {
                error = "database disk image is malformed (" + answer + ")";
                return SQLITE_CORRUPT;
            }
            if (pragma[7] == 'j' && answer != "wal")
                Log::Warning("Database '{}' runs in journal mode '{}', not WAL", path, answer);
        }
    }

    char* message = nullptr;
    rc = sqlite3_exec(handle, kSchema, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        error = message ? message : Message(handle);
        sqlite3_free(message);
    }
    return rc;
}

bool IsDamaged(int rc) {
    return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
}

// A database is at least one page of 512 bytes or more. SQLite takes a shorter file for a new, empty
// database and writes over it, so such a file (unless its write-ahead log holds the pages) is damaged.
constexpr std::uintmax_t kSmallestDatabase = 512;

std::string ShortFileFault(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size >= kSmallestDatabase) return {};
    const auto wal = std::filesystem::path(path.string() + "-wal");
    if (std::filesystem::exists(wal, ec) && std::filesystem::file_size(wal, ec) > 0) return {};
    return size == 0 ? "the file is empty" : "the file is " + std::to_string(size) + " bytes, shorter than a database";
}

// Renames the file (and its log and index) beside itself with the time; answers the new name.
std::string KeepAside(const std::string& path, std::chrono::system_clock::time_point now) {
    const auto t = std::chrono::floor<std::chrono::seconds>(now);
    std::string aside = path + fmt::format(".damaged-{:%Y%m%dT%H%M%SZ}", t);
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(aside, ec); ++n)
        aside = path + fmt::format(".damaged-{:%Y%m%dT%H%M%SZ}-{}", t, n);
    std::filesystem::rename(path, aside, ec);
    if (ec) throw StoreError("Cannot keep the damaged database '" + path + "' aside: " + ec.message());
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (std::filesystem::exists(path + suffix, ignored))
            std::filesystem::rename(path + suffix, aside + suffix, ignored);
    }
    return aside;
}

}  // namespace

std::unique_ptr<Database> Database::Open(const std::string& path, std::chrono::system_clock::time_point now) {
    // An empty name would silently give a throwaway temporary file.
    if (path.empty()) throw StoreError("Cannot open database: the path is empty");

    const bool inMemory = path == kMemoryPath;
    if (!inMemory) {
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        std::error_code ec;
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (ec) throw StoreError("Cannot create the folder for database '" + path + "': " + ec.message());
    }

    // A damaged file is never opened over nor left in the way: it moves aside and a new one starts.
    std::string damaged;
    if (!inMemory) damaged = ShortFileFault(path);
    for (int attempt = 0;; ++attempt) {
        if (!damaged.empty()) {
            const std::string aside = KeepAside(path, now);
            Log::Error("Database '{}' is damaged ({}): kept as '{}', starting a new one", path, damaged, aside);
            damaged.clear();
        }
        auto impl = std::make_unique<Impl>();
        std::string error;
        const int rc = OpenHandle(path, inMemory, impl->handle, error);
        if (rc == SQLITE_OK) return std::unique_ptr<Database>(new Database(path, std::move(impl)));
        if (inMemory || attempt > 0 || !IsDamaged(rc))
            throw StoreError("Cannot open database '" + path + "': " + error);
        damaged = error;
    }
}

namespace sql {

struct Statement::Impl {
    std::unique_lock<std::recursive_mutex> hold;
    sqlite3* handle = nullptr;
    sqlite3_stmt* stmt = nullptr;
    std::string error;

    void Fail(int rc) {
        if (rc != SQLITE_OK && error.empty()) error = Message(handle);
    }
};

Statement::Statement(Database& db, std::string_view sql) : impl_(std::make_unique<Impl>()) {
    impl_->hold = std::unique_lock(db.impl_->use);
    impl_->handle = db.impl_->handle;
    impl_->Fail(
        sqlite3_prepare_v2(impl_->handle, sql.data(), static_cast<int>(sql.size()), &impl_->stmt, nullptr));
    if (!impl_->stmt && impl_->error.empty()) impl_->error = "empty statement";
}

Statement::~Statement() {
    sqlite3_finalize(impl_->stmt);
}

void Transaction::Lock(Database& db) {
    db.impl_->use.lock();
}
void Transaction::Unlock(Database& db) {
    db.impl_->use.unlock();
}

void Statement::BindText(int index, std::string_view text) {
    if (!impl_->stmt) return;
    // A null pointer would bind NULL instead of an empty text.
    const char* data = text.data() ? text.data() : "";
    impl_->Fail(sqlite3_bind_text64(impl_->stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8));
}

void Statement::BindInt(int index, std::int64_t value) {
    if (impl_->stmt) impl_->Fail(sqlite3_bind_int64(impl_->stmt, index, value));
}

void Statement::BindReal(int index, double value) {
    if (impl_->stmt) impl_->Fail(sqlite3_bind_double(impl_->stmt, index, value));
}

StepResult Statement::Step() {
    if (!impl_->error.empty()) return StepResult::Error;
    const int rc = sqlite3_step(impl_->stmt);
    if (rc == SQLITE_ROW) return StepResult::Row;
    if (rc == SQLITE_DONE) return StepResult::Done;
    impl_->Fail(rc);
    return StepResult::Error;
}

void Statement::Reset() {
    if (!impl_->stmt) return;
    sqlite3_reset(impl_->stmt);
    sqlite3_clear_bindings(impl_->stmt);
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(impl_->stmt, column) == SQLITE_NULL;
}
std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(impl_->stmt, column);
}
double Statement::Real(int column) const {
    return sqlite3_column_double(impl_->stmt, column);
}

std::string Statement::Text(int column) const {
    // Text first, then its size: that order keeps the size in the text's encoding.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(impl_->stmt, column));
    const int size = sqlite3_column_bytes(impl_->stmt, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

const std::string& Statement::Error() const {
    return impl_->error;
}

Transaction::Transaction(Database& db) : db_(db) {
    sqlite3* handle = db_.impl_->handle;
    if (sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        active_ = true;
    } else {
        error_ = Message(handle);
    }
}

Transaction::~Transaction() {
    sqlite3* handle = db_.impl_->handle;
    // Some errors end the transaction on their own; only roll back one that is still open.
    if (active_ && !sqlite3_get_autocommit(handle)) {
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

bool Transaction::Commit() {
    if (!active_) return false;
    sqlite3* handle = db_.impl_->handle;
    if (sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error_ = Message(handle);
        return false;  // still open if busy; the destructor rolls it back
    }
    active_ = false;
    return true;
}

}  // namespace sql

}  // namespace engine
