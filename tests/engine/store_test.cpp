/*
 * Checks that settings and documents written through a Database come back unchanged, and that
 * damage and failures are reported instead of passing silently. Tests that need a reopen or a
 * broken file work in a folder of their own, and the rest use an in-memory database. Settings and
 * KeyValueStore are built on the same Database but keep their data in separate tables, so several
 * tests check that one leaves the other alone. Failures show up in three ways: an exception from
 * Open, a false or empty result from a store call, and error lines in the log, which ErrorCapture
 * collects while it is in scope.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Database.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Settings.h"
#include "engine/store/Sql.h"

namespace fs = std::filesystem;
using engine::Database;
using engine::KeyValueStore;
using engine::Settings;

namespace {

// A fresh folder per test, removed afterwards.
class StoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps runs apart when the same test runs twice at once or an earlier
        // folder was left behind.
        std::random_device rd;
        dir_ =
            fs::temp_directory_path() /
            ("campus_store_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // With an error_code, a file that can't be removed doesn't throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

// Collects error lines while alive.
class ErrorCapture {
public:
    ErrorCapture() {
        // The lambda holds this, so the object must stay where it was built until the destructor
        // puts the earlier listener back. Captures that overlap have to end in reverse order,
        // which scoping gives.
        previous_ = engine::Log::SetListener([this](engine::LogLevel level, std::string_view msg) {
            if (level == engine::LogLevel::Error) errors.emplace_back(msg);
        });
    }
    ~ErrorCapture() { engine::Log::SetListener(std::move(previous_)); }
    std::vector<std::string> errors;

private:
    engine::Log::Listener previous_;
};

void Exec(Database& db, const char* sqlText) {
    engine::sql::Statement st(db, sqlText);
    ASSERT_NE(st.Step(), engine::sql::StepResult::Error) << st.Error();
}

}  // namespace

TEST_F(StoreFileTest, SettingsAndDocumentsSurviveReopen) {
    // Nested, non-ASCII folders that do not exist yet.
    const std::string path = (dir_ / "存档" / "deep" / "campus.db").string();
    // Just over 3 MiB of quotes, semicolons, line breaks and multi-byte characters, so a length
    // limit or an escaping mistake would change the document.
    std::string big;
    while (big.size() < 3 * 1024 * 1024) big += "校园 campus \"'; {}\n";

    {
        auto db = Database::Open(path);
        EXPECT_EQ(db->Path(), path);
        {
            engine::sql::Statement mode(*db, "PRAGMA journal_mode");
            ASSERT_EQ(mode.Step(), engine::sql::StepResult::Row);
            // SQLite reports "wal" for a file database only; an in-memory one would answer
            // "memory".
            EXPECT_EQ(mode.Text(0), "wal");
        }

        Settings settings(*db);
        settings.SetInt("volume", 7);
        settings.SetFloat("speed", 1.5f);
        settings.SetString("name", "北门学院");
        KeyValueStore store(*db);
        ASSERT_TRUE(store.Save("SaveData", big));
        ASSERT_TRUE(store.SaveAll({{"SaveData.bak", "old"}, {"Meta", "{}"}}));
    }

    auto db = Database::Open(path);
    Settings settings(*db);
    EXPECT_EQ(settings.GetInt("volume"), 7);
    // 1.5 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(settings.GetFloat("speed"), 1.5f);
    EXPECT_EQ(settings.GetString("name"), "北门学院");
    KeyValueStore store(*db);
    auto loaded = store.Load("SaveData");
    ASSERT_TRUE(loaded.has_value());
    // Compared inside EXPECT_TRUE so that a mismatch prints the size and not two documents of 3
    // MiB.
    EXPECT_TRUE(*loaded == big) << "document of " << loaded->size() << " bytes came back changed";
    EXPECT_EQ(store.Load("SaveData.bak"), "old");
    EXPECT_EQ(store.Load("Meta"), "{}");
}

TEST_F(StoreFileTest, OpenFailureThrowsNamingPath) {
    const fs::path fileAsFolder = dir_ / "plain";
    std::ofstream(fileAsFolder) << "x";

    // The first path has a plain file where a folder is needed, and the second is itself a folder.
    // Neither can become a database, and the message must name the path that was asked for.
    for (const std::string& path : {(fileAsFolder / "campus.db").string(), dir_.string()}) {
        SCOPED_TRACE(path);
        try {
            Database::Open(path);
            ADD_FAILURE() << "opened";
        } catch (const engine::StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    // SQLite itself accepts an empty name and opens a temporary database that vanishes on close,
    // so Open has to refuse it.
    EXPECT_THROW(Database::Open(""), engine::StoreError);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A database written by the store, closed, its bytes as they are on disk.
std::string RealDatabase(const fs::path& path) {
    {
        // The inner block closes the store and the database before the file is read. Under
        // write-ahead logging, recent pages may sit in a side file until the last connection
        // closes.
        auto db = Database::Open(path.string());
        KeyValueStore store(*db);
        std::string doc;
        while (doc.size() < 200 * 1024) doc += "校园 campus {\"money\": 2230} ";
        EXPECT_TRUE(store.Save("SaveData", doc));
    }
    return ReadFile(path);
}

TEST_F(StoreFileTest, DamagedFileIsKeptAsideAndANewDatabaseStarts) {
    using namespace std::chrono;
    // A fixed time is passed to Open, so the name of the kept copy is known in advance: 2026-01-02
    // 03:04:05 becomes 20260102T030405Z.
    const auto now = sys_days{year{2026} / 1 / 2} + hours{3} + minutes{4} + seconds{5};
    const std::string real = RealDatabase(dir_ / "real.db");
    std::string malformed = real;
    // Overwrites bytes 8192 to 16383 and leaves the header intact, so this damage can't be found
    // by looking at the start of the file.
    for (size_t i = 8192; i < 16384 && i < malformed.size(); ++i) malformed[i] = static_cast<char>(i * 7);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"one byte", "S"},
        {"not a database", std::string(4096, 'x')},
        {"truncated to its header", real.substr(0, 100)},
        {"cut in half", real.substr(0, real.size() / 2)},
        {"pages overwritten", malformed},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const fs::path path = dir_ / name / "campus.db";
        fs::create_directories(path.parent_path());
        // The temporary stream is destroyed at the end of this statement, so the bytes are on disk
        // before Open reads them.
        std::ofstream(path, std::ios::binary) << bytes;
        // Has to exist before Open, which logs the damage while it runs.
        ErrorCapture capture;
        auto db = Database::Open(path.string(), now);
        const fs::path aside = path.string() + ".damaged-20260102T030405Z";
        ASSERT_TRUE(fs::exists(aside));
        // The kept copy must match byte for byte, even for the empty file, so nothing may be
        // repaired or written in place before the move.
        EXPECT_EQ(ReadFile(aside), bytes);
        ASSERT_EQ(capture.errors.size(), 1u);
        EXPECT_NE(capture.errors[0].find(aside.string()), std::string::npos) << capture.errors[0];
        KeyValueStore store(*db);
        EXPECT_FALSE(store.Has("SaveData"));
        EXPECT_TRUE(store.Save("SaveData", "new"));
        EXPECT_EQ(store.Load("SaveData"), "new");
    }
    // A sound file is left as it is.
    std::ofstream(dir_ / "sound.db", std::ios::binary) << real;
    ErrorCapture capture;
    auto db = Database::Open((dir_ / "sound.db").string(), now);
    EXPECT_TRUE(capture.errors.empty());
    EXPECT_TRUE(KeyValueStore(*db).Has("SaveData"));
}

TEST(StoreSettings, DefaultsAndKindRule) {
    auto db = Database::Open(":memory:");
    Settings s(*db);
    EXPECT_FALSE(s.HasKey("k"));
    EXPECT_EQ(s.GetInt("k", 3), 3);
    EXPECT_EQ(s.GetFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("k", "d"), "d");

    s.SetInt("k", 42);
    EXPECT_TRUE(s.HasKey("k"));
    EXPECT_EQ(s.GetInt("k", 3), 42);
    // A key holds one value of one kind. Reading it as another kind gives the caller's default and
    // converts nothing, so the int 42 isn't returned as 42.0.
    EXPECT_EQ(s.GetFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("k", "d"), "d");

    // A text that looks like a number is still a text.
    s.SetString("k", "42");
    EXPECT_EQ(s.GetInt("k", 3), 3);
    EXPECT_EQ(s.GetString("k"), "42");

    // Setting another kind replaces the old value and its kind, so the text "42" is gone
    // afterwards.
    s.SetFloat("k", 0.25f);
    EXPECT_EQ(s.GetInt("k", 3), 3);
    EXPECT_EQ(s.GetString("k", "d"), "d");
    EXPECT_EQ(s.GetFloat("k"), 0.25f);
}

TEST(StoreSettings, EdgeValuesAndKeysRoundTrip) {
    auto db = Database::Open(":memory:");
    Settings s(*db);
    // Covers the empty key and keys holding quotes or SQL, which would break a statement if they
    // were pasted into its text.
    const std::vector<std::string> keys = {"", "it's", "\"quoted\"", "a'; DROP TABLE settings; --", "键 ? %"};
    for (const auto& key : keys) {
        SCOPED_TRACE(key);
        s.SetString(key, "v:" + key);
        EXPECT_EQ(s.GetString(key), "v:" + key);
    }
    // Read again once all are written, to show that no key overwrote another.
    for (const auto& key : keys) EXPECT_EQ(s.GetString(key), "v:" + key) << key;

    for (int v : {INT_MIN, -1, 0, INT_MAX}) {
        s.SetInt("i", v);
        // The default 5 isn't among the values tried, so a lost value can't pass as a stored one.
        EXPECT_EQ(s.GetInt("i", 5), v);
    }
    for (float v :
         {-0.0f, 1e-30f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity()}) {
        s.SetFloat("f", v);
        EXPECT_EQ(s.GetFloat("f", 5), v);
    }
    s.SetFloat("f", std::nanf(""));
    // NaN compares unequal to itself, so it can't go through the loop above.
    EXPECT_TRUE(std::isnan(s.GetFloat("f", 5)));

    s.SetString("s", "");
    EXPECT_TRUE(s.HasKey("s"));
    // A stored empty string counts as present, so the default isn't used.
    EXPECT_EQ(s.GetString("s", "d"), "");
}

TEST(StoreSettings, DeleteLeavesDocumentsAlone) {
    auto db = Database::Open(":memory:");
    Settings s(*db);
    KeyValueStore store(*db);
    ASSERT_TRUE(store.Save("SaveData", "doc"));
    s.SetInt("a", 1);
    s.SetInt("b", 2);

    s.DeleteKey("a");
    // Deleting a key that isn't there has no effect on the others.
    s.DeleteKey("missing");
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetInt("b"), 2);

    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_EQ(store.Load("SaveData"), "doc");
}

TEST(StoreKeyValue, SaveLoadDelete) {
    auto db = Database::Open(":memory:");
    KeyValueStore store(*db);
    const std::string sqlKey = "x'); DELETE FROM kv; --";
    EXPECT_FALSE(store.Has("SaveData"));
    EXPECT_EQ(store.Load("SaveData"), std::nullopt);

    ASSERT_TRUE(store.Save("SaveData", "first"));
    ASSERT_TRUE(store.Save("SaveData", "{\"名\":\"校园\"}"));
    ASSERT_TRUE(store.Save(sqlKey, ""));
    EXPECT_EQ(store.Load("SaveData"), "{\"名\":\"校园\"}");
    EXPECT_TRUE(store.Has(sqlKey));
    EXPECT_EQ(store.Load(sqlKey), "");  // empty, not missing

    EXPECT_TRUE(store.Delete("SaveData"));
    EXPECT_FALSE(store.Has("SaveData"));
    // Delete reports whether the statement worked, not whether a row was there, so repeating it
    // still gives true.
    EXPECT_TRUE(store.Delete("SaveData"));
    EXPECT_TRUE(store.Has(sqlKey));

    // Separate in-memory databases share nothing.
    auto other = Database::Open(":memory:");
    EXPECT_FALSE(KeyValueStore(*other).Has(sqlKey));
}

TEST(StoreKeyValue, SaveAllWritesEverythingOrNothing) {
    auto db = Database::Open(":memory:");
    KeyValueStore store(*db);
    ASSERT_TRUE(store.SaveAll({{"SaveData", "v1"}, {"SaveData.bak", "v0"}}));
    EXPECT_EQ(store.Load("SaveData"), "v1");
    EXPECT_EQ(store.Load("SaveData.bak"), "v0");

    // Make the second write of the batch fail.
    Exec(*db,
         "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'bad' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ErrorCapture capture;
    // SaveData comes first and is accepted before 'bad' is refused. Reading v1 afterwards proves
    // that the v2 already written was rolled back.
    EXPECT_FALSE(store.SaveAll({{"SaveData", "v2"}, {"bad", "x"}}));
    EXPECT_EQ(store.Load("SaveData"), "v1");
    EXPECT_FALSE(store.Has("bad"));
    ASSERT_EQ(capture.errors.size(), 1u);
    EXPECT_NE(capture.errors[0].find("refused"), std::string::npos) << capture.errors[0];

    // The store is still usable after the rollback.
    EXPECT_TRUE(store.SaveAll({{"SaveData", "v3"}}));
    EXPECT_EQ(store.Load("SaveData"), "v3");
}

TEST(StoreKeyValue, FailedWritesReportFalseAndLog) {
    auto db = Database::Open(":memory:");
    KeyValueStore store(*db);
    Settings settings(*db);
    // Dropped after both objects are built, so each later call meets a missing table.
    Exec(*db, "DROP TABLE kv");
    Exec(*db, "DROP TABLE settings");

    ErrorCapture capture;
    EXPECT_FALSE(store.Save("SaveData", "doc"));
    EXPECT_FALSE(store.SaveAll({{"SaveData", "doc"}}));
    EXPECT_FALSE(store.Delete("SaveData"));
    EXPECT_EQ(store.Load("SaveData"), std::nullopt);
    // SetInt returns nothing, so the log line is the only sign that it failed.
    settings.SetInt("volume", 3);
    EXPECT_EQ(settings.GetInt("volume", 9), 9);
    // One line each for Save, SaveAll, Delete, Load, SetInt and GetInt. A failed Load also returns
    // nullopt, as for a missing key, so the log tells the two apart.
    EXPECT_EQ(capture.errors.size(), 6u);
    for (const auto& e : capture.errors) EXPECT_NE(e.find("no such table"), std::string::npos) << e;
}
