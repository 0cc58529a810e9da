/*
 * Turns shard counts into levels, turns the owned cards into factors and sums for the economy, and
 * runs the free box's countdown and the daily reset. Card rows come from the config tables and
 * progress from the save; a card counts as owned once it has a save record. Effect queries walk
 * the whole card table and combine the rows whose type and target strings match exactly. For the
 * countdown, SaveTimeSinceStart adds whole seconds to the save, then SetBoxFreeTime asks
 * FreeBoxCanGet for the text and broadcasts it if it changed.
 */
#include "cards/CardSystem.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "config/GameConfigManager.h"
#include "engine/core/Log.h"
#include "foundation/EventManager.h"
#include "foundation/TimeUtil.h"
#include "state/GameDataManager.h"

using engine::Log;
using Ondo::Data::CardBoxData;
using Ondo::Data::CardConfig;
using Ondo::Data::CardData;
using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;

namespace {

// Nothing counts until StartTimer sets running. Only whole seconds reach the save; the fraction
// lives here.
struct Countdown {
    bool running = false;
    float realTimer = 0;  // fraction of a second counted toward the next whole one
};
Countdown& Timer() {
    return GameStatic<Countdown>();
}

const std::vector<CardConfig>& Cards() {
    return GameConfigManager::instance().m_cardConfig;
}

// Null means not owned. The pointer leads into the save's own map, so a later write to that card
// shows through it.
const CardData* Owned(int cardId) {
    const auto& saved = GameDataManager::instance().GetData().CardSaveDic;
    auto it = saved.find(cardId);
    return it == saved.end() ? nullptr : &it->second;
}

// The main type before the comma of attributeType ("0,1" -> "0").
std::string_view MainTypeOf(const std::string& attributeType) {
    // The view points into the row's own string and must not outlive it. Without a comma, find
    // gives npos and substr keeps the whole text.
    std::string_view s = attributeType;
    return s.substr(0, s.find(','));
}

// Builds the text compared with targetData: (5, 3) gives "5,3", while a second value of 0 means
// there is no second part, so (1, 0) gives "1".
std::string Target(int type, int type2) {
    return type2 == 0 ? std::to_string(type) : fmt::format("{},{}", type, type2);
}

}  // namespace

// --- Levels and shards ---

float CardSystem::GetAttributeCurLv(int lv, const CardConfig& config) {
    // Level 1 is worth the base alone, and each further level adds one step: base 0.1 and step
    // 0.05 give 0.2 at level 3.
    if (lv <= 0) return config.attributeBase;
    return config.attributeBase + config.attributeAdd * static_cast<float>(lv - 1);
}

// Leaving level 0 takes a single shard whatever the factor, which is how a first shard makes a
// card owned at level 1.
int CardSystem::GetCurLvTotalChip(int curLv, int chipFactor) {
    return curLv <= 0 ? 1 : curLv * chipFactor;
}

std::pair<int, int> CardSystem::GetLvUpLvAndChip(int curLv, int curChip, int chipAdd, int chipFactor) {
    // The tables refuse a factor below 1; a stray one must still not spin for ever.
    chipFactor = std::max(1, chipFactor);
    int lv = std::max(0, curLv);
    int chip = curChip + chipAdd;
    // Each pass pays for one level and keeps the rest. With factor 10, 35 shards on a new card pay
    // 1, 10 and 20, which ends at level 3 with 4 shards left; the next level would need 30.
    while (chip >= GetCurLvTotalChip(lv, chipFactor)) {
        chip -= GetCurLvTotalChip(lv, chipFactor);
        ++lv;
    }
    return {lv, chip};
}

CardItemStruct CardSystem::AddCardChip(int cardId, int count) {
    CardItemStruct out;
    const CardConfig* row = GameConfigManager::instance().CardConfigDic.Get(cardId);
    if (!row) {
        Log::Error("没有该卡牌配置:{}", cardId);
        return out;
    }
    auto& saved = GameDataManager::instance().GetData().CardSaveDic;
    // The old level, the old shards and isHad have to be read before the record is written below,
    // or a new card would already look owned.
    const CardData* had = Owned(cardId);
    const int oldLv = had ? had->curLv : 0;
    const int oldChip = had ? had->curChip : 0;
    auto [lv, chip] = GetLvUpLvAndChip(oldLv, oldChip, count, row->chipFactor);
    out.id = cardId;
    out.isHad = had != nullptr;
    out.lastChipCount = oldChip;
    out.curChipCount = chip;
    out.chipAddCount = count;
    out.lvAdd = lv - oldLv;
    CardData record;
    record.curLv = lv;
    record.curChip = chip;
    saved[cardId] = record;
    return out;
}

// --- Effects ---

float CardSystem::GetCardAddValue(CardMainType mainType, int cardId) {
    // A card that is not owned, or has no row, answers the neutral value for its type: 1 where
    // callers multiply, 0 where they add. That lets the loops below include every matching row
    // without checking ownership.
    const CardData* had = Owned(cardId);
    const CardConfig* row = GameConfigManager::instance().CardConfigDic.Get(cardId);
    if (!had || !row) {
        switch (mainType) {
            case CardMainType::Income:
            case CardMainType::Cost:
            case CardMainType::Speed:
                return 1;
            default:
                return 0;
        }
    }
    const float v = GetAttributeCurLv(had->curLv, *row);
    switch (mainType) {
        case CardMainType::Income:
        case CardMainType::Speed:
            return 1 + v;
        case CardMainType::Cost:
            // A cost card's value is a positive saving, so 0.03 becomes the factor 0.97, whereas
            // 0.1 on income becomes 1.1.
            return 1 - v;
        case CardMainType::Property:
        case CardMainType::Time:
            return v;
    }
    return 0;
}

// Matching cards multiply rather than add: factors of 1.1 and 1.2 give 1.32. With no matching card
// the result stays 1.
float CardSystem::GetInCome(CardInComeType type, int type2) {
    const std::string target = Target(static_cast<int>(type), type2);
    float m = 1;
    for (const auto& c : Cards())
        if (c.attributeType == "1" && c.targetData == target) m *= GetCardAddValue(CardMainType::Income, c.id);
    return m;
}

float CardSystem::GetCost(CardCostType type, int type2) {
    const std::string target = Target(static_cast<int>(type), type2);
    // A row ending in ",-1" applies to every second value of its cost type, so "1,-1" counts for
    // (1, 3) as well as (1, 7).
    const std::string every = fmt::format("{},-1", static_cast<int>(type));
    float m = 1;
    for (const auto& c : Cards())
        if (c.attributeType == "2" && (c.targetData == target || c.targetData == every))
            m *= GetCardAddValue(CardMainType::Cost, c.id);
    // The floor applies to the finished product, so single cards may go below it on the way.
    return std::max(m, Constant::Config::CARD_MIN_COST_FACTOR);
}

CardSystem::CardProperty CardSystem::GetProperty(int roomType) {
    CardProperty p;
    const std::string target = std::to_string(roomType);
    bool first = true;
    for (const auto& c : Cards()) {
        if (c.targetData != target || MainTypeOf(c.attributeType) != "0") continue;
        // The first matching row in table order names the property, whether or not its card is
        // owned. Later rows only add to the value. For "0,2" the name comes from the 2 after the
        // comma.
        if (first) {
            first = false;
            const size_t comma = c.attributeType.find(',');
            int name = -1;
            if (comma != std::string::npos) {
                try {
                    name = std::stoi(c.attributeType.substr(comma + 1));
                } catch (...) {
                    name = -1;  // the tables refuse such a row
                }
            }
            p.name = Constant::FromInt<Constant::StudentPropertyName>(name).value_or(
                Constant::StudentPropertyName::Default);
        }
        p.value += GetCardAddValue(CardMainType::Property, c.id);
    }
    return p;
}

int CardSystem::GetAddOffLineTime() {
    float sum = 0;
    for (const auto& c : Cards())
        if (c.attributeType == "3" && c.targetData == "0") sum += GetCardAddValue(CardMainType::Time, c.id);
    // The fraction is cut once, after summing, so parts of a second from several cards can still
    // make up a whole one.
    return static_cast<int>(sum);
}

float CardSystem::GetStudentSpeedFactor() {
    float m = 1;
    for (const auto& c : Cards())
        if (c.attributeType == "4" && c.targetData == "0") m *= GetCardAddValue(CardMainType::Speed, c.id);
    return m;
}

// --- Countdown ---

void CardSystem::StartTimer() {
    Timer().running = true;
}

void CardSystem::StopTimer() {
    Timer().running = false;
}

bool CardSystem::IsTimerRunning() {
    return Timer().running;
}

void CardSystem::EnsureBoxRecords() {
    auto& boxes = GameDataManager::instance().GetData().CardBoxSaveDic;
    for (int id = 1; id <= BOX_COUNT; ++id) boxes.try_emplace(id);
}

void CardSystem::SaveTimeSinceStart() {
    auto& t = Timer();
    if (!t.running) return;
    // At most one second is moved per call. After a long frame the surplus stays in realTimer and
    // is worked off over the next frames.
    t.realTimer += Game::Current().Engine().GetTime().deltaTime;
    if (t.realTimer <= 1) return;
    t.realTimer -= 1;
    EnsureBoxRecords();
    // The second has to be stored before SetBoxFreeTime, which computes the remaining wait from
    // curTimer.
    GameDataManager::instance().GetData().CardBoxSaveDic[FREE_BOX_ID].curTimer += 1;
    SetBoxFreeTime();
}

// curTimerIndex picks the current wait from the row's time list: a wait of 300 with 180 already
// counted gives "02:00". A missing row or an index outside the list gives the empty text. With
// isInit the text can be read without stopping the countdown.
std::string CardSystem::FreeBoxCanGet(bool isInit) {
    const auto* row = GameConfigManager::instance().CardBoxConfigDic.Get(FREE_BOX_ID);
    EnsureBoxRecords();
    const CardBoxData& box = GameDataManager::instance().GetData().CardBoxSaveDic[FREE_BOX_ID];
    const int i = box.curTimerIndex;
    if (row && i >= 0 && i < static_cast<int>(row->time.size())) {
        const int r = row->time[i] - box.curTimer;
        if (r > 0) return FormatTime(r);
        if (!isInit) StopTimer();
        return "00:00";
    }
    if (!isInit) StopTimer();
    return "";
}

void CardSystem::SetBoxFreeTime() {
    // Even when the text turns out unchanged and nothing is broadcast, this call may stop the
    // countdown.
    std::string text = FreeBoxCanGet(false);
    if (text == BoxFreeTime()) return;
    // Stored before the broadcast, so a listener that reads BoxFreeTime already sees the new text.
    BoxFreeTime() = text;
    EventManager::Get().OnCardRedPointShow.BroadCastEvent(text);
}

std::string CardSystem::FormatTime(int seconds) {
    const int hours = seconds / 3600 % 24;
    const int minutes = seconds / 60 % 60;
    const int secs = seconds % 60;
    if (hours > 0) return fmt::format("{:02}:{:02}:{:02}", hours, minutes, secs);
    if (minutes > 0) return fmt::format("{:02}:{:02}", minutes, secs);
    return fmt::format("00:{:02}", secs);
}

bool CardSystem::IsOneDay(const LocalDateTime& t1, const LocalDateTime& t2) {
    return t1.IsSameDay(t2);
}

void CardSystem::RefreshBoxGetCounts() {
    const LocalDateTime now = TimeUtil::ServerTime();
    // Without a server time the day is unknown: better no reset than one with a wrong date.
    if (now.year < 2020) return;
    auto& data = GameDataManager::instance();
    auto& save = data.GetData();
    // The first run only notes the day; the box counters keep their values.
    if (save.lastOpenCardDate.empty()) {
        Log::Info("第一次打开卡牌  lastOpenCardDate 为空");
        save.lastOpenCardDate = now.ShortDate();
        return;
    }
    // Only a date that parses and falls on today returns early. An unreadable one goes on to the
    // reset, which also replaces it with a readable date.
    auto last = LocalDateTime::ParseShortDate(save.lastOpenCardDate);
    if (!last)  // an earlier day: the worst it does is give today's boxes again
        Log::Warning("lastOpenCardDate 无法读取: {}", save.lastOpenCardDate);
    else if (IsOneDay(*last, now))
        return;
    Log::Info("第二天刷新");
    EnsureBoxRecords();
    for (auto& [id, box] : save.CardBoxSaveDic) {
        // Time and index go back together, so the box starts again at the first wait of its list.
        box.curTimer = 0;
        box.curTimerIndex = 0;
    }
    save.lastOpenCardDate = now.ShortDate();
    data.SaveGame();
}
