/*
 * Tests loaded config tables as a whole and throws engine::ContentError at the first fault, so a
 * normal return means the rules of the called function held. The three public functions take the
 * manager read-only, keep no state and do not depend on each other, so they can run in any order
 * once the tables and the card index are filled. Rows are walked by index because RowLabel takes
 * the position as well as the id.
 */
#include "config/ConfigRules.h"

#include <string>
#include <utility>

#include "config/ConfigReader.h"
#include "config/GameConfigManager.h"

namespace Ondo::Data {

namespace {

// The text in what becomes the middle of the message: "the buildings" gives "the table has no
// rows; the buildings need at least one". The row part stays empty, as there is no row to point
// at.
void RequireRows(const GameConfigManager& c, const std::string& path, size_t rows, const char* keyName,
                 const char* what) {
    if (rows == 0)
        throw engine::ContentError(c.FileName(path), "", keyName,
                                   std::string("the table has no rows; ") + what + " need at least one");
}

// Zero passes, so a free item or an unpaid role is allowed. Int and float columns both widen to
// double without loss, which lets one helper serve prices, stars and reward counts.
void NotNegative(const RowPlace& place, const std::string& key, double value) {
    if (value < 0) place.Fail(key, "must not be negative, found " + std::to_string(value));
}

}  // namespace

void CheckRequiredTables(const GameConfigManager& c) {
    RequireRows(c, c.actionFile, c.m_actionConfig.size(), "id", "the items' points");
    RequireRows(c, c.roomFile, c.m_roomConfig.size(), "id", "the buildings");
    RequireRows(c, c.itemFile, c.m_itemConfig.size(), "id", "the rooms");
    RequireRows(c, c.buildingFile, c.m_buildingConfig.size(), "id", "the campuses");
    RequireRows(c, c.scheduleFile, c.m_mapSchedule.size(), "id", "business hours and shifts");
    RequireRows(c, c.roleFile, c.m_roleConfig.size(), "id", "registration and staff");
    RequireRows(c, c.mapFile, c.m_mapConfig.size(), "id", "the game");
    // This table and the next are keyed by roomId and roomType, so the error names those columns
    // instead of id.
    RequireRows(c, c.eventFile, c.m_eventConfig.size(), "roomId", "students' visits");
    RequireRows(c, c.studentActivityFile, c.m_studentActivity.size(), "roomType", "students' choices of room");
}

void CheckAmounts(const GameConfigManager& c) {
    for (size_t i = 0; i < c.m_roomConfig.size(); ++i) {
        const auto& r = c.m_roomConfig[i];
        NotNegative({c.FileName(c.roomFile), RowLabel(i, "id", r.id)}, "cost", r.cost);
    }
    for (size_t i = 0; i < c.m_buildingConfig.size(); ++i) {
        const auto& r = c.m_buildingConfig[i];
        NotNegative({c.FileName(c.buildingFile), RowLabel(i, "id", r.id)}, "cost", r.cost);
    }
    for (size_t i = 0; i < c.m_itemConfig.size(); ++i) {
        const auto& r = c.m_itemConfig[i];
        const RowPlace place{c.FileName(c.itemFile), RowLabel(i, "id", r.id)};
        for (size_t k = 0; k < r.datachangearray.size(); ++k) {
            const auto& lv = r.datachangearray[k];
            // k counts from zero: a negative price in the second level is reported as
            // datachangearray[1].price.
            const std::string key = "datachangearray[" + std::to_string(k) + "].";
            NotNegative(place, key + "cost", lv.cost);
            NotNegative(place, key + "price", lv.price);
            NotNegative(place, key + "time", lv.time);
        }
    }
    for (size_t i = 0; i < c.m_roleConfig.size(); ++i) {
        const auto& r = c.m_roleConfig[i];
        const RowPlace place{c.FileName(c.roleFile), RowLabel(i, "id", r.id)};
        NotNegative(place, "guYongCost", r.guYongCost);
        NotNegative(place, "hourCost", r.hourCost);
    }
    for (size_t i = 0; i < c.m_mapConfig.size(); ++i) {
        const auto& r = c.m_mapConfig[i];
        const RowPlace place{c.FileName(c.mapFile), RowLabel(i, "id", r.id)};
        NotNegative(place, "unlockCost", r.unlockCost);
        NotNegative(place, "needStar", r.needStar);
    }
    for (size_t i = 0; i < c.m_mapTaskConfig.size(); ++i) {
        const auto& campus = c.m_mapTaskConfig[i];
        const RowPlace place{c.FileName(c.taskFile), RowLabel(i, "id", campus.id)};
        for (size_t j = 0; j < campus.tasks.size(); ++j)
            NotNegative(place, "tasks[" + std::to_string(j) + "].awardValue", campus.tasks[j].awardValue);
    }
    for (size_t i = 0; i < c.SevenDayLoginConfigs.size(); ++i) {
        const auto& r = c.SevenDayLoginConfigs[i];
        NotNegative({c.FileName(c.sevenLoginFile), RowLabel(i, "id", r.id)}, "count", r.count);
    }
}

void CheckLoginTrack(const GameConfigManager& c) {
    const auto& rows = c.SevenDayLoginConfigs;
    if (rows.empty()) return;
    const std::string file = c.FileName(c.sevenLoginFile);
    // Days are told apart by position alone: index 1 is day 2 and index 6 is day 7, whatever their
    // ids, so the count must be settled first.
    if (rows.size() != 7)
        throw engine::ContentError(file, "", "id",
                                   "the login track has " + std::to_string(rows.size()) + " days; it needs seven");
    constexpr int kCardReward = 2;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        const RowPlace place{file, RowLabel(i, "id", r.id)};
        const bool cardDay = i == 1 || i == 6;
        if (cardDay && r.rewardType != kCardReward)
            place.Fail("rewardType", "day " + std::to_string(i + 1) + " shows a card: it must give card shards (2)");
        // Rows with another reward type leave here and may have an empty rewardId; the card rules
        // below hold for card rewards on any day.
        if (r.rewardType != kCardReward) continue;
        if (r.rewardId.empty()) place.Fail("rewardId", "a card reward names its card in rewardId[0]");
        // Reading rewardId[0] relies on Fail having thrown for an empty list. Entries after the
        // first are not looked at.
        if (!c.CardConfigDic.contains(r.rewardId[0]))
            place.Fail("rewardId", "card " + std::to_string(r.rewardId[0]) + " is not in the card table");
    }
}

}  // namespace Ondo::Data
