#pragma once
// Maps JSON row objects onto the row types by field name. A row type lists its columns in
// Fields(visitor); the reader visits them, checks each value's JSON type and throws
// engine::ContentError naming the file, the row and the key on the first fault. A key that is
// absent keeps the zero value; a key the row type does not have is refused (keys are
// case-sensitive, so a misspelt key would otherwise read as silently empty).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/ContentError.h"

namespace Ondo::Data {

// Where a row sits, for messages: the file shown to the user and the row label ("3 (id 1001)").
struct RowPlace {
    std::string file;
    std::string row;

    [[noreturn]] void Fail(const std::string& key, const std::string& message) const {
        throw engine::ContentError(file, row, key, message);
    }
};

// "3" or "3 (id 1001)" when the row's key column is a JSON integer.
inline std::string RowLabel(size_t index, const nlohmann::json& row, const char* keyName) {
    std::string label = std::to_string(index);
    if (keyName && row.is_object()) {
        auto it = row.find(keyName);
        if (it != row.end() && it->is_number_integer())
            label += std::string(" (") + keyName + " " + std::to_string(it->get<int64_t>()) + ")";
    }
    return label;
}

inline std::string RowLabel(size_t index, const char* keyName, long long key) {
    return std::to_string(index) + " (" + keyName + " " + std::to_string(key) + ")";
}

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

struct NullVisitor {
    template <class T>
    void operator()(const char*, T&) {}
};

template <class T>
concept HasFields = requires(T t, NullVisitor v) {
    t.Fields(v);
};

}  // namespace detail

class FieldReader {
public:
    // `keyPath` prefixes the keys of a nested row ("datachangearray[2].").
    FieldReader(const nlohmann::json& object, const RowPlace& place, std::string keyPath = {})
        : object_(object), place_(place), keyPath_(std::move(keyPath)) {}

    // Reads one column; the visitor that row types call from Fields().
    template <class T>
    void operator()(const char* key, T& out) {
        known_.push_back(key);
        auto it = object_.find(key);
        if (it == object_.end()) return;
        ReadValue(*it, out, keyPath_ + key);
    }

    // Reads a whole row object into `out`.
    template <class T>
    static void ReadRow(const nlohmann::json& object, T& out, const RowPlace& place,
                        const std::string& keyPath = {}) {
        if (!object.is_object()) {
            std::string key = keyPath;
            if (!key.empty() && key.back() == '.') key.pop_back();
            place.Fail(key, "expected an object of named fields");
        }
        FieldReader reader(object, place, keyPath);
        out.Fields(reader);
        reader.RefuseUnknownKeys();
    }

private:
    void RefuseUnknownKeys() const {
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            bool found = false;
            for (const char* k : known_)
                if (it.key() == k) {
                    found = true;
                    break;
                }
            if (!found) place_.Fail(keyPath_ + it.key(), "unknown key (keys are case-sensitive)");
        }
    }

    template <class T>
    void ReadValue(const nlohmann::json& j, T& out, const std::string& key) const {
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) place_.Fail(key, "expected true or false");
            out = j.get<bool>();
        } else if constexpr (std::is_same_v<T, int>) {
            if (!j.is_number_integer()) place_.Fail(key, "expected an integer");
            if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())
                                       : (j.get<int64_t>() < std::numeric_limits<int>::min() ||
                                          j.get<int64_t>() > std::numeric_limits<int>::max()))
                place_.Fail(key, "integer out of range");
            out = static_cast<int>(j.get<int64_t>());
        } else if constexpr (std::is_same_v<T, float>) {
            if (!j.is_number()) place_.Fail(key, "expected a number");
            // Past the float's range the value would read as infinity.
            if (std::abs(j.get<double>()) > std::numeric_limits<float>::max())
                place_.Fail(key, "number out of range");
            out = static_cast<float>(j.get<double>());
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (j.is_null()) return;
            if (!j.is_string()) place_.Fail(key, "expected a string");
            out = j.get<std::string>();
        } else if constexpr (detail::IsVector<T>::value) {
            if (j.is_null()) return;
            if (!j.is_array()) place_.Fail(key, "expected a list");
            out.clear();
            out.resize(j.size());
            for (size_t i = 0; i < j.size(); ++i)
                ReadValue(j[i], out[i], key + "[" + std::to_string(i) + "]");
        } else {
            static_assert(detail::HasFields<T>, "a row type lists its columns in Fields()");
            if (j.is_null()) return;
            ReadRow(j, out, place_, key + ".");
        }
    }

    const nlohmann::json& object_;
    const RowPlace& place_;
    std::string keyPath_;
    std::vector<const char*> known_;
};

// Reads a table: a JSON array of row objects. `keyName` is the key column, shown in row labels.
template <class T>
std::vector<T> ReadTable(const nlohmann::json& doc, const std::string& file, const char* keyName) {
    if (!doc.is_array()) throw engine::ContentError(file, "", "", "expected an array of rows");
    std::vector<T> rows(doc.size());
    for (size_t i = 0; i < doc.size(); ++i) {
        RowPlace place{file, RowLabel(i, doc[i], keyName)};
        FieldReader::ReadRow(doc[i], rows[i], place);
    }
    return rows;
}

}  // namespace Ondo::Data
