#pragma once
// The game's vocabulary: the enumerations stored as integers in the tables and the save, the tuning
// constants and run-time settings of Config, and the animation clip names.
//
// Every enumeration is declared through an X-list so its value/name table cannot drift from it:
//   Constant::Name(BuildingID::Canteen) == "Canteen"
//   Constant::IsValid<ItemID>(1001), Constant::FromInt<ItemID>(id), Constant::FromName<RoleID>("LaoShi")
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "foundation/Game.h"

namespace Constant {

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};

// Specialised for each enumeration below with `static constexpr std::array entries`.
template <class E>
struct EnumTraits;

template <class E>
constexpr const EnumEntry<E>* FindEntry(int32_t value) {
    for (const auto& e : EnumTraits<E>::entries)
        if (static_cast<int32_t>(e.value) == value) return &e;
    return nullptr;
}

// True when `value` is one of E's declared values (table ids are checked with this).
template <class E>
constexpr bool IsValid(int32_t value) {
    return FindEntry<E>(value) != nullptr;
}

template <class E>
constexpr bool IsValid(E value) {
    return IsValid<E>(static_cast<int32_t>(value));
}

template <class E>
constexpr std::optional<E> FromInt(int32_t value) {
    if (const auto* e = FindEntry<E>(value)) return e->value;
    return std::nullopt;
}

template <class E>
constexpr std::optional<E> FromName(std::string_view name) {
    for (const auto& e : EnumTraits<E>::entries)
        if (e.name == name) return e.value;
    return std::nullopt;
}

// The member's name; empty for a value the enumeration does not declare.
template <class E>
constexpr std::string_view Name(E value) {
    const auto* e = FindEntry<E>(static_cast<int32_t>(value));
    return e ? e->name : std::string_view{};
}

// The member's name, or the number for an undeclared value (for log lines).
template <class E>
std::string NameOrNumber(E value) {
    auto n = Name(value);
    return n.empty() ? std::to_string(static_cast<int32_t>(value)) : std::string(n);
}

template <class E, size_t N>
constexpr bool HasDistinctValues(const std::array<EnumEntry<E>, N>& entries) {
    for (size_t i = 0; i < N; ++i)
        for (size_t j = i + 1; j < N; ++j)
            if (entries[i].value == entries[j].value) return false;
    return true;
}

// Left as written: the formatter re-wraps the X-lists into unreadable shapes.
// clang-format off
#define CONSTANT_ENUM_MEMBER(name, value) name = value,
#define CONSTANT_ENUM_ENTRY(name, value) EnumEntry<E>{E::name, #name},
#define CONSTANT_ENUM(Enum, LIST)                                              \
    enum class Enum : int32_t { LIST(CONSTANT_ENUM_MEMBER) };                  \
    template <>                                                                \
    struct EnumTraits<Enum> {                                                  \
        using E = Enum;                                                        \
        static constexpr std::array entries{LIST(CONSTANT_ENUM_ENTRY)};        \
        static_assert(HasDistinctValues(entries), #Enum " repeats a value");   \
    };

// Campuses; the value is also the campus scene's build index.
#define CONSTANT_MAP_ID(X) X(Default, 0) X(QingBei, 1) X(ChuShi, 2)
CONSTANT_ENUM(MapID, CONSTANT_MAP_ID)

#define CONSTANT_BUILDING_ID(X)                                                                            \
    X(Gate, 0) X(Register, 1) X(Dormitory, 2) X(Canteen, 3) X(Teaching, 4) X(Shop, 5) X(Delivery, 6)       \
    X(Clinic, 7) X(Office, 8) X(PengRen, 9) X(TiYuGuan, 10) X(TuShuGuan, 11) X(Office3, 12)
CONSTANT_ENUM(BuildingID, CONSTANT_BUILDING_ID)

#define CONSTANT_ROOM_ID(X)                                                                                 \
    X(RegisterRoom, 1) X(BedRoom, 2) X(DormitoryAdministratorRoom, 3) X(LaundryRoom, 4) X(WaterRoom, 5)     \
    X(CanteenRoom, 6) X(ClassicClassRoom, 7) X(ChemistryClassRoom, 8) X(MusicClassRoom, 9)                  \
    X(ComputerClassRoom, 10) X(ArtClassRoom, 11) X(ToiletRoom, 12) X(ShopRoom, 13) X(DeliveryRoom, 14)      \
    X(ClinicRoom, 15) X(OfficeRoom, 16) X(MianDianRoom, 17) X(QieCaiRoom, 18) X(ChaoCaiRoom, 19)            \
    X(DiaoKeRoom, 20) X(ShaoKaoRoom, 21) X(TiaoJiuRoom, 22) X(TiYuGuanRoom, 23) X(TuShuGuanRoom, 24)        \
    X(Office2Room, 25)
CONSTANT_ENUM(RoomID, CONSTANT_ROOM_ID)

// What a room is used for (the `type` column of the room table).
#define CONSTANT_ROOM_TYPE(X)                                                                              \
    X(Default, 0) X(BaoDaoShi, 1) X(SuShe, 2) X(SuGuanShi, 3) X(XiYiFang, 4) X(ShuiFang, 5) X(ShiTang, 6)  \
    X(JiaoShi, 7) X(CeSuo, 8) X(Shop, 9) X(KuaiDiZhan, 10) X(YiWuShi, 11) X(BanGongShi, 12)                 \
    X(TiYuGuan, 13) X(TuShuGuan, 14)
CONSTANT_ENUM(RoomType, CONSTANT_ROOM_TYPE)

#define CONSTANT_ROLE_ID(X)                                                                                \
    X(EveryOne, 0) X(XueSheng, 1) X(KuaiDiYuan, 2) X(GuiTaiYuan, 3) X(ShouYinYuan, 4) X(LaoShi, 5)          \
    X(YiSheng, 6) X(ChuShi, 7) X(SuGuan, 8) X(DaFan, 9) X(XiaoZhang, 10) X(DengJiYuan, 11)                  \
    X(TuShuGuan, 12)
CONSTANT_ENUM(RoleID, CONSTANT_ROLE_ID)

// Facility items: 1001-1065 for the first campus's kinds, 2001-2031 for later campuses'.
// Names beginning with "JiangTai" are teachers' podiums.
#define CONSTANT_ITEM_ID(X)                                                                                \
    X(None, 0) X(Chuang, 1001) X(DianNao, 1002) X(MaTong, 1003) X(KongTiao_SS, 1004)                       \
    X(XiShouChi_SS, 1005) X(LinYu, 1006) X(ShuiFangLongTou, 1007) X(XiYiJi, 1008) X(JiangTai_CG, 1009)      \
    X(KeZhuo_CG, 1010) X(JiangTai_HX, 1011) X(KeZhuo_HX, 1012) X(JiangTai_JSJ, 1013) X(KeZhuo_JSJ, 1014)    \
    X(JiangTai_YY, 1015) X(KeZhuo_YY, 1016) X(JiangTai_MS, 1017) X(KeZhuo_MS, 1018) X(TV, 1019)             \
    X(HeiBan, 1020) X(KongTiao_JS, 1021) X(XiaoBianChi, 1022) X(MaTong_Nan, 1023) X(MaTong_Nv, 1024)        \
    X(XiShouChi_JXL, 1025) X(KaoXiang, 1026) X(RanQi, 1027) X(YouZhaGuo, 1028) X(ZhiWuJia_ST, 1029)         \
    X(KongTiao_ST, 1030) X(ZhuoZi, 1031) X(DengZi, 1032) X(DaCanTai, 1033) X(DengJiChu, 1034)               \
    X(ChangYi, 1035) X(GongWei, 1036) X(ShouYinTai, 1037) X(ShuiGuoTan, 1038) X(BingGui, 1039)              \
    X(LengQiGui, 1040) X(LengCangGui, 1041) X(HuoJia_XMB, 1042) X(BaoGuo, 1043) X(HuoJia_KDZ, 1044)         \
    X(GuiTai, 1045) X(BingChuang, 1046) X(YiZi, 1047) X(WenZhenTai, 1048) X(YaoWuGui, 1049)                 \
    X(XinDianTuGui, 1050) X(KongTiao_ZS, 1051) X(ShiWuJia, 1052) X(BiDeng, 1053) X(DiaoShan, 1054)          \
    X(HuaJia, 1055) X(WIFI, 1056) X(XieGui, 1057) X(ChuangLian, 1058) X(DiaoDeng, 1059) X(GuangBo, 1060)    \
    X(ShiZhong, 1061) X(DJ, 1062) X(HuoLan, 1063) X(XiShouChi_ST, 1064) X(ChuangLian2, 1065)                \
    X(JiangTai_MianDianJiangTai, 2001) X(KeZhuo_MianDianKeZhuo, 2002) X(JiangTai_QieCaiJiangTai, 2003)      \
    X(KeZhuo_QieCaiKeZhuo, 2004) X(JiangTai_ChaoCaiJiangTai, 2005) X(KeZhuo_ChaoCaiKeZhuo, 2006)            \
    X(JiangTai_DiaoKeJiangTai, 2007) X(KeZhuo_DiaoKeKeZhuo, 2008) X(JiangTai_ShaoKaoJiangTai, 2009)         \
    X(KeZhuo_ShaoKaoKeZhuo, 2010) X(JiangTai_TiaoJiuJiangTai, 2011) X(KeZhuo_TiaoJiuKeZhuo, 2012)           \
    X(LanQiuChang, 2013) X(PaoBu, 2014) X(JuZhong, 2015) X(LiLiangXunLian, 2016) X(QianTai, 2017)           \
    X(DianNaoZhuo, 2018) X(ShuGui, 2019) X(ShuJia, 2020) X(ShuZhuo, 2021) X(ZhuangShi_MianDian, 2022)       \
    X(ZhuangShi_QieCai, 2023) X(ZhuangShi_ChaoCai, 2024) X(ZhuangShi_DiaoKe, 2025)                          \
    X(ZhuangShi_ShaoKao, 2026) X(ZhuangShi_TiaoJiu, 2027) X(TV_S2, 2028) X(ChuangLian_Chang, 2029)          \
    X(ChuangLian_Duan, 2030) X(DiaoDeng_S2, 2031)
CONSTANT_ENUM(ItemID, CONSTANT_ITEM_ID)

// Student conditions.
#define CONSTANT_BUFF(X)                                                                                   \
    X(NoBuff, 0) X(GanJing, 1) X(BaoShi, 2) X(LaTa, 3) X(JiE, 4) X(YuYue, 5) X(JianKang, 6) X(JuSang, 7)    \
    X(ShengBing, 8) X(BengKui, 9) X(ZhongBing, 10)
CONSTANT_ENUM(Buff, CONSTANT_BUFF)

#define CONSTANT_STUDENT_PROPERTY_NAME(X) \
    X(Default, -1) X(Clean, 0) X(Satiety, 1) X(Mood, 2) X(Health, 3) X(Study, 4)
CONSTANT_ENUM(StudentPropertyName, CONSTANT_STUDENT_PROPERTY_NAME)

// Mission kinds.
#define CONSTANT_TASK_TYPE(X)                                                                              \
    X(Default, 0) X(BuildBuilding, 1) X(BuildRoom, 2) X(LvUpItem, 3) X(HireWorker, 4) X(CompleteEvent, 5)   \
    X(Graduation, 6) X(UnLockMap, 7)
CONSTANT_ENUM(TaskType, CONSTANT_TASK_TYPE)

#define CONSTANT_SPECIAL_EVENT_TYPE(X) X(Nothing, 0) X(Good, 1) X(Bad, 2)
CONSTANT_ENUM(SpecialEventType, CONSTANT_SPECIAL_EVENT_TYPE)

// Rewards of special events.
#define CONSTANT_SPECIAL_AWARD_TYPE(X)                                                                     \
    X(Default, 0) X(Money, 1) X(Student, 2) X(Diamond, 3) X(MoneyBuff, 4) X(TimeBuff, 5) X(CleanBuff, 6)    \
    X(SatietyBuff, 7) X(MoodBuff, 8) X(HealthBuff, 9) X(StudyBuff, 10)
CONSTANT_ENUM(SpecialAwardType, CONSTANT_SPECIAL_AWARD_TYPE)

// Advert purposes reported to the host.
#define CONSTANT_AD_TYPE(X) X(Box1, 10) X(Box2, 11) X(Box3, 12) X(SevenLogin, 13)
CONSTANT_ENUM(AdType, CONSTANT_AD_TYPE)

#define CONSTANT_ACTIVITY_SCENE_STATE(X) X(Loading, 0) X(Running, 1)
CONSTANT_ENUM(ActivitySceneState, CONSTANT_ACTIVITY_SCENE_STATE)

// The `roomLimitType` column of the student-activity table.
#define CONSTANT_STUDENT_ACTIVITY_LIMIT_TYPE(X) \
    X(NoLimit, 0) X(TimeLineLimit, 1) X(OneDayLimit, 2) X(HourLimit, 3)
CONSTANT_ENUM(StudentActivityLimitType, CONSTANT_STUDENT_ACTIVITY_LIMIT_TYPE)

// Codes of the item-event tables.
#define CONSTANT_ROLE_EVENT_ROOM_GET_TYPE(X) X(Default, 0) X(Register, 1) X(InSushe, 2)
CONSTANT_ENUM(RoleEventRoomGetType, CONSTANT_ROLE_EVENT_ROOM_GET_TYPE)

#define CONSTANT_ROLE_EVENT_ITEM_GET_TYPE(X) X(Default, 0) X(NoStudent, 1) X(MinQueue, 2) X(Register, 3)
CONSTANT_ENUM(RoleEventItemGetType, CONSTANT_ROLE_EVENT_ITEM_GET_TYPE)

#define CONSTANT_ROLE_EVENT_ITEM_HEAD_UI_TYPE(X) X(Nothing, 0) X(Progress, 1) X(Property, 2)
CONSTANT_ENUM(RoleEventItemHeadUIType, CONSTANT_ROLE_EVENT_ITEM_HEAD_UI_TYPE)

#define CONSTANT_ROLE_EVENT_ITEM_ADD_VALUE_TYPE(X)                                                         \
    X(Nothing, 0) X(Money, 1) X(PropertyOneItem, 2) X(PropertyRoom, 3) X(MoneyAndPropertyOneItem, 4)        \
    X(MoneyAndPropertyRoom, 5)
CONSTANT_ENUM(RoleEventItemAddValueType, CONSTANT_ROLE_EVENT_ITEM_ADD_VALUE_TYPE)

#define CONSTANT_ROLE_EVENT_ITEM_CONDITION_TYPE(X) \
    X(Default, 0) X(Self, 1) X(SleepTime, 2) X(CheckTarget, 3) X(WaitWoker, 4) X(Study, 5)
CONSTANT_ENUM(RoleEventItemConditionType, CONSTANT_ROLE_EVENT_ITEM_CONDITION_TYPE)

// Shifts of the packed uid's fields (the point index sits at bit 0).
#define CONSTANT_BIT_SHIFT(X) X(ItemIdx, 4) X(RoomIdx, 12) X(BuildingIdx, 20) X(BuildingID, 24)
CONSTANT_ENUM(BitShift, CONSTANT_BIT_SHIFT)
// clang-format on

class Config {
public:
    static constexpr int MAP_MAX_STAR_NUM = 5;
    static constexpr int STUDENT_PORPERTY_INIT = 140;
    static constexpr int STUDENT_PORPERTY_MAX = 200;
    static constexpr float ROLE_RADIUS = 0.5f;
    static constexpr float CAMERA_ZOOM_MAX = 20.f;
    static constexpr float FUND = 5.f;
    static constexpr float OFFLINE_EARN_COEFF = 0.1f;
    static constexpr int REWARD_DOUBLE_INCOME_TIME = 900;
    static constexpr int MAX_DOUBLE_INCOME_TIME = 7200;
    static constexpr float BUFF_GOOD_THRESHOLD = 0.8f;
    static constexpr float BUFF_BAD_THRESHOLD = 0.2f;
    static constexpr float REALSECOND_GAMEMINUTE = 0.5f;
    static constexpr float STUDENT_BIYE_MONEY = 500.f;
    static constexpr float STUDENT_RUXUE_MONEY = 100.f;
    static constexpr float AD_MIN_NORMAL = 2.8f;
    static constexpr float AD_MAX_NORMAL = 3.5f;
    static constexpr float AD_MIN_GOOD = 3.8f;
    static constexpr float AD_MAX_GOOD = 4.5f;
    static constexpr int TASK_MAX_NUM = 3;
    static constexpr float SPECIAL_GOOD_PROB = 40.f;
    static constexpr float SPECIAL_BAD_PROB = 80.f;
    static constexpr int SPECIAL_GOOD_BUFF_TIME = 600;
    static constexpr int SPECIAL_INTERVAL = 60;
    static constexpr int MAX_OFFLINETIME = 3600;
    static constexpr float CAMERA_POSITION_Y = 100.f;
    // Lowest cost multiplier the cost cards can reach: several strong cards would otherwise make
    // building free or pay the player.
    static constexpr float CARD_MIN_COST_FACTOR = 0.1f;

    // Run-time settings, one set per game context.
    GAME_STATIC(bool, DEBUG, false)
    GAME_STATIC(std::string, Channel, "unknow")
    GAME_STATIC(std::string, UID, "")
    GAME_STATIC(std::string, Pkg, "school")
    GAME_STATIC(std::string, CodeId, "")  // empty until the analytics server names an advert unit
    GAME_STATIC(int, adType, 1)
    GAME_STATIC(int, Ad_ReLoad_Interval, 30)
    GAME_STATIC(bool, isFirstLogin, false)
    GAME_STATIC(engine::Vec3, ROLE_OFFSET, 0.f, 6.f, 0.f)
    GAME_STATIC(engine::Vec3, FIRST_ROLE_OFFSET, 0.f, 4.f, 0.f)

    // Advert kind codes of the host.
    struct AdType {
        static constexpr int reward = 1;
        static constexpr int inter = 4;
        static constexpr int banner = 3;
        static constexpr int native = 5;
    };

    // Price of a further dormitory room: 2.5^(idx-1) * price * 5^buildIdx. Each power is taken in
    // double and narrowed, the products in float, so results match the single-precision original.
    static float GetSuShePrice(float price, int idx, int buildIdx) {
        const float a = static_cast<float>(std::pow(2.5, idx - 1));
        const float b = static_cast<float>(std::pow(5.0, buildIdx));
        return a * price * b;
    }
};

struct AdLocation {
    static constexpr int TASK = 7;
};

// Animation clip names of the character models.
struct ActionName {
    static constexpr std::array<std::string_view, 5> DaiJi_Zhan{"XueSheng_daiji_01", "XueSheng_daiji_02",
                                                                "XueSheng_daiji_03", "XueSheng_daiji_04",
                                                                "XueSheng_daiji_05"};
    static constexpr std::array<std::string_view, 3> DaiJi_Zuo{
        "XueSheng_zuozhedaiji_01", "XueSheng_zuozhedaiji_02", "XueSheng_baodao_zhuozhe"};
    static constexpr std::array<std::string_view, 4> Yu_TiaoWu{"Yu_Huanhu", "Yu_Taikongwu", "Yu_The Floss",
                                                               "Yu_Wudao"};

    static constexpr std::string_view DaiJi_KangBao = "XueSheng_baodao_kangbaodaiji";
    static constexpr std::string_view DaiJi_XiangZi = "XueSheng_baodao_xiangzidaiji";
    static constexpr std::string_view BaoZheZou = "XueSheng_baozhezou";
    static constexpr std::string_view TuoXiang = "XueSheng_baodao_tuoxiang";
    static constexpr std::string_view KangBao = "XueSheng_baodao_kangbao";
    static constexpr std::string_view Zou = "XueSheng_zou";
    static constexpr std::string_view Pao = "XueSheng_pao";
    static constexpr std::string_view DaRen = "SJSJ_daren";

    // A uniformly drawn entry of one of the lists, from the game's generator.
    template <size_t N>
    static std::string_view Random(const std::array<std::string_view, N>& list) {
        static_assert(N > 0);
        return list[Game::Current().Engine().GetRandom().Range(0, static_cast<int>(N))];
    }
};

}  // namespace Constant
