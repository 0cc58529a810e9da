/*
 * Tests card and box rows against rules that span several columns or rows, and throws at the first
 * fault. CheckCardRules walks the cards first and passes one map from row to row, so that a
 * property card can be compared with earlier ones for the same room type. It then walks the boxes
 * and finally looks up the four box ids. CheckCard parses number text before judging it, while
 * CheckBox works on columns that are already numbers or lists.
 */
#include "config/CardChecks.h"

#include <map>
#include <numeric>
#include <string>

#include "config/ConfigParse.h"
#include "config/ConfigReader.h"
#include "config/GameConfigManager.h"
#include "foundation/Constant.h"

namespace Ondo::Data {

namespace {

constexpr int kIncomeTypes = 7;  // CardSystem::CardInComeType
constexpr int kCostTypes = 3;    // CardSystem::CardCostType

std::optional<std::vector<int>> Ints(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return ParseIntList(text);
}

// "t" or "t,k" with t below `types` (k a sub-key; for costs -1 stands for every sub-key).
bool IsStreamTarget(const std::string& text, int types) {
    // With a limit of 7, "6" and "6,12" pass and "7" fails. The second number may be any integer.
    auto v = Ints(text);
    return v && (v->size() == 1 || v->size() == 2) && (*v)[0] >= 0 && (*v)[0] < types;
}

void CheckCard(const RowPlace& place, const CardConfig& c, std::map<std::string, int>& propertyOfRoomType) {
    auto kind = Ints(c.attributeType);
    if (!kind || kind->empty() || (*kind)[0] < 0 || (*kind)[0] > 4)
        place.Fail("attributeType", "\"" + c.attributeType +
                                        "\" is not a card kind (\"0,<property>\", \"1\", \"2\", \"3\" or \"4\")");
    const int main = (*kind)[0];
    if (main == 0) {
        if (kind->size() != 2 || !Constant::IsValid<Constant::StudentPropertyName>((*kind)[1]) || (*kind)[1] < 0)
            place.Fail("attributeType",
                       "\"" + c.attributeType + "\": a property card is \"0,<property 0-4>\"");
        auto room = Ints(c.targetData);
        if (!room || room->size() != 1 || !Constant::IsValid<Constant::RoomType>((*room)[0]))
            place.Fail("targetData", "\"" + c.targetData + "\" is not a room type");
        // The room's bonus names one property: the first card's.
        auto [it, fresh] = propertyOfRoomType.emplace(c.targetData, (*kind)[1]);
        // emplace leaves an existing entry alone, so it->second is still the first card's
        // property. After "0,2" for a room type, another "0,2" passes and "0,3" fails.
        if (!fresh && it->second != (*kind)[1])
            place.Fail("attributeType", "room type " + c.targetData + " already has property cards for property " +
                                            std::to_string(it->second));
        // Property cards must leave here, since the checks below accept a single number and would
        // refuse "0,2".
        return;
    }
    // Every other kind is matched by its exact text.
    if (kind->size() != 1 || c.attributeType != std::to_string(main))
        place.Fail("attributeType", "\"" + c.attributeType + "\": expected \"" + std::to_string(main) + "\"");
    // Kinds 3 and 4 compare text, so "00" is refused although it would parse as zero.
    const bool ok = main == 1   ? IsStreamTarget(c.targetData, kIncomeTypes)
                    : main == 2 ? IsStreamTarget(c.targetData, kCostTypes)
                                : c.targetData == "0";
    if (!ok)
        place.Fail("targetData", "\"" + c.targetData + "\" is not a target of this card kind" +
                                     (main == 1   ? " (\"<income 0-6>\" or \"<income>,<key>\")"
                                      : main == 2 ? " (\"<cost 0-2>\", \"<cost>,<key>\" or \"<cost>,-1\")"
                                                  : " (\"0\")"));
}

void CheckBox(const RowPlace& place, const CardBoxConfig& b) {
    // A list of another length is passed over here; CheckCardBoxes, which CheckConfigTables runs
    // earlier, has already refused it.
    if (b.odds.size() == 3 && std::accumulate(b.odds.begin(), b.odds.end(), 0) <= 0)
        place.Fail("odds", "the three weights must have a positive sum");
    // With totalCount 3, guarantees of 2 and 1 just fit, while 2 and 2 fail.
    if (b.xiYouCount + b.shiShiCount > b.totalCount)
        place.Fail("xiYouCount", "the rare and epic guarantees (" + std::to_string(b.xiYouCount) + " + " +
                                     std::to_string(b.shiShiCount) + ") exceed totalCount " +
                                     std::to_string(b.totalCount));
    const bool free = b.type == 3;
    // The comparison works both ways: type 3 on box 2 fails, and so does type 1 on box 4.
    if (free != (b.id == 4))
        place.Fail("type", free ? "the free box (type 3) must be box 4" : "box 4 must be the free box (type 3)");
    if (b.time.empty())
        place.Fail("time", free ? "the free box needs its waits" : "needs the daily count of advert openings");
}

}  // namespace

void CheckCardRules(const GameConfigManager& c) {
    const std::string cardFile = c.FileName(c.cardFile);
    // Declared outside the loop because the one-property rule compares cards across the whole
    // table.
    std::map<std::string, int> propertyOfRoomType;
    for (size_t i = 0; i < c.m_cardConfig.size(); ++i)
        CheckCard(RowPlace{cardFile, RowLabel(i, "id", c.m_cardConfig[i].id)}, c.m_cardConfig[i],
                  propertyOfRoomType);

    const std::string boxFile = c.FileName(c.cardBoxFile);
    for (size_t i = 0; i < c.m_cardBoxConfig.size(); ++i)
        CheckBox(RowPlace{boxFile, RowLabel(i, "id", c.m_cardBoxConfig[i].id)}, c.m_cardBoxConfig[i]);
    // A game without boxes has no box screen to fill; one with boxes shows exactly the four slots.
    if (!c.m_cardBoxConfig.empty())
        for (int id = 1; id <= 4; ++id)
            if (!c.CardBoxConfigDic.contains(id))
                RowPlace{boxFile, ""}.Fail("id", "box " + std::to_string(id) + " is missing (boxes 1-4 fill the box screen)");
}

}  // namespace Ondo::Data
