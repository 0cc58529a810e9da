/*
 * Writes text entries to the kv table, either at once on the caller's thread or later, in order,
 * on one writer thread. SaveAllLater copies entries into a batch and appends it to the queue; the
 * writer commits the front batch in one transaction and only then takes it out, so Load and Has
 * look in the queue before they ask the database. Save, Delete and SaveAll wait for an empty queue
 * first. One mutex guards the batch lists, the start of the thread and the failure flags.
 */
#include "engine/store/KeyValueStore.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/store/Sql.h"

namespace engine {

// Writes waiting for the writer thread, oldest first. A write stays in `queued` until it has landed or
// failed, so that reads find it meanwhile; finished ones move to `spare` with their buffers.
struct KeyValueStore::Queue {
    // The first `count` entries are live; the rest are strings kept for their buffers. A batch of
    // 5 refilled with 2 still holds 5 pairs, and View() shows 2.
    struct Batch {
        std::vector<std::pair<std::string, std::string>> entries;
        size_t count = 0;
        Entries View() const { return Entries(entries.data(), count); }
    };
    mutable std::mutex mutex;
    std::condition_variable work, idle;
    // Splicing between lists moves a batch without copying it, and the writer's reference to the
    // front stays valid while others append.
    std::list<Batch> queued, spare;
    std::thread thread;
    bool stop = false;
    int failed = 0;
    bool failedSinceFlush = false;
    bool lastFailed = false;

    // Ends only on an empty queue: if stop is set with three batches waiting, all three are
    // written first.
    void Run(KeyValueStore& store) {
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [&] { return stop || !queued.empty(); });
            if (queued.empty()) return;
            const Batch& batch = queued.front();
            // Unlocked while writing, so callers can queue and read meanwhile. Nobody else changes
            // a queued batch: SaveAllLater refills spare ones.
            lock.unlock();
            const bool ok = store.Write(batch.View());
            lock.lock();
            spare.splice(spare.begin(), queued, queued.begin());
            if (!ok) {
                ++failed;
                failedSinceFlush = true;
            }
            lastFailed = !ok;
            if (queued.empty()) idle.notify_all();
        }
    }

    // Must not run on the writer thread: the batch being written is still queued, so the wait
    // would never end. An observer of a queued write therefore cannot call Save, Delete, SaveAll
    // or Flush.
    void Drain() {
        std::unique_lock lock(mutex);
        idle.wait(lock, [&] { return queued.empty(); });
    }

    // The newest queued value of the key, if a queued write holds one.
    const std::string* Find(const std::string& key) const {
        // Backwards through batches and entries, so a=1 followed by a=2 yields 2. The caller holds
        // the mutex and copies the value before releasing it, as the batch may be refilled
        // afterwards.
        for (auto batch = queued.rbegin(); batch != queued.rend(); ++batch)
            for (size_t i = batch->count; i-- > 0;)
                if (batch->entries[i].first == key) return &batch->entries[i].second;
        return nullptr;
    }
};

KeyValueStore::KeyValueStore(Database& db) : db_(db), queue_(std::make_unique<Queue>()) {}

KeyValueStore::~KeyValueStore() {
    {
        // Set under the lock, or the writer could miss it between testing its condition and going
        // to sleep.
        std::lock_guard lock(queue_->mutex);
        queue_->stop = true;
    }
    queue_->work.notify_one();
    if (queue_->thread.joinable()) queue_->thread.join();
}

void KeyValueStore::SetWriteObserver(WriteObserver observer) {
    // Write calls the observer without the lock, so the queue has to be empty before it is
    // replaced.
    queue_->Drain();
    // The next queued write takes the queue's lock after this, so the writer sees the new observer.
    std::lock_guard lock(queue_->mutex);
    observer_ = std::move(observer);
}

void KeyValueStore::SaveAllLater(Entries entries) {
    if (entries.empty()) return;
    std::list<Queue::Batch> one;
    {
        std::lock_guard lock(queue_->mutex);
        if (!queue_->spare.empty()) one.splice(one.begin(), queue_->spare, queue_->spare.begin());
    }
    if (one.empty()) one.emplace_back();
    Queue::Batch& batch = one.front();
    // Never shrinks, and assign reuses the strings' capacity. The copying happens outside the
    // lock, so it does not hold up the writer.
    if (batch.entries.size() < entries.size()) batch.entries.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        batch.entries[i].first.assign(entries[i].first);
        batch.entries[i].second.assign(entries[i].second);
    }
    batch.count = entries.size();
    {
        std::lock_guard lock(queue_->mutex);
        queue_->queued.splice(queue_->queued.end(), one);
        // Started by the first queued write, under the lock so that two callers cannot both start
        // it.
        if (!queue_->thread.joinable()) queue_->thread = std::thread([this] { queue_->Run(*this); });
    }
    queue_->work.notify_one();
}

bool KeyValueStore::Flush() {
    queue_->Drain();
    std::lock_guard lock(queue_->mutex);
    return !std::exchange(queue_->failedSinceFlush, false);
}

int KeyValueStore::FailedWrites() const {
    std::lock_guard lock(queue_->mutex);
    return queue_->failed;
}

bool KeyValueStore::LastWriteFailed() const {
    std::lock_guard lock(queue_->mutex);
    return queue_->lastFailed;
}

namespace {

constexpr const char* kUpsertEntry =
    "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

}  // namespace

// A single statement outside a transaction is its own transaction.
bool KeyValueStore::Save(const std::string& key, const std::string& value) {
    // Has to come before the statement: a living Statement holds the connection, and the writer
    // needs that to empty the queue.
    queue_->Drain();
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
    {
        // A write finishes (and leaves the queue) only under this lock: a key not found here is in
        // the database as its latest write left it.
        std::lock_guard lock(queue_->mutex);
        if (const std::string* value = queue_->Find(key)) return *value;
    }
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
    {
        std::lock_guard lock(queue_->mutex);
        if (queue_->Find(key)) return true;
    }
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
    queue_->Drain();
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
    queue_->Drain();
    const bool ok = Write(entries);
    std::lock_guard lock(queue_->mutex);
    queue_->lastFailed = !ok;
    return ok;
}

// Runs on the caller's thread for SaveAll and on the writer's for queued batches. If the second of
// three entries fails, the observer sees Begin, Entry 0, Failed 1; a failed commit reports Failed
// 3.
bool KeyValueStore::Write(Entries entries) {
    Notify(WritePhase::Begin, 0, entries);
    sql::Transaction tx(db_);
    if (!tx.Begun()) {
        Log::Error("Store: cannot start writing {} entries: {}", entries.size(), tx.Error());
        Notify(WritePhase::Failed, 0, entries);
        return false;
    }
    // Declared after the transaction, so it is destroyed first and is finished before any
    // rollback.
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
