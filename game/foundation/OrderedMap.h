#pragma once
// A map that remembers insertion order: iteration visits the entries in the order they were first
// inserted, and lookups by key are logarithmic. Entries are std::pair<const K, V> like std::map's,
// and iterators stay valid until their own entry is erased.
#include <cstddef>
#include <initializer_list>
#include <list>
#include <map>
#include <stdexcept>
#include <utility>

template <class K, class V>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using iterator = typename std::list<value_type>::iterator;
    using const_iterator = typename std::list<value_type>::const_iterator;
    using size_type = std::size_t;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> init) {
        for (const auto& e : init) insert(e);
    }
    OrderedMap(const OrderedMap& other) { CopyFrom(other); }
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            clear();
            CopyFrom(other);
        }
        return *this;
    }
    // Moving a std::list keeps its element iterators valid, so the index moves along.
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const_iterator cbegin() const { return entries_.cbegin(); }
    const_iterator cend() const { return entries_.cend(); }

    size_type size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    iterator find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.end() : it->second;
    }
    const_iterator find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.cend() : const_iterator(it->second);
    }
    bool contains(const K& key) const { return index_.count(key) != 0; }
    size_type count(const K& key) const { return index_.count(key); }

    V& at(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) throw std::out_of_range("OrderedMap::at: no such key");
        return it->second->second;
    }
    const V& at(const K& key) const {
        auto it = index_.find(key);
        if (it == index_.end()) throw std::out_of_range("OrderedMap::at: no such key");
        return it->second->second;
    }
    // The value of `key`, or null when there is none.
    V* Get(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second->second;
    }
    const V* Get(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second->second;
    }
    // Inserts a default value at the end when the key is new.
    V& operator[](const K& key) { return try_emplace(key).first->second; }

    // Refuses an existing key: answers the existing entry and false.
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
        if (auto it = index_.find(key); it != index_.end()) return {it->second, false};
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<Args>(args)...));
        auto last = std::prev(entries_.end());
        index_.emplace(key, last);
        return {last, true};
    }
    template <class... Args>
    std::pair<iterator, bool> emplace(const K& key, Args&&... args) {
        return try_emplace(key, std::forward<Args>(args)...);
    }
    std::pair<iterator, bool> insert(const value_type& entry) {
        return try_emplace(entry.first, entry.second);
    }
    // Replaces the value of an existing key in place (its position stays), else appends.
    template <class M>
    std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
        auto [it, added] = try_emplace(key, std::forward<M>(value));
        if (!added) it->second = std::forward<M>(value);
        return {it, added};
    }

    size_type erase(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return 0;
        entries_.erase(it->second);
        index_.erase(it);
        return 1;
    }
    iterator erase(const_iterator pos) {
        index_.erase(pos->first);
        return entries_.erase(pos);
    }
    void clear() {
        index_.clear();
        entries_.clear();
    }

    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

private:
    void CopyFrom(const OrderedMap& other) {
        for (const auto& e : other.entries_) try_emplace(e.first, e.second);
    }

    std::list<value_type> entries_;
    std::map<K, iterator> index_;
};
