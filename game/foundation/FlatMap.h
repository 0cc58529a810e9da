#pragma once
// A small map kept as a vector sorted by key, for maps a role fills as it plays: with its storage
// reserved up front, a first entry added in the middle of a game day does not go to the heap.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

template <class K, class V>
class FlatMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    FlatMap() = default;
    explicit FlatMap(std::size_t capacity) { entries_.reserve(capacity); }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // Keeps the storage.
    void clear() { entries_.clear(); }

    iterator find(const K& key) {
        auto it = LowerBound(key);
        return it != entries_.end() && it->first == key ? it : entries_.end();
    }
    const_iterator find(const K& key) const { return const_cast<FlatMap*>(this)->find(key); }
    bool contains(const K& key) const { return find(key) != end(); }
    V& operator[](const K& key) {
        auto it = LowerBound(key);
        if (it == entries_.end() || it->first != key) it = entries_.insert(it, value_type{key, V{}});
        return it->second;
    }

private:
    iterator LowerBound(const K& key) {
        return std::lower_bound(entries_.begin(), entries_.end(), key,
                                [](const value_type& e, const K& k) { return e.first < k; });
    }
    std::vector<value_type> entries_;
};
