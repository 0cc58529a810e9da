#pragma once
// The card rules: a card's value at a level, shards and levels, the combined effect of the owned cards
// on the economy, the free box's countdown, the daily box refresh and the draw of a box's cards.
// Static: the state lives in the save and in the game context.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "cards/CardItemStruct.h"
#include "config/ConfigRows.h"
#include "foundation/Constant.h"
#include "foundation/Game.h"

struct LocalDateTime;

class CardSystem {
public:
    enum class CardMainType : int { Property = 0, Income = 1, Cost = 2, Time = 3, Speed = 4 };
    // Income streams.
    enum class CardInComeType : int {
        Fund = 0,
        Admission = 1,
        Graduation = 2,
        OffLine = 3,
        AD = 4,
        Building = 5,
        Map = 6
    };
    enum class CardCostType : int { CreateBuilding = 0, CreateRoom = 1, LvUpItem = 2 };
    enum class CardPropertyAddType : int { Single = 0, Total = 1 };

    struct CardProperty {
        Constant::StudentPropertyName name = Constant::StudentPropertyName::Default;
        float value = 0;
        CardPropertyAddType addType = CardPropertyAddType::Total;
    };

    // The free box's id in the box table and the save.
    static constexpr int FREE_BOX_ID = 4;
    static constexpr int BOX_COUNT = 4;

    // --- Presentation ---
    static constexpr const char* CARD_BG_PATH = "Image/Card/CardBg";
    static constexpr const char* CARD_ICON_PATH = "Image/Card/CardIcon";
    static constexpr const char* GRAY_MAT_PATH = "Material/UI/ImageGrey";
    static constexpr const char* CARD_ATTRIBUTE_ICON_PATH = "Image/Card/AttributeIcon";
    // By rarity (ordinary, rare, epic).
    static constexpr std::array<const char*, 3> ColorLvBgStrings{"#383B9A", "#6D2078", "#6F3712"};
    static constexpr std::array<const char*, 3> ColorNameStrings{"#69D5F1", "#E89BF9", "#FFE4A3"};
    static constexpr std::array<const char*, 3> ColorBgStrings{"#5155B3", "#32153E", "#662A21"};
    static constexpr std::array<const char*, 3> ColorDesStrings{"#FFFFFF", "#F3C5B1", "#D98A68"};
    static constexpr std::array<const char*, 3> ColorLiZiStrings{"#234BFF", "#D100FF", "#FF2800"};
    // The fourth entry is for a card not owned.
    static constexpr std::array<const char*, 4> ColorOutlineStrings{"#8da0fa", "#c749fc", "#c3663d", "#939393"};
    static constexpr const char* GrayColor = "#919191";

    // Wires the collection screen's test buttons.
    GAME_STATIC(bool, IsDebug, false)
    // True while the collection screen is open (special events wait).
    GAME_STATIC(bool, CardIsOpen, false)
    // The last countdown text published.
    GAME_STATIC(std::string, BoxFreeTime, "0")

    // --- Levels and shards ---
    static float GetAttributeCurLv(int lv, const Ondo::Data::CardConfig& config);
    // Shards needed to leave level curLv.
    static int GetCurLvTotalChip(int curLv, int chipFactor);
    // [new level, new shards] after adding chipAdd shards.
    static std::pair<int, int> GetLvUpLvAndChip(int curLv, int curChip, int chipAdd, int chipFactor);
    // Adds shards to a card (a first shard makes it owned at level 1) and answers what changed; id 0
    // in the answer when the table has no such card (nothing granted).
    static CardItemStruct AddCardChip(int cardId, int count);

    // --- Effects of the owned cards ---
    static float GetCardAddValue(CardMainType mainType, int cardId);
    static float GetInCome(CardInComeType type, int type2);
    // Never below Config::CARD_MIN_COST_FACTOR, so cards never make building free.
    static float GetCost(CardCostType type, int type2);
    static CardProperty GetProperty(int roomType);
    static int GetAddOffLineTime();
    static float GetStudentSpeedFactor();

    // --- Free box countdown and daily refresh ---
    static void StartTimer();
    static void StopTimer();
    static bool IsTimerRunning();
    // Counts the free box's wait; the clock calls it every frame once loading is done.
    static void SaveTimeSinceStart();
    // The free box's countdown text: "mm:ss" while waiting, "00:00" when ready, "" when none is left
    // today. Stops the countdown when ready or none is left, unless isInit.
    static std::string FreeBoxCanGet(bool isInit);
    // Publishes the countdown text (OnCardRedPointShow) when it changed.
    static void SetBoxFreeTime();
    static std::string FormatTime(int seconds);
    // Zeroes the daily box counters on the first start of a later day (server time).
    static void RefreshBoxGetCounts();
    static bool IsOneDay(const LocalDateTime& t1, const LocalDateTime& t2);
    // Creates whichever of the box records 1-4 are missing.
    static void EnsureBoxRecords();

    // --- Drawing ---
    // The cards of one opening of the box, in display order.
    static std::vector<Ondo::Data::CardConfig> DrawCards(const Ondo::Data::CardBoxConfig& box);
    static std::vector<const Ondo::Data::CardConfig*> GetCardConfigs(int type);
    static int GetWeightSum(int type);
    static int GetSum(const std::vector<const Ondo::Data::CardConfig*>& list, int index);
    // Appends `count` cards of the rarity, each picked by weight.
    static void GetCard(std::vector<Ondo::Data::CardConfig>& resultList, int type, int count);
    // Reorders in place; the first card always ends last.
    static void RandomSort(std::vector<Ondo::Data::CardConfig>& list);
};
