#pragma once
// Per-context "static" storage: each type gets one lazily constructed instance per store, destroyed
// in reverse order of creation with the store. This is what lets a test build a fresh world.
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Statics {
public:
    Statics() = default;
    Statics(const Statics&) = delete;
    Statics& operator=(const Statics&) = delete;
    ~Statics() { Clear(); }

    template <class T>
    T& Get() {
        const size_t id = SlotId<T>();
        if (id >= slots_.size()) slots_.resize(id + 1, nullptr);
        if (!slots_[id]) {
            auto holder = std::make_unique<Holder<T>>();
            slots_[id] = &holder->value;
            order_.push_back({id, std::move(holder)});
        }
        return *static_cast<T*>(slots_[id]);
    }

    template <class T>
    bool Has() const {
        const size_t id = SlotId<T>();
        return id < slots_.size() && slots_[id];
    }

    void Clear() {
        while (!order_.empty()) {
            auto entry = std::move(order_.back());
            order_.pop_back();
            entry.holder.reset();
            slots_[entry.id] = nullptr;
        }
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder : HolderBase {
        T value{};
    };
    struct Entry {
        size_t id;
        std::unique_ptr<HolderBase> holder;
    };
    static size_t NextId() {
        static std::atomic<size_t> next{0};
        return next++;
    }
    template <class T>
    static size_t SlotId() {
        static const size_t id = NextId();
        return id;
    }
    std::vector<void*> slots_;
    std::vector<Entry> order_;
};

}  // namespace engine
