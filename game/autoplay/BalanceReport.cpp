/*
 * Turns a BalanceLog into a report, either JSON or a single HTML page with its charts drawn as
 * inline SVG. WriteReport picks the format from the file's extension. ReportHtml takes its figures
 * from the log, except the longest wait, which it reads out of ReportJson's result so that the sum
 * is done in one place. The helpers between them return finished pieces of markup, which the page
 * joins in reading order. The log is only read, and nothing is kept between calls.
 */
#include "autoplay/BalanceReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>

namespace AutoPlay {

// The key names are a contract with whoever reads the file, and ReportHtml reads one of them too.
// Times keep the log's units, so some keys end in minute and others in hour.
nlohmann::json ReportJson(const BalanceLog& log) {
    nlohmann::json j;
    j["hours"] = log.hours;
    j["purchases"] = log.purchases.size();
    const auto first = log.FirstPurchaseMinute();
    // Null, not 0, when nothing was bought: 0 would read as a purchase at the very start.
    j["first_purchase_minute"] = first ? nlohmann::json(*first) : nlohmann::json(nullptr);
    j["campus_unlock_hour"] = log.campusUnlockHour ? nlohmann::json(*log.campusUnlockHour) : nlohmann::json(nullptr);
    j["dead_end_days"] = log.deadEndDays.size();
    j["dead_end_day_list"] = log.deadEndDays;
    // Set to an empty object first, so a run without refusals writes an empty object; otherwise
    // the key would be missing. The other maps below do the same.
    j["refusals"] = nlohmann::json::object();
    for (const auto& [reason, n] : log.refusals) j["refusals"][reason] = n;
    j["check_do_disagreements"] = log.disagreements;
    j["purchases_by_kind"] = nlohmann::json::object();
    for (const auto& [kind, n] : log.PurchasesByKind()) j["purchases_by_kind"][kind] = n;
    j["lowest_money"] = log.lowestMoney;
    j["boxes_opened"] = log.boxesOpened;
    j["adverts_watched"] = log.advertsWatched;
    // The longest wait between purchases, in game minutes (from the run's start for the first).
    double longest = 0, prev = 0;
    // Relies on purchases being in time order. Purchases at minutes 10, 15 and 60 give waits of
    // 10, 5 and 45, so the result is 45. The time after the last purchase is not counted, and no
    // purchases give 0.
    for (const auto& p : log.purchases) longest = std::max(longest, p.minute - prev), prev = p.minute;
    j["longest_wait_minutes"] = longest;
    j["missions_claimed"] = log.missionMinutes.size();
    j["events_met"] = log.eventsMet;
    j["money_idle_hours"] = log.MoneyIdleHours();
    // Stars and card levels are standing totals, so the last sample holds the final figure. The
    // empty check must stay, because back() on an empty vector is undefined.
    j["stars"] = log.samples.empty() ? 0.f : log.samples.back().stars;
    j["card_levels"] = log.samples.empty() ? 0 : log.samples.back().cardLevels;
    j["first_building_minute"] = nlohmann::json::object();
    // JSON object keys are strings, so the ids are converted. They then sort as text, with 10
    // before 2.
    for (const auto& [id, minute] : log.FirstBuildingMinute()) j["first_building_minute"][std::to_string(id)] = minute;
    j["top_level_minute"] = nlohmann::json::object();
    for (const auto& [id, minute] : log.topLevelMinute) j["top_level_minute"][std::to_string(id)] = minute;
    // Assigning the array yields a reference to the stored element, so the loop fills the report
    // itself and not a copy. With nothing to add, the value stays an empty array, not null.
    auto& offline = j["offline_pays"] = nlohmann::json::array();
    for (const auto& o : log.offline)
        offline.push_back({{"hour", o.hour}, {"away_seconds", o.awaySeconds}, {"paid_seconds", o.paidSeconds},
                           {"capped", o.capped}, {"amount", o.amount}});
    j["popups_left_open"] = log.popupsLeftOpen;
    j["longest_unaffordable_minutes"] = nlohmann::json::object();
    for (const auto& [map, minutes] : log.longestUnaffordableMinutes)
        j["longest_unaffordable_minutes"][std::to_string(map)] = minutes;
    auto& list = j["purchase_list"] = nlohmann::json::array();
    for (const auto& p : log.purchases)
        list.push_back({{"minute", p.minute}, {"kind", p.kind}, {"action", p.key}, {"price", p.price}});
    auto& series = j["series"] = nlohmann::json::array();
    for (const auto& s : log.samples)
        series.push_back({{"hour", s.hour}, {"money", s.money}, {"diamonds", s.diamonds}, {"income", s.income},
                          {"students", s.students}, {"beds", s.beds}, {"stars", s.stars},
                          {"card_levels", s.cardLevels}, {"missions_claimed", s.missionsClaimed},
                          {"events_met", s.eventsMet}, {"campus", s.campus}, {"money_idle", s.moneyIdle}});
    return j;
}

namespace {

// Makes text fit for element content and double-quoted attributes. It reads the input once and
// writes to a separate string, so the ampersand of an entity just added is not escaped again.
// Bytes of multi-byte UTF-8 characters never match these cases and pass through whole.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// One curve of a plot, with points as game hour and value. The name is escaped when drawn but the
// colour is not, so the colour must be a plain CSS value.
struct Line {
    std::string name, colour;
    std::vector<std::pair<double, double>> points;
};

// A line plot over game hours with its axes, the highest value and the last hour labelled.
std::string Plot(const std::string& title, const std::vector<Line>& lines) {
    // L, B, T and R are the left, bottom, top and right margins. They leave a drawing area 640 -
    // 60 - 16 = 564 wide and 220 - 30 - 24 = 166 high.
    constexpr double W = 640, H = 220, L = 60, B = 30, T = 24, R = 16;
    // Starting at 1 keeps the scaling below from dividing by zero when there are no points or all
    // are 0. The maxima cover all the lines, so curves in one plot can be compared directly.
    double maxX = 1, maxY = 1;
    for (const auto& l : lines)
        for (auto [x, y] : l.points) maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    // With 24 hours as the maximum, hour 12 lands at 60 + 0.5 * 564 = 342.
    auto px = [&](double x) { return L + x / maxX * (W - L - R); };
    // SVG's y grows downwards, so the value is subtracted from the bottom axis: 0 lands at 190 and
    // the highest value at 24.
    auto py = [&](double y) { return H - B - y / maxY * (H - B - T); };
    // The placeholders are numbered because sizes and axis ends recur. A new argument belongs at
    // the end, since one put in the middle would shift the numbers of those after it.
    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\">"
        "<rect width=\"{0}\" height=\"{1}\" fill=\"#fbfbf7\"/>"
        "<text x=\"{2}\" y=\"16\" font-size=\"13\" font-family=\"sans-serif\">{3}</text>"
        "<line x1=\"{2}\" y1=\"{4}\" x2=\"{5}\" y2=\"{4}\" stroke=\"#555\"/>"
        "<line x1=\"{2}\" y1=\"{6}\" x2=\"{2}\" y2=\"{4}\" stroke=\"#555\"/>"
        "<text x=\"{7}\" y=\"{8}\" font-size=\"11\" text-anchor=\"end\" font-family=\"sans-serif\">{9:.0f}</text>"
        "<text x=\"{5}\" y=\"{10}\" font-size=\"11\" text-anchor=\"end\" font-family=\"sans-serif\">{11:.0f} h</text>",
        W, H, L, Escape(title), H - B, W - R, T, L - 4, T + 4, maxY, H - 10, maxX);
    // The legend starts past the title (about 7 px a character at this size).
    double legend = std::max(L + 200, L + 7.0 * static_cast<double>(title.size()) + 24);
    for (const auto& l : lines) {
        std::string pts;
        for (auto [x, y] : l.points) pts += fmt::format("{:.1f},{:.1f} ", px(x), py(y));
        svg += fmt::format("<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"1.5\" points=\"{}\"/>", l.colour, pts);
        svg += fmt::format("<text x=\"{:.0f}\" y=\"16\" font-size=\"12\" fill=\"{}\" font-family=\"sans-serif\">{}</text>",
                           legend, l.colour, Escape(l.name));
        // The step is fixed, whatever the name's length. For the 31-character title "Missions
        // claimed and events met" the names start at 60 + 217 + 24 = 301 and at 411.
        legend += 110;
    }
    return svg + "</svg>";
}

// Draws one horizontal bar per entry, in the map's key order and not by size, with the label on
// the left and the count after the bar.
std::string Bars(const std::string& title, const std::map<std::string, int>& values) {
    constexpr double W = 640, rowH = 22, L = 160;
    // An empty map still gets the height of one row, 30 + 22 = 52, so the title has its box.
    const double H = 30 + rowH * std::max<size_t>(1, values.size());
    // At least 1, since the bar width is divided by it.
    int maxV = 1;
    for (const auto& [k, v] : values) maxV = std::max(maxV, v);
    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\">"
        "<rect width=\"{0}\" height=\"{1}\" fill=\"#fbfbf7\"/>"
        "<text x=\"8\" y=\"16\" font-size=\"13\" font-family=\"sans-serif\">{2}</text>",
        W, H, Escape(title));
    double y = 26;
    for (const auto& [k, v] : values) {
        // The 60 leaves room for the count to the right of the longest bar. The full width is 640
        // - 160 - 60 = 420, so a count of 3 against a maximum of 12 gives 105. W is a double, so
        // the integer counts do not truncate the result.
        const double w = (W - L - 60) * v / maxV;
        svg += fmt::format(
            "<text x=\"{:.0f}\" y=\"{:.0f}\" font-size=\"12\" text-anchor=\"end\" font-family=\"sans-serif\">{}</text>"
            "<rect x=\"{:.0f}\" y=\"{:.0f}\" width=\"{:.1f}\" height=\"{:.0f}\" fill=\"#4a7fb5\"/>"
            "<text x=\"{:.1f}\" y=\"{:.0f}\" font-size=\"12\" font-family=\"sans-serif\">{}</text>",
            L - 6, y + 14, Escape(k), L, y + 2, w, rowH - 6, L + w + 4, y + 14, v);
        y += rowH;
    }
    return svg + "</svg>";
}

// Escapes both cells, so callers pass plain text; markup or text already escaped would show up
// literally.
std::string Figure(const std::string& name, const std::string& value) {
    return fmt::format("<tr><th>{}</th><td>{}</td></tr>", Escape(name), Escape(value));
}

}  // namespace

// The page holds its own styles and drawings and loads nothing else, so the file can be moved or
// opened alone.
std::string ReportHtml(const BalanceLog& log, const std::string& title) {
    Line money{"money", "#2a7d2a", {}}, income{"income per hour", "#b5651d", {}}, students{"students", "#4a7fb5", {}},
        beds{"beds", "#999", {}};
    for (const auto& s : log.samples) {
        money.points.emplace_back(s.hour, s.money);
        income.points.emplace_back(s.hour, s.income);
        students.points.emplace_back(s.hour, s.students);
        beds.points.emplace_back(s.hour, s.beds);
    }
    Line stars{"stars", "#c9a400", {}}, cards{"card levels", "#b53d7a", {}}, missions{"missions claimed", "#2a7d2a", {}},
        events{"events met", "#b5651d", {}}, idle{"money idle (1 = yes)", "#b53d3d", {}};
    for (const auto& s : log.samples) {
        stars.points.emplace_back(s.hour, s.stars);
        cards.points.emplace_back(s.hour, s.cardLevels);
        missions.points.emplace_back(s.hour, s.missionsClaimed);
        events.points.emplace_back(s.hour, s.eventsMet);
        // A flag drawn as 0 or 1 fills the plot's full height, because Plot's scale never tops out
        // below 1.
        idle.points.emplace_back(s.hour, s.moneyIdle ? 1 : 0);
    }
    // Purchases are timed in minutes but plots run in hours, hence the division by 60. The value
    // is the running count: a third purchase at minute 90 becomes the point 1.5, 3.
    Line bought{"purchases so far", "#7a3db5", {}};
    for (size_t i = 0; i < log.purchases.size(); ++i)
        bought.points.emplace_back(log.purchases[i].minute / 60, static_cast<double>(i + 1));

    const auto j = ReportJson(log);
    std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + Escape(title) +
                       "</title><style>body{font-family:sans-serif;margin:24px;background:#fff}"
                       "table{border-collapse:collapse;margin:12px 0}th,td{border:1px solid #ccc;padding:3px 8px;"
                       "text-align:left}svg{display:block;margin:10px 0}</style></head><body>";
    page += "<h1>" + Escape(title) + "</h1><table>";
    page += Figure("game hours played", fmt::format("{:.1f}", log.hours));
    page += Figure("purchases", std::to_string(log.purchases.size()));
    const auto first = log.FirstPurchaseMinute();
    page += Figure("first purchase", first ? fmt::format("game minute {:.1f}", *first) : "none");
    // The json object is const here, so reading a key it lacks would be undefined instead of
    // adding it. The name must match the one ReportJson writes.
    page += Figure("longest wait between purchases",
                   fmt::format("{:.0f} game minutes", j["longest_wait_minutes"].get<double>()));
    page += Figure("second campus opened",
                   log.campusUnlockHour ? fmt::format("game hour {:.1f}", *log.campusUnlockHour) : "not yet");
    for (const auto& [map, minutes] : log.longestUnaffordableMinutes)
        page += Figure(fmt::format("campus {}: longest time with nothing worth buying affordable", map),
                       fmt::format("{:.0f} game minutes", minutes));
    // The separator goes before each entry but the first, so days 2 and 5 read "2, 5". The lists
    // further down are joined the same way.
    std::string dead;
    for (int d : log.deadEndDays) dead += (dead.empty() ? "" : ", ") + std::to_string(d);
    page += Figure("dead-end days", dead.empty() ? "none" : dead);
    page += Figure("lowest money", fmt::format("{:.0f}", log.lowestMoney));
    page += Figure("boxes opened / adverts watched", fmt::format("{} / {}", log.boxesOpened, log.advertsWatched));
    page += Figure("check and do disagreed", std::to_string(log.disagreements.size()));
    page += Figure("missions claimed / events met", fmt::format("{} / {}", log.missionMinutes.size(), log.eventsMet));
    page += Figure("hours with money left idle", std::to_string(log.MoneyIdleHours()));
    std::string firsts;
    // Ordered by building id, not by time, because the map sorts by its key.
    for (const auto& [id, minute] : log.FirstBuildingMinute())
        firsts += fmt::format("{}building {}: hour {:.1f}", firsts.empty() ? "" : ", ", id, minute / 60);
    page += Figure("first of each building", firsts.empty() ? "none bought" : firsts);
    std::string tops;
    for (const auto& [id, minute] : log.topLevelMinute)
        tops += fmt::format("{}item {}: hour {:.1f}", tops.empty() ? "" : ", ", id, minute / 60);
    page += Figure("top level reached, by item kind", tops.empty() ? "none" : tops);
    // One row per answered popup, such as "120 for 7200 s away (3600 s paid, capped)". The capped
    // mark comes from the log and is not worked out from the two times.
    for (const auto& o : log.offline)
        page += Figure(fmt::format("offline pay after hour {:.1f}", o.hour),
                       fmt::format("{:.0f} for {} s away ({} s paid{})", o.amount, o.awaySeconds, o.paidSeconds,
                                   o.capped ? ", capped" : ""));
    if (!log.popupsLeftOpen.empty()) {
        std::string open;
        for (const auto& p : log.popupsLeftOpen) open += (open.empty() ? "" : ", ") + p;
        page += Figure("popups left open", open);
    }
    page += "</table>";
    // Lines given to one Plot share its vertical scale. Money and income are drawn apart, so
    // neither is flattened by the other, while students and beds go together to show the gap
    // between them.
    page += Plot("Money", {money});
    page += Plot("Income per game hour", {income});
    page += Plot("Students and beds", {students, beds});
    page += Plot("Stars", {stars});
    page += Plot("Card levels", {cards});
    page += Plot("Missions claimed and events met", {missions, events});
    page += Plot("Money left idle", {idle});
    page += Plot("Purchases over game time", {bought});
    page += Bars("Purchases by kind", log.PurchasesByKind());
    page += Bars("Refusals met, by reason", log.refusals);
    // The heading and list appear only when there is something to list; the count in the table
    // above is shown even at 0.
    if (!log.disagreements.empty()) {
        page += "<h2>Refused after the check allowed</h2><ul>";
        for (const auto& d : log.disagreements) page += "<li>" + Escape(d) + "</li>";
        page += "</ul>";
    }
    page += "<h2>Purchases</h2><table><tr><th>game minute</th><th>kind</th><th>action</th><th>price</th></tr>";
    for (const auto& p : log.purchases)
        page += fmt::format("<tr><td>{:.1f}</td><td>{}</td><td>{}</td><td>{:.0f}</td></tr>", p.minute, Escape(p.kind),
                            Escape(p.key), p.price);
    return page + "</table></body></html>\n";
}

// Replaces a file already at the path, but does not create a missing folder: opening then fails
// and the result is false. False also means the stream had failed by the end of the writing.
bool WriteReport(const BalanceLog& log, const std::filesystem::path& path, const std::string& title) {
    std::ofstream out(path);
    if (!out) return false;
    // The extension includes its dot and is compared as written, so "run.v2.html" gives a page,
    // while "run.HTML" or a name without an extension gives JSON.
    const auto ext = path.extension().string();
    if (ext == ".html" || ext == ".htm")
        out << ReportHtml(log, title);
    else
        out << ReportJson(log).dump(2) << "\n";
    return static_cast<bool>(out);
}

}  // namespace AutoPlay
