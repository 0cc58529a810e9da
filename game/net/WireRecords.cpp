/*
 * Converts the wire records to and from JSON and checks foreign documents against them. Each
 * record lists its members once, in Fields, which calls a visitor with a key and a reference for
 * each; Writer, Reader and Checker are such visitors behind ToJson, Read and Check. Reading is
 * lenient about missing keys, while checking demands an exact match. ReadServerTime and
 * MaskSecrets stand apart and work on a loose answer and on plain text.
 */
#include "net/WireRecords.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace Managers::Wire {

namespace {

// Whatever is not listed here is taken for a nested record and must have Fields. A new kind of
// plain value, such as a list, needs an exception here and a branch in the visitors.
template <class T>
constexpr bool IsRecord = !std::is_arithmetic_v<T> && !std::is_same_v<T, std::string> &&
                          !std::is_same_v<T, std::optional<std::string>> && !std::is_same_v<T, SaveDocument>;

// An unset optional or save is written as null, not left out, because Checker reports an absent
// key as missing. Keys keep the order in which Fields names them.
struct Writer {
    nlohmann::ordered_json& out;
    template <class T>
    void operator()(const char* key, const T& v) {
        if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            out[key] = v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
        } else if constexpr (std::is_same_v<T, SaveDocument>) {
            out[key] = v.value ? *v.value : nlohmann::ordered_json(nullptr);
        } else if constexpr (IsRecord<T>) {
            out[key] = ToJson(v);
        } else {
            out[key] = v;
        }
    }
};

struct Reader {
    const nlohmann::json& in;
    template <class T>
    void operator()(const char* key, T& v) {
        auto it = in.find(key);
        // Absent and null both leave the member at its default, and keys the record does not know
        // are never looked at.
        if (it == in.end() || it->is_null()) return;
        if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            v = it->template get<std::string>();
        } else if constexpr (std::is_same_v<T, SaveDocument>) {
            // Goes through text to change the JSON type. The plain json type sorts its keys, so
            // the order they had in the source is already gone here.
            v.value = nlohmann::ordered_json::parse(it->dump());
        } else if constexpr (IsRecord<T>) {
            v = Read<T>(*it);
        } else if constexpr (std::is_same_v<T, bool>) {
            v = it->template get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            // Without this test get<T>() would quietly cut 2.7 down to 2.
            if (!it->is_number_integer()) throw nlohmann::json::type_error::create(302, std::string(key) + " is no integer", &*it);
            v = it->template get<T>();
        } else {
            v = it->template get<T>();
        }
    }
};

// Keeps only the first problem, with its dotted path, such as "outer.inner: missing". seen counts
// the record's keys that the document has, which is what later reveals surplus ones.
struct Checker {
    const nlohmann::json& in;
    std::string prefix;
    std::string problem;
    size_t seen = 0;

    void Fail(const char* key, const std::string& what) {
        if (problem.empty()) problem = prefix + key + ": " + what;
    }
    template <class T>
    void operator()(const char* key, T&) {
        auto it = in.find(key);
        if (it == in.end()) return Fail(key, "missing");
        ++seen;
        const nlohmann::json& j = *it;
        if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            if (!j.is_null() && !j.is_string()) return Fail(key, "expected a string or null");
            if (j.is_string() && j.get_ref<const std::string&>().size() > kWireTextMax) Fail(key, "too long");
        } else if constexpr (std::is_same_v<T, SaveDocument>) {
            if (!j.is_null() && !j.is_object()) Fail(key, "expected an object or null");
        } else if constexpr (IsRecord<T>) {
            if (!j.is_object()) return Fail(key, "expected an object");
            std::string inner = CheckAt<T>(j, prefix + key + ".");
            if (!inner.empty() && problem.empty()) problem = inner;
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) return Fail(key, "expected a string");
            // The key "value" has its own limit, since CustomEvent carries a whole JSON text
            // there. Sizes are counted in bytes, so one character outside ASCII uses up several.
            const size_t limit = std::string_view(key) == "value" ? kWireValueMax : kWireTextMax;
            if (j.get_ref<const std::string&>().size() > limit) Fail(key, "too long");
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) Fail(key, "expected true or false");
        } else if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) return Fail(key, "expected an integer");
            // Unsigned numbers are compared as unsigned: 18446744073709551615 read as int64_t
            // would become -1 and pass. 2147483647 is the largest value accepted.
            if (j.is_number_unsigned() ? j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)
                                       : (j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX))
                Fail(key, "integer out of range");
        } else {
            if (!j.is_number()) Fail(key, "expected a number");
        }
    }

    template <class R>
    static std::string CheckAt(const nlohmann::json& doc, const std::string& prefix) {
        if (!doc.is_object()) return prefix.empty() ? "the body is no JSON object" : prefix + ": expected an object";
        R record;
        Checker c{doc, prefix, {}, 0};
        record.Fields(c);
        // Object keys are unique, so equal counts mean there is nothing unknown. Three known keys
        // in a document of four leave one surplus, and only then is the slower search by name run
        // to report the first.
        if (c.problem.empty() && c.seen != doc.size()) {
            R names;
            std::string unknown;
            for (auto it = doc.begin(); it != doc.end() && unknown.empty(); ++it) {
                bool known = false;
                auto probe = [&](const char* key, auto&) { known = known || it.key() == key; };
                names.Fields(probe);
                if (!known) unknown = it.key();
            }
            c.problem = prefix + unknown + ": unknown key";
        }
        return c.problem;
    }
};

}  // namespace

template <class R>
nlohmann::ordered_json ToJson(const R& record) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    Writer w{out};
    // Fields is not const because Reader assigns through it. Writer takes its values by const
    // reference, so the record is not changed by the cast.
    const_cast<R&>(record).Fields(w);
    return out;
}

template <class R>
R Read(const nlohmann::json& doc) {
    R record;
    // The exception belongs to the nlohmann::json::exception family that NetworkManager catches
    // round its reads, so a wrong shape is handled like broken JSON.
    if (!doc.is_object()) throw nlohmann::json::type_error::create(302, "expected an object", &doc);
    Reader r{doc};
    record.Fields(r);
    return record;
}

template <class R>
std::string Check(const nlohmann::json& doc) {
    return Checker::CheckAt<R>(doc, "");
}

// Looks for a number at data.time and gives 0 when any part of that path is missing or of another
// type.
int64_t ReadServerTime(const nlohmann::json& doc) {
    if (!doc.is_object()) return 0;
    auto data = doc.find("data");
    if (data == doc.end() || !data->is_object()) return 0;
    auto time = data->find("time");
    if (time == data->end() || !time->is_number()) return 0;
    // Out of range (or not a number at all) counts as missing rather than wrapping around.
    if (time->is_number_unsigned())
        return time->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX) ? 0 : static_cast<int64_t>(time->get<uint64_t>());
    if (time->is_number_float()) {
        // The bound 9.0e18 lies just below the int64_t limit of about 9.22e18, so the cast stays
        // defined. A fraction is cut off: 1500.9 becomes 1500.
        const double ms = time->get<double>();
        return std::isfinite(ms) && std::fabs(ms) < 9.0e18 ? static_cast<int64_t>(ms) : 0;
    }
    return time->get<int64_t>();
}

std::string MaskSecrets(const std::string& jsonText) {
    // Works on the text so that a line that is not valid JSON is masked as well.
    std::string out = jsonText;
    const std::string needle = "\"sig\"";
    for (size_t at = out.find(needle); at != std::string::npos; at = out.find(needle, at + needle.size())) {
        size_t p = at + needle.size();
        while (p < out.size() && (out[p] == ' ' || out[p] == ':')) ++p;
        // A value that is not a string, such as null or a number, stays as it is.
        if (p >= out.size() || out[p] != '"') continue;
        // A backslash skips the character after it, so an escaped quote does not end the value:
        // "sig":"ab\"c" becomes "sig":"***". A text cut off inside the value is masked to its end,
        // and the min below keeps the length within it.
        size_t end = p + 1;
        while (end < out.size() && out[end] != '"') end += out[end] == '\\' ? 2 : 1;
        out.replace(p, std::min(end + 1, out.size()) - p, "\"***\"");
    }
    return out;
}

// The template bodies live in this source file, so other files can link only against the record
// types instantiated here. A new record needs its own line, or its use elsewhere fails at link
// time.
#define WIRE_RECORD(R)                                                 \
    template nlohmann::ordered_json ToJson<R>(const R&);               \
    template R Read<R>(const nlohmann::json&);                         \
    template std::string Check<R>(const nlohmann::json&);
WIRE_RECORD(AppInfo)
WIRE_RECORD(UserInfo)
WIRE_RECORD(GameInfo)
WIRE_RECORD(AdInfo)
WIRE_RECORD(CostInfo)
WIRE_RECORD(LevelData)
WIRE_RECORD(CustomEvent)
WIRE_RECORD(AdData)
WIRE_RECORD(AdParam)
WIRE_RECORD(Param)
WIRE_RECORD(AdConfig)
WIRE_RECORD(GameValue)
WIRE_RECORD(GameParam)
WIRE_RECORD(GameData)
#undef WIRE_RECORD

}  // namespace Managers::Wire
