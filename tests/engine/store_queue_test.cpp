// Writes queued for the store's writer thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Database.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Sql.h"

namespace fs = std::filesystem;
using engine::Database;
using engine::KeyValueStore;
using Entries = std::vector<std::pair<std::string, std::string>>;

namespace {

void RunSql(Database& db, const char* sqlText) {
    engine::sql::Statement st(db, sqlText);
    // A failed ASSERT returns from this helper alone, so the calling test is marked as failed but
    // keeps running.
    ASSERT_NE(st.Step(), engine::sql::StepResult::Error) << st.Error();
}

// What the database itself holds under the key, past the store's queue.
std::optional<std::string> Stored(Database& db, const std::string& key) {
    engine::sql::Statement st(db, "SELECT value FROM kv WHERE key = ?1");
    st.BindText(1, key);
    // A missing key and a failed query both come back as nullopt.
    if (st.Step() != engine::sql::StepResult::Row) return std::nullopt;
    return st.Text(0);
}

// Holds the writer thread at the start of its next write until Release.
class HeldWriter {
public:
    explicit HeldWriter(KeyValueStore& store) : store_(store) {
        store_.SetWriteObserver([this](KeyValueStore::WritePhase phase, size_t, KeyValueStore::Entries) {
            // The test queues two writes, so Begin arrives twice. Without held_ the second one
            // would call set_value again on a used promise, which throws, and the writer would
            // have to be released again.
            if (phase != KeyValueStore::WritePhase::Begin || held_) return;
            held_ = true;
            started_.set_value();
            release_.get_future().wait();
        });
    }
    void WaitUntilHeld() { started_.get_future().wait(); }
    void Release() { release_.set_value(); }

private:
    KeyValueStore& store_;
    bool held_ = false;  // touched on the writer thread only
    // Each promise gives out its future once and takes its value once, so WaitUntilHeld and
    // Release can each be called a single time per object.
    std::promise<void> started_, release_;
};

}  // namespace

TEST(StoreQueue, AQueuedWriteIsReadBackBeforeItLands) {
    auto db = Database::Open(":memory:");
    KeyValueStore store(*db);
    // Saved before the observer is installed, so this write isn't held and v1 is in the table when
    // the queued writes arrive.
    ASSERT_TRUE(store.Save("SaveData", "v1"));
    HeldWriter held(store);
    const Entries first{{"SaveData", "v2"}, {"SaveData.bak", "v1"}};
    const Entries second{{"SaveData", "v3"}};
    store.SaveAllLater(first);
    store.SaveAllLater(second);
    // From here the first batch has begun but not landed and the second waits behind it. The loads
    // below must therefore answer from both, newest first, while the table still says v1.
    held.WaitUntilHeld();

    EXPECT_EQ(Stored(*db, "SaveData"), "v1");
    EXPECT_EQ(store.Load("SaveData"), "v3");  // the newest queued value
    EXPECT_EQ(store.Load("SaveData.bak"), "v1");
    EXPECT_TRUE(store.Has("SaveData.bak"));
    EXPECT_FALSE(store.Has("Other"));

    held.Release();
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(Stored(*db, "SaveData"), "v3");
    EXPECT_EQ(Stored(*db, "SaveData.bak"), "v1");
}

TEST(StoreQueue, WritesLandInTheOrderTheyWereMade) {
    auto db = Database::Open(":memory:");
    KeyValueStore store(*db);
    std::vector<std::string> committed;  // filled on the writer thread, read after Flush
    store.SetWriteObserver([&](KeyValueStore::WritePhase phase, size_t, KeyValueStore::Entries entries) {
        // The value of the first pair identifies the write, so SaveData has to come first in every
        // batch made below.
        if (phase == KeyValueStore::WritePhase::Committed) committed.push_back(entries.front().second);
    });
    std::vector<std::string> made;
    for (int i = 0; i < 40; ++i) {
        made.push_back("v" + std::to_string(i));
        // Writes 9, 19, 29 and 39 go through SaveAll and the other 36 are queued. The last
        // SaveData is therefore v39, while n, written only by the queued batches, ends at 38.
        if (i % 10 == 9) {
            // A write that waits: it comes after everything queued before it.
            ASSERT_TRUE(store.SaveAll(Entries{{"SaveData", made.back()}}));
            EXPECT_EQ(Stored(*db, "SaveData"), made.back());
        } else {
            store.SaveAllLater(Entries{{"SaveData", made.back()}, {"n", std::to_string(i)}});
        }
    }
    ASSERT_TRUE(store.Flush());
    // Equality checks more than order: each of the 40 writes must commit on its own, with none
    // merged or dropped.
    EXPECT_EQ(committed, made);
    EXPECT_EQ(Stored(*db, "SaveData"), "v39");
    EXPECT_EQ(Stored(*db, "n"), "38");

    // Deleting waits for the queue too, so a queued write cannot bring the key back.
    store.SaveAllLater(Entries{{"gone", "x"}});
    EXPECT_TRUE(store.Delete("gone"));
    EXPECT_FALSE(store.Has("gone"));
}

TEST(StoreQueue, AFailedWriteIsLoggedAndTheNextStillLands) {
    auto db = Database::Open(":memory:");
    KeyValueStore store(*db);
    ASSERT_TRUE(store.Save("SaveData", "v1"));
    // The trigger aborts an insert of the key 'bad', so a batch can fail at its second entry after
    // the first was accepted.
    RunSql(*db,
         "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'bad' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    std::vector<std::string> errors;
    auto previous = engine::Log::SetListener([&](engine::LogLevel level, std::string_view msg) {
        if (level == engine::LogLevel::Error) errors.emplace_back(msg);
    });
    store.SaveAllLater(Entries{{"SaveData", "v2"}, {"bad", "x"}});
    store.SaveAllLater(Entries{{"SaveData", "v3"}});
    // Flush reports a failure among the writes it waited for, even though the later v3 landed.
    // LastWriteFailed looks at the latest write alone and is false here.
    EXPECT_FALSE(store.Flush());
    engine::Log::SetListener(std::move(previous));

    // Counts failed batches, not entries. Flush doesn't reset it, so it reaches 2 after the second
    // refusal.
    EXPECT_EQ(store.FailedWrites(), 1);
    EXPECT_FALSE(store.LastWriteFailed());
    EXPECT_EQ(store.Load("SaveData"), "v3");
    EXPECT_FALSE(store.Has("bad"));  // nothing of the failed write, once it has left the queue
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("refused"), std::string::npos) << errors[0];
    EXPECT_TRUE(store.Flush());  // the failure was answered once

    store.SaveAllLater(Entries{{"bad", "y"}});
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.LastWriteFailed());
    EXPECT_EQ(store.FailedWrites(), 2);
}

TEST(StoreQueue, ClosingTheStoreWaitsForItsQueue) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("campus_store_queue_" + std::to_string(rd()));
    const std::string path = (dir / "campus.db").string();
    // A value of 1 MiB gives the writer real work, so writes are likely still queued when the
    // scope ends.
    std::string big(1 << 20, 'x');
    {
        auto db = Database::Open(path);
        KeyValueStore store(*db);
        for (int i = 0; i < 5; ++i) {
            // The first byte numbers the write, '0' to '4', so the reopened file shows which one
            // landed last.
            big[0] = static_cast<char>('0' + i);
            // There is no Flush on purpose. Locals are destroyed in reverse order, so the store
            // goes first and has to empty its queue while the database is still open.
            store.SaveAllLater(Entries{{"SaveData", big}, {"SaveData.bak", std::to_string(i)}});
        }
    }
    {
        auto db = Database::Open(path);
        KeyValueStore store(*db);
        const auto doc = store.Load("SaveData");
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->size(), big.size());
        EXPECT_EQ(doc->front(), '4');
        EXPECT_EQ(store.Load("SaveData.bak"), "4");
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
