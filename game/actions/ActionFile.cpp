/*
 * Turns a JSON list into action entries ready to run, then prints or runs them one at a time.
 * ReadActionFile parses the file and hands the document to ParseActions, which looks up each
 * action in the registry and checks its arguments against the registered rules. The first problem
 * throws, so a caller gets the full sorted list or nothing. Describe and RunEntry rely on those
 * checks and do not repeat them.
 */
#include "actions/ActionFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace Actions {

namespace {

// The index counts from 0 in file order, so a bad third entry reads as "f.json: entry 2, key "at":
// ..."; an empty key drops the key part.
[[noreturn]] void Fail(const std::string& file, size_t index, const std::string& key, const std::string& what) {
    std::string where = fmt::format("{}: entry {}", file, index);
    if (!key.empty()) where += fmt::format(", key \"{}\"", key);
    throw ActionFileError(where + ": " + what);
}

std::string Names() {
    std::string s;
    for (const auto& n : ActionRegistry::Get().Names()) s += (s.empty() ? "" : ", ") + n;
    return s;
}

}  // namespace

std::vector<FileEntry> ParseActions(const nlohmann::json& doc, const std::string& file) {
    if (!doc.is_array()) throw ActionFileError(file + ": expected a list of entries");
    std::vector<FileEntry> out;
    for (size_t i = 0; i < doc.size(); ++i) {
        const auto& e = doc[i];
        if (!e.is_object()) Fail(file, i, "", "expected an object");
        if (!e.contains("at")) Fail(file, i, "at", "missing (the game hour after loading)");
        if (!e["at"].is_number() || e["at"].get<double>() < 0)
            Fail(file, i, "at", "expected a game hour of 0 or more");
        if (!e.contains("action") || !e["action"].is_string()) Fail(file, i, "action", "expected an action name");
        const std::string name = e["action"].get<std::string>();
        const ActionEntry* action = ActionRegistry::Get().Find(name);
        if (!action) Fail(file, i, "action", fmt::format("unknown action \"{}\" (known: {})", name, Names()));
        std::set<std::string> known{"at", "action"};
        for (const auto& arg : action->args) {
            known.insert(arg.key);
            if (!e.contains(arg.key)) Fail(file, i, arg.key, "missing");
            const auto& v = e[arg.key];
            if (arg.kind == ArgRule::Kind::Bool) {
                if (!v.is_boolean()) Fail(file, i, arg.key, "expected true or false");
                continue;
            }
            if (arg.kind == ArgRule::Kind::Int) {
                // 2.0 is refused too: the parser stores it as a float, not as an integer.
                if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
                    Fail(file, i, arg.key, "expected a whole number");
                continue;
            }
            if (!v.is_string()) Fail(file, i, arg.key, "expected a text");
            const std::string text = v.get<std::string>();
            if (!arg.choices.empty() && std::find(arg.choices.begin(), arg.choices.end(), text) == arg.choices.end()) {
                std::string list;
                for (const auto& c : arg.choices) list += (list.empty() ? "\"" : ", \"") + c + "\"";
                Fail(file, i, arg.key, fmt::format("\"{}\" is not one of {}", text, list));
            }
        }
        // A misspelled or surplus key stops the file instead of being silently ignored.
        for (const auto& [key, value] : e.items())
            if (!known.contains(key)) Fail(file, i, key, fmt::format("not an argument of {}", name));
        // The entry keeps its own copy of the JSON because ReadActionFile's document is gone once
        // it returns; the action pointer aims into the registry, which lives on.
        out.push_back({i, e["at"].get<double>(), action, e});
    }
    // Stable, so entries at hours 2, 1, 1 come out as file positions 1, 2, 0.
    std::stable_sort(out.begin(), out.end(), [](const FileEntry& a, const FileEntry& b) { return a.at < b.at; });
    return out;
}

std::vector<FileEntry> ReadActionFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw ActionFileError(path.string() + ": cannot be read");
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        // Rethrown so that callers handle one error type for unreadable, malformed and invalid
        // files.
        throw ActionFileError(path.string() + ": not JSON (" + e.what() + ")");
    }
    return ParseActions(doc, path.string());
}

std::string Describe(const FileEntry& entry) {
    std::string s = entry.action->name;
    for (const auto& arg : entry.action->args) {
        // A const lookup needs the key to be present, which ParseActions has ensured for each
        // registered argument.
        const auto& v = entry.fields[arg.key];
        s += fmt::format(" {}={}", arg.key, v.is_string() ? v.get<std::string>() : v.dump());
    }
    return s;
}

// ActionArgs refers to entry.fields without copying, so the entry must outlive the run. A refusal
// is an answer here, not an exception.
std::string RunEntry(const FileEntry& entry) {
    Outcome o = entry.action->run(ActionArgs(entry.fields));
    if (!o.check.Ok()) return fmt::format("refused: {}", o.check.Reason());
    return o.note.empty() ? "done" : fmt::format("done ({})", o.note);
}

}  // namespace Actions
