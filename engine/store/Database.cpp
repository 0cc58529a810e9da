// The only place that talks to SQLite.
#include "engine/store/Database.h"

#include <sqlite3.h>

#include <filesystem>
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
    ~Impl() {
        if (handle && sqlite3_close_v2(handle) != SQLITE_OK) {
            Log::Error("Closing database failed: {}", sqlite3_errmsg(handle));
        }
    }
};

Database::Database(std::string path, std::unique_ptr<Impl> impl)
    : path_(std::move(path)), impl_(std::move(impl)) {}

Database::~Database() = default;

std::unique_ptr<Database> Database::Open(const std::string& path) {
    // An empty name would silently give a throwaway temporary file.
    if (path.empty()) throw StoreError("Cannot open database: the path is empty");

    const bool inMemory = path == kMemoryPath;
    if (!inMemory) {
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        std::error_code ec;
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (ec) throw StoreError("Cannot create the folder for database '" + path + "': " + ec.message());
    }

    auto impl = std::make_unique<Impl>();
    const int rc =
        sqlite3_open_v2(path.c_str(), &impl->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) throw StoreError("Cannot open database '" + path + "': " + Message(impl->handle));
    sqlite3_busy_timeout(impl->handle, kBusyTimeoutMs);

    // The first real access is where a file that is not a database shows up.
    if (!inMemory) {
        sqlite3_stmt* stmt = nullptr;
        std::string mode;
        int step = sqlite3_prepare_v2(impl->handle, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
        if (step == SQLITE_OK) step = sqlite3_step(stmt);
        if (step == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            mode = text ? reinterpret_cast<const char*>(text) : "";
        }
        const std::string error = Message(impl->handle);
        sqlite3_finalize(stmt);
        if (step != SQLITE_ROW) throw StoreError("Cannot open database '" + path + "': " + error);
        if (mode != "wal") Log::Warning("Database '{}' runs in journal mode '{}', not WAL", path, mode);
    }

    char* error = nullptr;
    if (sqlite3_exec(impl->handle, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string text = error ? error : Message(impl->handle);
        sqlite3_free(error);
        throw StoreError("Cannot set up database '" + path + "': " + text);
    }
    return std::unique_ptr<Database>(new Database(path, std::move(impl)));
}

namespace sql {

struct Statement::Impl {
    sqlite3* handle = nullptr;
    sqlite3_stmt* stmt = nullptr;
    std::string error;

    void Fail(int rc) {
        if (rc != SQLITE_OK && error.empty()) error = Message(handle);
    }
};

Statement::Statement(Database& db, std::string_view sql) : impl_(std::make_unique<Impl>()) {
    impl_->handle = db.impl_->handle;
    impl_->Fail(
        sqlite3_prepare_v2(impl_->handle, sql.data(), static_cast<int>(sql.size()), &impl_->stmt, nullptr));
    if (!impl_->stmt && impl_->error.empty()) impl_->error = "empty statement";
}

Statement::~Statement() {
    sqlite3_finalize(impl_->stmt);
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
