#pragma once
// What one use adds to a student: property id (StudentPropertyName) -> amount, in insertion order.
// Worked out for every use of an item, so the few entries a use has live inside the map; only a
// map past kInline entries takes its room from the heap.
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace Ondo::Data {

class ValueMap {
public:
    using value_type = std::pair<int, float>;
    static constexpr size_t kInline = 8;

    value_type* begin() { return Data(); }
    value_type* end() { return Data() + size_; }
    const value_type* begin() const { return Data(); }
    const value_type* end() const { return Data() + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    float* Get(int key) {
        value_type* e = Find(key);
        return e ? &e->second : nullptr;
    }
    const float* Get(int key) const { return const_cast<ValueMap*>(this)->Get(key); }
    bool contains(int key) const { return Get(key) != nullptr; }
    // Refuses an existing key: answers its entry and false.
    std::pair<value_type*, bool> try_emplace(int key, float value) {
        if (value_type* e = Find(key)) return {e, false};
        Append({key, value});
        return {end() - 1, true};
    }
    // Appends a zero entry when the key is new.
    float& operator[](int key) { return try_emplace(key, 0.f).first->second; }
    void clear() {
        size_ = 0;
        spilled_.clear();
    }

    friend bool operator==(const ValueMap& a, const ValueMap& b) {
        if (a.size_ != b.size_) return false;
        for (size_t i = 0; i < a.size_; ++i)
            if (a.begin()[i] != b.begin()[i]) return false;
        return true;
    }

private:
    value_type* Find(int key) {
        for (value_type& e : *this)
            if (e.first == key) return &e;
        return nullptr;
    }
    value_type* Data() { return size_ > kInline ? spilled_.data() : inline_.data(); }
    const value_type* Data() const { return size_ > kInline ? spilled_.data() : inline_.data(); }
    void Append(value_type e) {
        if (size_ < kInline) {
            inline_[size_++] = e;
            return;
        }
        if (size_ == kInline) spilled_.assign(inline_.begin(), inline_.end());
        spilled_.push_back(e);
        ++size_;
    }

    std::array<value_type, kInline> inline_{};
    std::vector<value_type> spilled_;  // every entry, once there are more than kInline
    size_t size_ = 0;
};

}  // namespace Ondo::Data
