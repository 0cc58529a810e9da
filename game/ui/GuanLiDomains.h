#pragma once
// The figures of the management popup, computed from the save, the tables and the live roster. They
// change nothing; the popup only shows them and opens other screens.
#include <array>
#include <string>
#include <vector>

#include "foundation/Constant.h"

namespace Ondo::Data {
struct MapData;
}

// A property row of page 1 (set in the popup's template).
struct StudentPropertyDomain {
    std::string mainProperty, leftDesc, rightDesc, BtnDesc;
    std::string propertyIcon, progressIcon;  // sprites
};

struct NewBuidldingDomain {
    int id = 0;
    int builtNum = 0;
    int builtMax = 0;
    std::string name, des;
    float cost = 0;
    // The building the row's button offers: the first one of its kind not built yet (-1: all are).
    int nextIdx = -1;
};

struct SubBuidldingShouRuDomain {
    int id = 0;
    std::string name, openTime;
    float earn = 0;
    float lvupPercent = 0;
    int targetBuilidIdx = -1;
    int targetRoomIdx = -1;
};

struct SubSuSheShouRuDomain {
    int curLv = 0;
    int curMaxLv = 0;
    float earn = 0;
    int targetBuilidIdx = 0;
    int targetRoomIdx = 0;
};

struct SubWorkerDomain {
    int id = 0;
    std::string name, workTime;
    float cost = 0;
    int curCount = 0;
    int maxCount = 0;
};

// Page 2's figures: per hour, the facilities, dormitories and fund; wages; registered students and
// student beds; and the net result (dormitories plus fund, doubled while double income runs, less wages).
struct GuanLiReport {
    float sheshiPerHour = 0;
    float sushe = 0;
    float fund = 0;
    float cost = 0;
    float net = 0;
    int registered = 0;
    int beds = 0;
};

namespace GuanLiDomains {

// Page 0: one entry per building kind in order of first appearance in the save.
std::vector<NewBuidldingDomain> NewBuildings(const Ondo::Data::MapData& map);
// Page 1: the five property totals of the registered students (Satiety, Clean, Mood, Health, Study)
// and their capacity (the property maximum per student).
struct PropertyTotals {
    std::array<float, 5> total{};
    float capacity = 0;
    // Bar i's fill; 0 without students.
    float Fill(size_t i) const { return capacity > 0 ? total[i] / capacity : 0; }
};
PropertyTotals StudentProperties();
// The room type that serves property row i, and the rows' property order.
Constant::RoomType RoomTypeOfRow(size_t row);
Constant::StudentPropertyName PropertyOfRow(size_t row);
// Page 2.
GuanLiReport Report(const Ondo::Data::MapData& map);
// Sub page 0: built buildings per kind that have opening hours.
std::vector<SubBuidldingShouRuDomain> BuildingIncome(const Ondo::Data::MapData& map);
// Sub page 1: every built dormitory room of every built dormitory building.
std::vector<SubSuSheShouRuDomain> DormitoryIncome(const Ondo::Data::MapData& map);
// Sub page 2: a row per built building of each hired role's kinds that has posts.
std::vector<SubWorkerDomain> Workers();

// "{first}:00 - {second}:00" from the first hour range of "a~b", "" when there is none.
std::string OpenTime(const std::string& range);

}  // namespace GuanLiDomains
