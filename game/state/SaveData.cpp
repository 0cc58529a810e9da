/*
 * Turns save records into JSON and back, and completes a stored save from the initial one. Each
 * record lists its members in a Fields() method that takes a visitor; Reader, Writer and
 * TextWriter are such visitors, so one list serves reading and both ways of writing. Reading
 * leaves a field alone when its key is absent, and the CheckProperty methods then replace marker
 * values such as -1, 0 or empty text with the initial save's, descending from SaveData through
 * campuses, buildings and rooms to items. Wrong types and ranges raise SaveFormatError with the
 * key path, which ParseSaveData turns into an error text.
 */
#include "state/SaveData.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace Ondo::Data {

namespace {

// These traits pick the branch for a field's type at compile time. A type that matches none of the
// branches is treated as a record and must have Fields().
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Matches only std::map keyed by int with the default comparator and allocator; another map type
// would fall through to the record branch.
template <class T>
struct IsIntMap : std::false_type {};
template <class T>
struct IsIntMap<std::map<int, T>> : std::true_type {};

template <class Int>
Int ReadInteger(const nlohmann::json& j, const std::string& key) {
    if (!j.is_number_integer()) throw SaveFormatError(key, "expected an integer");
    using Lim = std::numeric_limits<Int>;
    // The library holds non-negative parsed integers as unsigned and negative ones as signed, so
    // each is compared in its own type. 4294967295 fits uint32_t but is refused for int, and -1 is
    // refused for uint32_t. A number written as 3.0 is a float and was refused above.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(Lim::max()))
            throw SaveFormatError(key, "integer out of range");
    } else {
        const int64_t v = j.get<int64_t>();
        if (v < static_cast<int64_t>(Lim::min()) ||
            (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(Lim::max())))
            throw SaveFormatError(key, "integer out of range");
    }
    return j.is_number_unsigned() ? static_cast<Int>(j.get<uint64_t>()) : static_cast<Int>(j.get<int64_t>());
}

// Visitor that fills one record from one JSON object. It keeps a reference to the object, which
// must outlive it, and a path prefix used in error messages.
class Reader {
public:
    Reader(const nlohmann::json& object, std::string path) : object_(object), path_(std::move(path)) {}

    template <class T>
    void operator()(const char* key, T& out) {
        auto it = object_.find(key);
        // A null is treated like an absent key, so the field keeps the value it was constructed
        // with and CheckProperty can recognise it as not saved.
        if (it == object_.end() || it->is_null()) return;
        Read(*it, out, path_ + key);
    }

    template <class T>
    static void ReadRecord(const nlohmann::json& j, T& out, const std::string& key) {
        if (!j.is_object()) throw SaveFormatError(key, "expected an object");
        // The prefix is empty at the root and otherwise ends in a dot, giving paths such as
        // "money" and "maps[0].money".
        Reader r(j, key.empty() ? std::string() : key + ".");
        out.Fields(r);
    }

private:
    template <class T>
    static void Read(const nlohmann::json& j, T& out, const std::string& key) {
        if constexpr (std::is_same_v<T, int> || std::is_same_v<T, int64_t> || std::is_same_v<T, uint32_t>) {
            out = ReadInteger<T>(j, key);
        } else if constexpr (std::is_same_v<T, float>) {
            if (!j.is_number()) throw SaveFormatError(key, "expected a number");
            const double v = j.get<double>();
            // The range is tested on the double, because converting a value such as 1e39 to float
            // first would be undefined or give infinity.
            if (std::fabs(v) > std::numeric_limits<float>::max())
                throw SaveFormatError(key, "number out of range");
            out = static_cast<float>(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) throw SaveFormatError(key, "expected a string");
            out = j.get<std::string>();
        } else if constexpr (IsVector<T>::value) {
            if (!j.is_array()) throw SaveFormatError(key, "expected a list");
            // Clearing before resizing gives freshly constructed elements, so keys absent from an
            // element's object do not keep values from an earlier list.
            out.clear();
            out.resize(j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                // List entries are matched by position, so a null is refused here instead of being
                // skipped as it is for a named field.
                if (j[i].is_null())
                    throw SaveFormatError(key + "[" + std::to_string(i) + "]", "null in a list");
                Read(j[i], out[i], key + "[" + std::to_string(i) + "]");
            }
        } else if constexpr (IsIntMap<T>::value) {
            if (!j.is_object()) throw SaveFormatError(key, "expected an object keyed by integers");
            out.clear();
            for (auto it = j.begin(); it != j.end(); ++it) {
                const std::string& text = it.key();
                int id = 0;
                auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
                // The whole key must be consumed: "12" is accepted, while "12a", " 12" and the
                // empty key are refused.
                if (ec != std::errc{} || end != text.data() + text.size() || text.empty())
                    throw SaveFormatError(key + "." + text, "key is not an integer");
                const std::string itemKey = key + "." + text;
                if (it->is_null()) throw SaveFormatError(itemKey, "expected an object");
                Read(*it, out[id], itemKey);
            }
        } else {
            ReadRecord(j, out, key);
        }
    }

    const nlohmann::json& object_;
    std::string path_;
};

// The float's shortest decimal form, widened: 0.1f is written as 0.1, not 0.10000000149011612.
double Widen(float f) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    if (ec == std::errc{}) std::from_chars(buf, end, d);
    return d;
}

// Visitor that builds the document as a tree. The ordered JSON type keeps keys in the order
// Fields() names them, not sorted by name.
class Writer {
public:
    explicit Writer(nlohmann::ordered_json& out) : out_(out) {}

    template <class T>
    void operator()(const char* key, const T& value) {
        out_[key] = Write(value);
    }

    template <class T>
    static nlohmann::ordered_json WriteRecord(const T& record) {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        Writer w(j);
        // Fields() is shared with the reader and so not const; writing does not change the record.
        const_cast<T&>(record).Fields(w);
        return j;
    }

private:
    template <class T>
    static nlohmann::ordered_json Write(const T& value) {
        if constexpr (std::is_same_v<T, float>) {
            // JSON has no NaN or infinity. The library would print them as null, which Reader
            // takes for an absent key, so 0.0 is stored instead.
            return std::isfinite(value) ? Widen(value) : 0.0;
        } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
            return value;
        } else if constexpr (IsVector<T>::value) {
            nlohmann::ordered_json a = nlohmann::ordered_json::array();
            for (const auto& e : value) a.push_back(Write(e));
            return a;
        } else if constexpr (IsIntMap<T>::value) {
            nlohmann::ordered_json o = nlohmann::ordered_json::object();
            for (const auto& [k, v] : value) o[std::to_string(k)] = Write(v);
            return o;
        } else {
            return WriteRecord(value);
        }
    }

    nlohmann::ordered_json& out_;
};

// The same document written straight as compact text into a buffer the caller keeps, so that the
// hourly save builds no tree: the text reads back to the same records as the tree's.
class TextWriter {
public:
    explicit TextWriter(std::string& out) : out_(out) {}

    template <class T>
    void operator()(const char* key, const T& value) {
        // One TextWriter serves one object, so first_ tells whether a comma is due; nested records
        // get a writer and a flag of their own.
        if (!first_) out_ += ',';
        first_ = false;
        String(out_, key);
        out_ += ':';
        Write(out_, value);
    }

    template <class T>
    static void WriteRecord(std::string& out, const T& record) {
        out += '{';
        TextWriter w(out);
        const_cast<T&>(record).Fields(w);
        out += '}';
    }

private:
    template <class T>
    static void Write(std::string& out, const T& value) {
        // bool must be tested before the arithmetic branch: it is an arithmetic type too, but
        // std::to_chars does not take it.
        if constexpr (std::is_same_v<T, bool>) {
            out += value ? "true" : "false";
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(value)) {
                out += "0.0";
                return;
            }
            // The shortest text that reads back as this number.
            char buf[32];
            // A whole float comes out without a decimal point, 1.0f as "1", where the tree prints
            // 1.0. Reader accepts any number for a float field, so both read back alike.
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
            out.append(buf, ec == std::errc{} ? end : buf);
        } else if constexpr (std::is_arithmetic_v<T>) {
            char buf[24];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
            out.append(buf, ec == std::errc{} ? end : buf);
        } else if constexpr (std::is_same_v<T, std::string>) {
            String(out, value);
        } else if constexpr (IsVector<T>::value) {
            out += '[';
            bool first = true;
            for (const auto& e : value) {
                if (!first) out += ',';
                first = false;
                // The cast gives Write the list's declared element type, even where iteration
                // yields a proxy, as it can for a list of bool.
                Write(out, static_cast<const typename T::value_type&>(e));
            }
            out += ']';
        } else if constexpr (IsIntMap<T>::value) {
            out += '{';
            bool first = true;
            for (const auto& [k, v] : value) {
                if (!first) out += ',';
                first = false;
                char buf[16];
                auto [end, ec] = std::to_chars(buf, buf + sizeof buf, k);
                out += '"';
                out.append(buf, ec == std::errc{} ? end : buf);
                // JSON keys are strings, so the integer is quoted: an entry 3 is written as "3":
                // followed by its value, which Reader parses back to 3.
                out += "\":";
                Write(out, v);
            }
            out += '}';
        } else {
            WriteRecord(out, value);
        }
    }

    // Length of the well-formed UTF-8 sequence at s[i], 0 when it is not one.
    static size_t Utf8Length(std::string_view s, size_t i) {
        // The lead byte sets the length, and lo and hi narrow the second byte to shut out overlong
        // forms, surrogates and values above U+10FFFF. E2 82 AC gives 3, ED A0 80 gives 0. The
        // caller must pass an i inside the text.
        const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
        const unsigned char c = b(i);
        size_t n = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) n = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return 0;
        }
        // A sequence cut off by the end of the text is refused before its later bytes are read.
        if (i + n > s.size()) return 0;
        if (b(i + 1) < lo || b(i + 1) > hi) return 0;
        for (size_t k = 2; k < n; ++k)
            if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
        return n;
    }

    // A JSON string; a byte that is no UTF-8 is written as U+FFFD, so that the text always reads back.
    static void String(std::string& out, std::string_view s) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += '"';
        for (size_t i = 0; i < s.size();) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c >= 0x80) {
                if (const size_t n = Utf8Length(s, i)) {
                    out.append(s.data() + i, n);
                    i += n;
                } else {
                    // Only one byte is skipped, so the next one is examined afresh: the bytes E2
                    // 82 followed by "x" become two replacement characters and then "x".
                    out += "\xEF\xBF\xBD";
                    ++i;
                }
                continue;
            }
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        out += kHex[c >> 4];
                        out += kHex[c & 15];
                    } else {
                        out += static_cast<char>(c);
                    }
            }
            ++i;
        }
        out += '"';
    }

    std::string& out_;
    bool first_ = true;
};

// Drops the saved entries past the initial save's end, reconciles the shared positions and appends
// the initial save's further entries.
template <class T>
void ReconcileList(std::vector<T>& saved, const std::vector<T>& init) {
    // With 7 saved and 5 initial entries the last 2 are dropped; with 3 saved, those 3 are
    // reconciled and initial entries 3 and 4 are copied. Either way the lengths end up equal,
    // which CheckStoredLayout builds on.
    if (saved.size() > init.size()) saved.resize(init.size());
    for (size_t k = 0; k < init.size(); ++k) {
        if (k < saved.size())
            saved[k].CheckProperty(init[k]);
        else
            saved.push_back(init[k]);
    }
}

// A saved 0 takes the initial value, at the positions both lists have.
void FillZeros(std::vector<int>& saved, const std::vector<int>& init) {
    for (size_t k = 0; k < saved.size() && k < init.size(); ++k)
        if (saved[k] == 0) saved[k] = init[k];
}

}  // namespace

// The item at a position takes the initial id in every case, while a saved level other than -1 is
// kept, even when the id changes.
void ItemData::CheckProperty(const ItemData& init) {
    if (id == -1 || id != init.id) id = init.id;
    if (Lv == -1) Lv = init.Lv;
}

void RoomData::CheckProperty(const RoomData& init) {
    if (id == -1) id = init.id;
    // 0 means both "not built" and "not saved", so a room built in the initial save becomes built
    // here, and a room already built stays built. Buildings follow the same rule.
    if (isBuilt == 0) isBuilt = init.isBuilt;
    ReconcileList(items, init.items);
}

void BuildingData::CheckProperty(const BuildingData& init) {
    if (id == -1) id = init.id;
    if (isBuilt == 0) isBuilt = init.isBuilt;
    // Rooms are brought to the initial length, but workers are not: a 0 is filled where both lists
    // have the slot, and the saved list keeps its own length.
    ReconcileList(rooms, init.rooms);
    FillZeros(workers, init.workers);
}

void TaskData::CheckProperty(const TaskData& init) {
    if (id == -1) id = init.id;
    if (value == -1) value = init.value;
}

void MapData::CheckProperty(const MapData& init) {
    if (id == -1) id = init.id;
    // Any amount below 0 counts as missing, not just -1. A stored save that went through
    // CheckStoredCampuses has none left, so this gives out no start money to it.
    if (money < 0) money = init.money;
    if (isUnLocked == -1) isUnLocked = init.isUnLocked;
    if (graduationNum == -1) graduationNum = init.graduationNum;
    if (doubleIncomeTime == -1) doubleIncomeTime = init.doubleIncomeTime;
    if (doubleIncomeAdTimes == -1) doubleIncomeAdTimes = init.doubleIncomeAdTimes;
    if (doubleIncomeDate.empty()) doubleIncomeDate = init.doubleIncomeDate;
    ReconcileList(buildings, init.buildings);
    // Missions are reconciled where both have a slot; missing slots are not added.
    for (size_t k = 0; k < tasks.size() && k < init.tasks.size(); ++k) tasks[k].CheckProperty(init.tasks[k]);
    FillZeros(taskCompletedIds, init.taskCompletedIds);
}

// Goes top down, each level filling its own fields before its lists. The balance is not filled
// here, since CheckStoredCampuses settles a missing one beforehand.
void SaveData::CheckProperty(const SaveData& init) {
    if (diamond == -1) diamond = init.diamond;
    if (offLineTime.empty()) offLineTime = init.offLineTime;
    if (offLineHour == -1) offLineHour = init.offLineHour;
    if (guideStepId == -1) guideStepId = init.guideStepId;
    ReconcileList(maps, init.maps);
    // The four boxes are created only when the map is empty; a map that holds even one box is left
    // as it is.
    if (CardBoxSaveDic.empty())
        for (int box = 1; box <= 4; ++box) CardBoxSaveDic[box] = CardBoxData{};
}

// Throws SaveFormatError for a document of the wrong shape. The result is not yet reconciled, so
// absent fields still hold their constructed values.
SaveData SaveDataFromJson(const nlohmann::json& doc) {
    SaveData data;
    Reader::ReadRecord(doc, data, "");
    return data;
}

nlohmann::ordered_json SaveDataToJson(const SaveData& data) {
    return Writer::WriteRecord(data);
}

std::string SaveDataToText(const SaveData& data) {
    std::string text;
    SaveDataToText(data, text);
    return text;
}

// The buffer's old content is discarded first, so a caller can pass the same string for each save
// and reuse its storage.
void SaveDataToText(const SaveData& data, std::string& out) {
    out.clear();
    TextWriter::WriteRecord(out, data);
}

std::optional<SaveData> ParseSaveData(const std::string& text, std::string* error) {
    // A save nests a few levels deep; far deeper text is no save, and is not built up as a tree.
    bool tooDeep = false;
    const nlohmann::json::parser_callback_t depthLimit = [&](int depth, nlohmann::json::parse_event_t,
                                                             nlohmann::json&) {
        // Once the limit is passed, the callback rejects everything that follows, so the parser
        // reads on without keeping further values.
        if (depth > kMaxSaveDepth) tooDeep = true;
        return !tooDeep;
    };
    nlohmann::json doc = nlohmann::json::parse(text, depthLimit, /*allow_exceptions=*/false);
    // Depth is tested first, because a document the callback rejected can also come back as
    // discarded and would then be reported as "not JSON text".
    if (tooDeep) {
        if (error) *error = "nested deeper than " + std::to_string(kMaxSaveDepth) + " levels";
        return std::nullopt;
    }
    if (doc.is_discarded()) {
        if (error) *error = "not JSON text";
        return std::nullopt;
    }
    // Valid JSON can still be no save, for example a list at the root or text in a number field.
    // The message then names the key path; error may be null and is not touched on success.
    try {
        return SaveDataFromJson(doc);
    } catch (const SaveFormatError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace Ondo::Data
