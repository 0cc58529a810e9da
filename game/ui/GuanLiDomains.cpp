/*
 * Turns the saved map, the config tables and the live student roster into the rows and totals a
 * popup shows. Each public function builds its result afresh and returns it by value; nothing is
 * kept between calls, so they need no call order. A building is built only when isBuilt is exactly
 * 1. Rows that open a building name it by its position among the buildings of the same id, unbuilt
 * ones included, so every helper that handles such a position must count in that same way.
 */
#include "ui/GuanLiDomains.h"

#include <algorithm>
#include <charconv>
#include <map>

#include <fmt/format.h>

#include "config/GameConfigManager.h"
#include "roles/Student.h"
#include "state/Economy.h"
#include "state/GameDataManager.h"
#include "time/TimeManager.h"
#include "ui/UIFormat.h"
#include "world/GameManager.h"

using Constant::BuildingID;
using Constant::RoleID;
using Ondo::Data::BuildingData;
using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;
using Ondo::Data::MapData;

namespace GuanLiDomains {

namespace {

// The save holds plain int ids, so the enum values are cast once here for the comparisons below.
constexpr int kDormitory = static_cast<int>(BuildingID::Dormitory);
constexpr int kDormitoryRoom = static_cast<int>(Constant::RoomID::BedRoom);

// The two whole hours of "a~b"; false when the text holds no such pair.
bool Hours(const std::string& range, int& a, int& b) {
    // Both sides must be whole numbers once outer spaces are trimmed: "8 ~ 20" gives 8 and 20,
    // while "8:00~20" fails because from_chars stops at the colon. When only the second half
    // fails, a has already been written, so callers must use the values only on true.
    const size_t tilde = range.find('~');
    if (tilde == std::string::npos) return false;
    auto read = [](std::string_view s, int& out) {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc{} && end == s.data() + s.size();
    };
    const std::string_view text(range);
    return read(text.substr(0, tilde), a) && read(text.substr(tilde + 1), b);
}

// The top level of an item kind and the price of a level (0 when unknown).
const Ondo::Data::ItemConfig* ItemRow(int itemId) {
    return GameConfigManager::instance().ItemConfig.Get(static_cast<Constant::ItemID>(itemId));
}
// Reads the level field of the last row, so the table's rows must run in rising level order for
// this to be the top.
int TopLevel(int itemId) {
    const auto* row = ItemRow(itemId);
    return row && !row->datachangearray.empty() ? row->datachangearray.back().level : 0;
}
float PriceAt(int itemId, int lv) {
    const auto* row = ItemRow(itemId);
    // Levels count from 1 and the array from 0, so level 3 reads entry 2. Level 0, an unknown item
    // and a level past the table all cost 0.
    if (!row || lv < 1 || lv > static_cast<int>(row->datachangearray.size())) return 0;
    return row->datachangearray[static_cast<size_t>(lv - 1)].price;
}

// Each building's position among the campus's buildings of its id, in save order.
std::vector<int> PositionsById(const MapData& map) {
    // The map starts each id at 0 and the post-increment hands out the next number: ids 3, 5, 3
    // give positions 0, 0, 1. The result runs parallel to map.buildings.
    std::map<int, int> seen;
    std::vector<int> pos;
    pos.reserve(map.buildings.size());
    for (const auto& b : map.buildings) pos.push_back(seen[b.id]++);
    return pos;
}

// The last built building of an id, -1 when none is.
int LastBuilt(const MapData& map, int id) {
    // p advances on unbuilt buildings too, so the result is a position as PositionsById gives it
    // and not a count of built ones.
    int p = 0, last = -1;
    for (const auto& b : map.buildings) {
        if (b.id != id) continue;
        if (b.isBuilt == 1) last = p;
        ++p;
    }
    return last;
}

// False also when the id has fewer than idx + 1 buildings. p++ runs only on an id match, which
// keeps idx counted within the kind.
bool IsBuiltAt(const MapData& map, int id, int idx) {
    int p = 0;
    for (const auto& b : map.buildings)
        if (b.id == id && p++ == idx) return b.isBuilt == 1;
    return false;
}

}  // namespace

// The empty string is the sign for "no usable hours" that BuildingIncome tests for.
std::string OpenTime(const std::string& range) {
    int a = 0, b = 0;
    if (!Hours(range, a, b)) return {};
    return fmt::format("{}:00 - {}:00", a, b);
}

std::vector<NewBuidldingDomain> NewBuildings(const MapData& map) {
    std::vector<NewBuidldingDomain> out;
    const auto& table = GameConfigManager::instance().BuildingConfig;
    for (const auto& b : map.buildings) {
        // A linear search in out, rather than a map, keeps the kinds in the order the save first
        // names them.
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& d) { return d.id == b.id; });
        const bool built = b.isBuilt == 1;
        if (it == out.end()) {
            NewBuidldingDomain d;
            d.id = b.id;
            // A kind without a config row still gets its entry, with empty texts and a cost of 0.
            if (const auto* row = table.Get(static_cast<BuildingID>(b.id))) {
                d.name = row->name;
                d.des = row->des1;
                d.cost = row->cost;
            }
            out.push_back(d);
            // push_back may move the storage, so the iterator is taken again.
            it = out.end() - 1;
        }
        // The first unbuilt one of the kind is the one to offer: builtNum can name a built building
        // when they were built out of order.
        if (!built && it->nextIdx < 0) it->nextIdx = it->builtMax;
        // Raised only after nextIdx was taken, because until then builtMax is this building's own
        // position. Built, unbuilt, built ends with nextIdx 1, builtNum 2 and builtMax 3.
        ++it->builtMax;
        if (built) ++it->builtNum;
    }
    return out;
}

Constant::StudentPropertyName PropertyOfRow(size_t row) {
    using P = Constant::StudentPropertyName;
    // This order and the one in RoomTypeOfRow describe the same five rows and must be changed
    // together; rows 1 and 2 both lead to SuShe. A row past the end gives Default.
    static constexpr P order[] = {P::Satiety, P::Clean, P::Mood, P::Health, P::Study};
    return row < 5 ? order[row] : P::Default;
}

Constant::RoomType RoomTypeOfRow(size_t row) {
    using T = Constant::RoomType;
    static constexpr T types[] = {T::ShiTang, T::SuShe, T::SuShe, T::YiWuShi, T::JiaoShi};
    return row < 5 ? types[row] : T::Default;
}

PropertyTotals StudentProperties() {
    PropertyTotals t;
    // Without a game manager or a student list the totals stay 0, and Fill then returns 0 instead
    // of dividing by zero.
    if (!GameManager::HasInstance()) return t;
    const auto* roles = GameManager::GetInstance()->RoleDic.Get(RoleID::XueSheng);
    if (!roles) return t;
    for (auto* role : *roles) {
        auto* s = dynamic_cast<Objects::Roles::Student*>(role);
        if (!s || !s->IsRegistered) continue;
        // Sums, not averages: capacity grows by one maximum per counted student, so total divided
        // by capacity is the average share. Unregistered students add to neither.
        for (size_t i = 0; i < 5; ++i) t.total[i] += s->property.Value(PropertyOfRow(i));
        t.capacity += Constant::Config::STUDENT_PORPERTY_MAX;
    }
    return t;
}

GuanLiReport Report(const MapData& map) {
    GuanLiReport r;
    float sheshi = 0, e = 0;
    // Both sources fill sheshi, r.sushe and r.fund through their arguments and return the sum used
    // for the net result; Economy stands in while no TimeManager is there.
    if (TimeManager::HasInstance())
        e = TimeManager::GetInstance()->GetSumEarn(sheshi, r.sushe, r.fund);
    else
        e = Economy::GetSumEarn(sheshi, r.sushe, r.fund);
    // The hourly share is rounded to one decimal before it is multiplied by the students. With
    // sheshi 100, 100 / 24 becomes 4.2, so 50 students give 210 and not 208.3.
    const double perStudent = UIFormat::RoundToEven(sheshi / 24.0 * 10) / 10;
    r.sheshiPerHour = static_cast<float>(perStudent * static_cast<double>(map.students.size()));
    r.cost = GameDataManager::instance().GetSumCost();
    r.net = e - r.cost;
    if (GameManager::HasInstance()) {
        auto* gm = GameManager::GetInstance();
        r.registered = gm->GetRegRoleAmount(RoleID::XueSheng);
        r.beds = gm->GetItemPointAmount(Constant::ItemID::Chuang, RoleID::XueSheng);
    }
    return r;
}

std::vector<SubBuidldingShouRuDomain> BuildingIncome(const MapData& map) {
    std::vector<SubBuidldingShouRuDomain> out;
    auto& tables = GameConfigManager::instance();
    const std::vector<int> position = PositionsById(map);
    for (size_t bi = 0; bi < map.buildings.size(); ++bi) {
        const BuildingData& b = map.buildings[bi];
        if (b.isBuilt != 1) continue;
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& d) { return d.id == b.id; });
        if (it == out.end()) {
            SubBuidldingShouRuDomain d;
            d.id = b.id;
            if (const auto* row = tables.BuildingConfig.Get(static_cast<BuildingID>(b.id))) d.name = row->name;
            // The first room whose schedule yields a readable range sets the hours for the whole
            // kind; later rooms and buildings do not change them.
            for (const auto& room : b.rooms) {
                const std::string range = tables.GetScheduleByBuildingId(b.id, room.id).openCLoseTime;
                if (!(d.openTime = OpenTime(range)).empty()) break;
            }
            if (d.openTime.empty()) continue;  // no opening hours: not a kind that earns by the hour
            out.push_back(d);
            it = out.end() - 1;
        }
        // Both sums cover this one building and run on across its rooms. Items in unbuilt rooms
        // raise maxLevel but not level: a built item at 2 of 5 beside an unbuilt one with top 5
        // gives 2 / 10, so lvupPercent is 0.2.
        int level = 0, maxLevel = 0;
        for (size_t i = 0; i < b.rooms.size(); ++i) {
            const auto& room = b.rooms[i];
            for (const auto& item : room.items) {
                if (item.Lv >= 1 && room.isBuilt == 1) {
                    level += item.Lv;
                    it->earn += PriceAt(item.id, item.Lv);
                }
                maxLevel += TopLevel(item.id);
            }
            // The sums here cover rooms 0 to i. If room 0 stands at 5 of 5 the target stays -1; if
            // built room 1 then adds 2 of 5, 7 differs from 10 and the target becomes 1. The first
            // four rooms of a dormitory are never picked by this test.
            if ((i <= 3 && it->id == kDormitory) || maxLevel == 0 || level == maxLevel)
                it->targetRoomIdx = -1;
            else if (it->targetRoomIdx == -1 && room.isBuilt == 1)
                it->targetRoomIdx = static_cast<int>(i);
        }
        it->lvupPercent = maxLevel > 0 ? static_cast<float>(level) / static_cast<float>(maxLevel) : 0;
        if (maxLevel == 0 || level == maxLevel)
            it->targetBuilidIdx = -1;
        else if (it->targetBuilidIdx == -1)
            it->targetBuilidIdx = position[bi];
        if (it->targetRoomIdx == -1) it->targetRoomIdx = 0;
        // LastBuilt cannot return -1 here, since b itself is built and of this kind.
        if (it->targetBuilidIdx == -1) {
            it->targetBuilidIdx = it->id == kDormitory ? 4 : 0;
            // A fixed index can name a building that is not built (or not there): the last built one
            // of the kind is opened instead.
            if (!IsBuiltAt(map, it->id, it->targetBuilidIdx)) it->targetBuilidIdx = LastBuilt(map, it->id);
        }
    }
    return out;
}

std::vector<SubSuSheShouRuDomain> DormitoryIncome(const MapData& map) {
    std::vector<SubSuSheShouRuDomain> out;
    const std::vector<int> position = PositionsById(map);
    for (size_t bi = 0; bi < map.buildings.size(); ++bi) {
        const BuildingData& b = map.buildings[bi];
        if (b.id != kDormitory || b.isBuilt != 1) continue;
        for (size_t i = 0; i < b.rooms.size(); ++i) {
            const auto& room = b.rooms[i];
            // The index saved below counts all rooms of the building, so rooms skipped here still
            // take up a number.
            if (room.id != kDormitoryRoom || room.isBuilt != 1) continue;
            SubSuSheShouRuDomain d;
            for (const auto& item : room.items) {
                // A level below 0 counts as 0 and so cannot pull the room's sum down, while the
                // item's top level is counted whatever its present level.
                d.curLv += std::max(0, item.Lv);
                d.curMaxLv += TopLevel(item.id);
                if (item.Lv >= 1) d.earn += PriceAt(item.id, item.Lv);
            }
            d.targetBuilidIdx = position[bi];
            d.targetRoomIdx = static_cast<int>(i);
            out.push_back(d);
        }
    }
    return out;
}

std::vector<SubWorkerDomain> Workers() {
    std::vector<SubWorkerDomain> out;
    auto& tables = GameConfigManager::instance();
    auto& data = GameDataManager::instance();
    for (const auto& [id, role] : tables.RoleConfig) {
        // Only roles with isNeedZhaoMu set get rows.
        if (!role.isNeedZhaoMu) continue;
        for (const BuildingData* b : data.GetBuildingsData(role.targetBuildIds)) {
            if (!b || b->isBuilt != 1) continue;
            // Several ranges merge into one span from the earliest start to the latest end: "8~12"
            // and "14~20" show as 8:00 - 20:00, without the break. Unreadable entries are skipped.
            int start = 0, end = 0;
            for (const auto& range : tables.GetScheduleByBuildingId(b->id, 0).businessTime) {
                int a = 0, z = 0;
                if (!Hours(range, a, z)) continue;
                // 0 counts as not set yet, so a later entry's value replaces it.
                if (start == 0 || a < start) start = a;
                if (end == 0 || z > end) end = z;
            }
            int built = 0, hired = 0, posts = 0;
            float wages = 0;
            data.GetBuildingAboutWorkers(role, built, hired, posts, wages);
            // Drops rows without posts, so maxCount is at least 1 in each row handed out.
            if (posts < 1) continue;
            out.push_back({role.id, role.name, fmt::format("{}:00 - {}:00", start, end), wages, hired, posts});
        }
    }
    return out;
}

}  // namespace GuanLiDomains
