/*
 * Answers campus-server's requests without touching sockets. Handle picks the route and checks
 * method, content type and size; Report then parses the body, checks it against the record type of
 * its path, fills one storage record and adds it; Dashboard turns the stored summary into a page.
 * Faults in a request come back as Problem answers before anything is stored, while errors thrown
 * by the storage pass through to the caller.
 */
#include "Routes.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>

#include "net/WireRecords.h"

namespace campus_server {

namespace {

using namespace Managers;

// Limits in bytes: 8192 for ordinary reports, 4194304 for the path that may carry a save.
constexpr size_t kSmallBody = 8 * 1024;
constexpr size_t kSaveBody = 4 * 1024 * 1024;

Response Json(int status, const nlohmann::json& body) {
    // A message may quote the client's bytes, which need not be UTF-8: those are replaced, not thrown on.
    return {status, "application/json", body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

// The HTTP status is repeated as busCode, so a client that reads only the body can tell a refusal
// from the 0 of Ok.
Response Problem(int status, const std::string& message) {
    return Json(status, {{"busCode", status}, {"busMsg", message}});
}

Response Ok() {
    return Json(200, {{"busCode", 0}, {"busMsg", "ok"}});
}

// Uses UTC, so the day does not depend on the machine's time zone. 86400000 ms becomes 86400 s and
// then "1970-01-02"; tm counts years from 1900 and months from 0, hence the additions.
std::string Day(int64_t ms) {
    std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return fmt::format("{:04}-{:02}-{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

bool IsJson(const std::string& contentType) {
    // "application/json", optionally with parameters ("; charset=utf-8").
    const std::string base = contentType.substr(0, contentType.find(';'));
    // Spaces and letter case do not count, so "Application/JSON ; charset=utf-8" passes.
    std::string trimmed;
    for (char c : base)
        if (c != ' ') trimmed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return trimmed == "application/json";
}

// A path added here needs a branch of its own in Report, whose last branch takes whatever is left
// to be a cost report.
const char* kReportPaths[] = {"/report/count/start", "/report/count/data", "/report/count/adv",
                              "/report/event/report", "/report/count/cost"};

bool IsReportPath(const std::string& p) {
    for (const char* r : kReportPaths)
        if (p == r) return true;
    return false;
}

}  // namespace

Routes::Routes(Storage& storage, std::function<int64_t()> nowMs) : storage_(storage), now_(std::move(nowMs)) {}

size_t Routes::MaxBody(const std::string& path) {
    return path == "/report/count/data" ? kSaveBody : kSmallBody;
}

Response Routes::Handle(const Request& r) {
    if (IsReportPath(r.path)) {
        // The three checks come before parsing, so an oversized body is never parsed. The limit
        // itself is allowed: 8192 bytes pass on an ordinary path and 8193 get 413.
        if (r.method != "POST") return Problem(405, r.path + " takes POST");
        if (!IsJson(r.contentType)) return Problem(415, "Content-Type must be application/json");
        if (r.body.size() > MaxBody(r.path))
            return Problem(413, fmt::format("body larger than {} bytes", MaxBody(r.path)));
        return Report(r);
    }
    if (r.path == "/game/time/latest") {
        if (r.method != "GET") return Problem(405, r.path + " takes GET");
        return Json(200, {{"busCode", 0}, {"busMsg", "ok"}, {"data", {{"time", now_()}}}});
    }
    if (r.path == "/analyze/online/param") {
        if (r.method != "GET") return Problem(405, r.path + " takes GET");
        return {200, "application/json", Wire::Write(AdConfig{0, "ok", {}})};
    }
    if (r.path == "/dashboard") {
        if (r.method != "GET") return Problem(405, r.path + " takes GET");
        if (!r.dashboardAllowed) return Problem(401, "the dashboard needs its token");
        return Dashboard();
    }
    // The path is the client's text, so at most 100 bytes of it are echoed.
    return Problem(404, "no such path: " + r.path.substr(0, 100));
}

Response Routes::Report(const Request& r) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(r.body);
    } catch (const nlohmann::json::exception& e) {  // a syntax fault, or a number out of range
        return Problem(400, std::string("the body is no JSON: ") + e.what());
    }
    campus_server::Report rep;
    // The day comes from the server's clock, not from the body.
    rep.day = Day(now_());
    std::string problem;
    if (r.path == "/report/count/start") {
        // Check returns a text that is empty when the document fits. Read runs only after that,
        // and the other branches keep the same order.
        problem = Wire::Check<AppInfo>(doc);
        if (problem.empty()) {
            const auto a = Wire::Read<AppInfo>(doc);
            // This replaces the whole record, so fields not listed take their defaults; rep.day is
            // passed along because it would be lost otherwise.
            rep = {"start", rep.day, a.uid, a.chn};
        }
    } else if (r.path == "/report/count/data") {
        problem = Wire::Check<GameInfo>(doc);
        if (problem.empty()) {
            const auto& save = doc["dataInfo"];
            rep.kind = "data";
            rep.uid = doc["appInfo"]["uid"].get<std::string>();
            rep.chn = doc["appInfo"]["chn"].get<std::string>();
            // A dataInfo that passes Check without being an object is still reported, with the
            // save's fields left at their defaults.
            if (save.is_object()) {
                auto money = save.find("money");
                auto diamond = save.find("diamond");
                // A save lacking either number is refused as a whole. Money may have a fraction,
                // diamond may not.
                if (money == save.end() || !money->is_number() || diamond == save.end() ||
                    !diamond->is_number_integer())
                    problem = "dataInfo: money and diamond must be numbers";
                else {
                    rep.hasSave = 1;
                    rep.money = money->get<double>();
                    rep.diamond = diamond->get<int64_t>();
                }
            }
        }
    } else if (r.path == "/report/count/adv") {
        problem = Wire::Check<AdInfo>(doc);
        if (problem.empty()) {
            const auto a = Wire::Read<AdInfo>(doc);
            rep.kind = "adv";
            rep.uid = a.uid;
            rep.chn = a.chn;
            rep.loc = a.loc;
            // Only opt 1 is stored as 1; every other value becomes 0.
            rep.ok = a.opt == 1 ? 1 : 0;
        }
    } else if (r.path == "/report/event/report") {
        problem = Wire::Check<CustomEvent>(doc);
        if (problem.empty()) {
            const auto e = Wire::Read<CustomEvent>(doc);
            if (e.key != "school_level") problem = "key: must be school_level";
            nlohmann::json value;
            // The value field is JSON text inside a string, so it is parsed a second time. Each
            // later step runs only while problem is still empty.
            if (problem.empty()) try {
                    value = nlohmann::json::parse(e.value);
                } catch (const nlohmann::json::exception&) {
                    problem = "value: is no JSON text";
                }
            if (problem.empty()) {
                problem = Wire::Check<LevelData>(value);
                // The prefix shows that the fault lies in the nested document.
                if (!problem.empty()) problem = "value." + problem;
            }
            if (problem.empty()) {
                const auto level = Wire::Read<LevelData>(value);
                // A level out of range still fills the record below, but the test after the
                // branches returns before it is stored.
                if (level.levelType < 2 || level.levelType > 4) problem = "value.levelType: must be 2, 3 or 4";
                rep.kind = "event";
                rep.uid = e.uid;
                rep.chn = e.chn;
                rep.levelType = level.levelType;
            }
        }
    } else {
        problem = Wire::Check<CostInfo>(doc);
        if (problem.empty()) {
            const auto c = Wire::Read<CostInfo>(doc);
            rep.kind = "cost";
            rep.uid = c.uid;
            rep.chn = c.chn;
        }
    }
    // The one gate before the storage: the branches report their faults through problem and none
    // of them returns by itself.
    if (!problem.empty()) return Problem(400, problem);
    storage_.Add(rep);
    // The advert path is answered with an AdParam record, the other report paths with the plain
    // Ok.
    if (r.path == "/report/count/adv") return {200, "application/json", Wire::Write(AdParam{0, "ok", {}})};
    return Ok();
}

// Reads the input once, character by character, so the ampersands it writes are not escaped again:
// A&B becomes A&amp;B.
std::string EscapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

Response Routes::Dashboard() {
    const Summary s = storage_.Summarise();
    std::string html =
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Campus analytics</title><style>"
        "body{font-family:sans-serif;margin:2em;color:#222}table{border-collapse:collapse;margin:1em 0}"
        "td,th{border:1px solid #bbb;padding:4px 10px;text-align:right}th{background:#eee}"
        "</style></head><body><h1>Campus analytics</h1>";
    html += "<h2>Daily starts and players</h2><table><tr><th>day</th><th>starts</th><th>players</th></tr>";
    for (const auto& d : s.days)
        html += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td></tr>", EscapeHtml(d.day), d.starts, d.players);
    html += "</table><h2>Starts by channel</h2><table><tr><th>channel</th><th>starts</th></tr>";
    // Channel names come from client reports, so they are escaped before they enter the page.
    for (const auto& c : s.channels)
        html += fmt::format("<tr><td>{}</td><td>{}</td></tr>", EscapeHtml(c.chn), c.starts);
    html += "</table><h2>Advert views by place</h2><table><tr><th>place</th><th>watched</th><th>not watched</th></tr>";
    for (const auto& a : s.adverts)
        html += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td></tr>", a.loc, a.watched, a.notWatched);
    html += "</table><h2>Income</h2><table><tr><th>players with a save</th><th>money</th><th>diamonds</th></tr>";
    // Money is shown rounded to whole units: 1234.56 appears as 1235.
    html += fmt::format("<tr><td>{}</td><td>{:.0f}</td><td>{}</td></tr></table>", s.savesReported, s.money,
                        s.diamonds);
    html += "<h2>Purchases by kind</h2><table><tr><th>kind</th><th>count</th></tr>";
    for (const auto& p : s.purchases) {
        // Report admits only the levels 2, 3 and 4, so for its records the last name stands for 4.
        const char* name = p.levelType == 2 ? "building" : p.levelType == 3 ? "room" : "item level";
        html += fmt::format("<tr><td>{}</td><td>{}</td></tr>", name, p.count);
    }
    html += "</table></body></html>\n";
    return {200, "text/html; charset=utf-8", html};
}

}  // namespace campus_server
