#pragma once
// The names of the screens and popups; a popup's name is the name of its template under assets/ui.
#include <string>
#include <vector>

#include "ui/ObjUIParameter.h"  // UIConst::ObjectUIType

namespace UIConst {
inline constexpr const char* UIMain = "Main";
inline constexpr const char* UICenter = "Center";
inline constexpr const char* UIMoney = "Monney";
inline constexpr const char* UIObject = "ObjectUIPanel";
inline constexpr const char* Popup_NewBuilding = "NewBuilding";
inline constexpr const char* Popup_ZhaoMu = "ZhaoMuYuanGong";
inline constexpr const char* Popup_GuanLi = "GuanLi";
inline constexpr const char* Popup_Map = "Map";
inline constexpr const char* Popup_Schedule = "Schedule";
inline constexpr const char* Popup_Task = "Task";
inline constexpr const char* Popup_AD = "AD";
inline constexpr const char* Popup_Setting = "Setting";
inline constexpr const char* Popup_DoubleIncome = "DoubleIncome";
inline constexpr const char* Popup_OfflineProfit = "OfflineProfit";
inline constexpr const char* Popup_NightToDay = "NightToDay";
inline constexpr const char* Popup_ChangeScene = "ChangeScene";
inline constexpr const char* Popup_CardBag = "CardBag";
inline constexpr const char* Popup_CardItemMessage = "CardItemMessage";
inline constexpr const char* Popup_CardBox = "CardBox";
inline constexpr const char* Popup_DrawCards = "DrawCards";
inline constexpr const char* Popup_Toast = "Toast";
inline constexpr const char* Popup_Dialog = "Dialog";
inline constexpr const char* Popup_SevenLogin = "SevenLogin";
inline constexpr const char* Popup_DebugPanel = "DebugPanel";
}  // namespace UIConst

namespace UIConst {
// Every screen template and the controller it carries (empty: rows and faces with none of their own).
// A screen is required once the game has its controller.
struct ScreenTemplate {
    const char* name;
    const char* controller;
};
inline const std::vector<ScreenTemplate>& ScreenTemplates() {
    static const std::vector<ScreenTemplate> list{
        {UIMain, "UIMainUICtrl"},
        {UIMoney, "UITopUICtrl"},
        {Popup_NewBuilding, "NewBuilding"},
        {Popup_ZhaoMu, "ZhaoMuYuanGong"},
        {Popup_GuanLi, "GuanLi"},
        {Popup_Map, "Map"},
        {Popup_Schedule, "Schedule"},
        {Popup_Task, "Task"},
        {Popup_AD, "AD"},
        {Popup_Setting, "Setting"},
        {Popup_DoubleIncome, "DoubleIncome"},
        {Popup_OfflineProfit, "OfflineProfit"},
        {Popup_NightToDay, "NightToDay"},
        {Popup_ChangeScene, "ChangeScene"},
        {Popup_CardBag, "CardBag"},
        {Popup_CardBox, "CardBox"},
        {Popup_DrawCards, "DrawCards"},
        {Popup_CardItemMessage, "CardItemMessage"},
        {Popup_Dialog, "Dialog"},
        {Popup_SevenLogin, "SevenDayLogin"},
        {Popup_Toast, "Toast"},
        {Popup_DebugPanel, "DebugPanel"},
        {"LvUpPanel", "UILvUpPanelCtrl"},
        {"ZhaoMuItem", ""},
        {"CardItem", ""},
        {"LvUpItemRow", ""},
        {"TaskItem", ""},
        {"MapItem", ""},
        {"ScheduleItem", ""},
        {"EarnBar", ""},
    };
    return list;
}

// Texts the screens write from code (the templates' and tables' own texts are found in their files):
// the desktop's font must hold their glyphs.
inline const std::vector<std::string>& FixedTexts() {
    static const std::vector<std::string> texts{"建造", "后 开启", "聘请", " 免费", "/H", "<color=#F62E2E>", "0123456789:+-./%",
                                                "级描述分钟 LV.X"};
    return texts;
}
}  // namespace UIConst
