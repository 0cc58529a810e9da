/*
 * Holds the state and drawing steps of a drawer that works on one room and, separately, on the
 * staff of one building. The room is addressed by building id, building index and room index, next
 * to a pointer to its data and an own copy of its config. Property increases and level counts pass
 * by reference through the row step, and the summary step takes them read-only. Staff figures
 * travel as one struct to the staff drawing. Both tab handlers end in SetTagStatus.
 */
#pragma once
// The level-up drawer of a built room. Its build tab lists the room's items, builds an item (level 1)
// or raises its level and previews what the next level adds; its staff tab shows the posts of the
// room's building and hires or dismisses staff. Every purchase goes through the player actions.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigRows.h"
#include "engine/scene/Component.h"
#include "engine/ui/Widgets.h"
#include "foundation/Constant.h"
#include "foundation/FEvent.h"
#include "foundation/Game.h"
#include "state/SaveData.h"

// Row keys of the property areas (the object names of their rows).
enum class UIStudentProperty { Default = 0, Money = 1, Time = 2, Clean = 3, Mood = 4, Food = 5, Study = 6, Health = 7 };

enum class UIElement {
    Bg,
    TitleBg,
    ItemBg_NoBuilt,
    ItemBg_Built,
    ItemBg_Checked,
    ItemIcon_NoBuilt,
    ItemIcon_Built,
    ItemIcon_Checked,
};

struct UIColor {
    static const char* Of(UIElement e);
};

// What the staff tab shows.
struct LvUpStaffDomain {
    int id = 0;
    std::string staffName;
    std::string staffDesc;
    std::string staffIcon;
    std::string staffGreyIcon;
    int totalStaffNum = 0;
    int curStaffNum = 0;
    float buildBtnMoney = 0;
    float staffMoney = 0;
    // Already text, unlike the two amounts above, so it cannot be added up or compared as a
    // number.
    std::string totalMoney;
};

class UILvUpPanelCtrl : public engine::Component {
    ENGINE_COMPONENT(UILvUpPanelCtrl)
public:
    // Rows made before the first opening; more are made when a room has more items.
    static constexpr int kPreparedRows = 10;
    static constexpr const char* kRowTemplate = "LvUpItemRow";
    // Template parts.
    static constexpr const char* kBg = "Panel";
    static constexpr const char* kTitleBg = "Panel/TitleBg";
    static constexpr const char* kTitle = "Panel/TitleBg/Title";
    static constexpr const char* kBuildTag = "Panel/Tabs/BuildTag";
    static constexpr const char* kStaffTag = "Panel/Tabs/StaffTag";
    // The list, detail, cost button and summary paths below spell this prefix out again, so
    // renaming the node in the template means changing each of them too.
    static constexpr const char* kBuildContent = "Panel/BuildContent";
    static constexpr const char* kStaffContent = "Panel/StaffContent";
    static constexpr const char* kList = "Panel/BuildContent/ItemList";
    static constexpr const char* kDetail = "Panel/BuildContent/Detail";
    static constexpr const char* kDetailProperties = "Panel/BuildContent/Detail/Properties";
    static constexpr const char* kCostBtn = "Panel/BuildContent/Detail/CostBtn";
    static constexpr const char* kSummaryProperties = "Panel/BuildContent/Summary/Properties";
    static constexpr const char* kProgress = "Panel/BuildContent/Summary/Progress";
    static constexpr const char* kHireBtn = "Panel/StaffContent/HireBtn";
    static constexpr const char* kFireBtn = "Panel/StaffContent/FireBtn";
    static constexpr const char* kCloseBtn = "Panel/CloseBtn";

    GAME_STATIC(bool, IsInit, false)

    Constant::BuildingID _curBId = Constant::BuildingID::Gate;
    // Zero is also a valid index, so the starting values here do not tell whether a room was ever
    // chosen.
    int _curBIdx = 0;
    int _curRIdx = 0;
    int _selectedItemIdx = 0;
    // Null until a room is set. Writes through this pointer reach the shared data, while changes
    // to _roomConfig below stay in this component.
    Ondo::Data::RoomData* _roomData = nullptr;
    Ondo::Data::RoomConfig _roomConfig;
    Constant::BuildingID _staffBId = Constant::BuildingID::Gate;
    int _staffIdx = 0;
    LvUpStaffDomain curStaffDomain;
    bool _isUpdateUI = false;
    std::vector<engine::Node*> _childGOs;
    std::map<std::string, std::string> _icons;
    // Look keys up with find: operator[] on a missing property would insert a null label.
    std::map<UIStudentProperty, engine::ui::Label*> _GeneralPropertyTexts;
    std::map<UIStudentProperty, engine::ui::Label*> _ChildPropertyTexts;
    // Set in the template.
    std::string activeBgColor = "#FFFFFF", activeTextColor = "#4351A9";
    std::string inactiveBgColor = "#2A334B", inactiveTextColor = "#A1AFD7";
    std::string buildTitle = "建造", staffNumTitle = "员工", fireBtnDesc = "解雇", buildBtnDesc = "雇佣",
                totalTip = "总工资";

    void OnShowBagUICallBack(Constant::BuildingID bId, int bIdx, int rIdx);
    void OnItemToggle(engine::ui::Toggle* toggle);
    void OnCostBtnCallBack();
    void OnClickBuildTag() { SetTagStatus(true); }
    void OnClickStaffTag() { SetTagStatus(false); }
    void SetTagStatus(bool isOpenBuildTag);
    void GuYong();
    void JieGu();
    void Hide(bool instantAction = false);
    void UpdateUI();
    // Takes no room index, unlike OnShowBagUICallBack: staff belong to the whole building.
    void CreateStaffDomain(Constant::BuildingID bId, int bIdx);
    void UpdateStaffDomain(const LvUpStaffDomain& domain);
    float getNextItemCost(const Ondo::Data::ItemData& itemData, const Ondo::Data::ItemConfig& itemConfig) const;
    float AdditionCost() const;
    float AdditionProperty(Constant::StudentPropertyName name) const;
    void ShowItemNextLv();
    void HideItemNextLv();
    void focusCamera();

    // Which tab is drawn: true for the build tab.
    bool IsBuildTagShown() const { return buildTagShown_; }
    bool IsOpen() const;

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static UIStudentProperty KeyOf(int studentProperty);
    // The result tells success and the key comes back in out. Default cannot serve as a failure
    // mark, since it is a key itself.
    static bool ParseKey(const std::string& name, UIStudentProperty& out);

private:
    engine::Routine Prepare();
    engine::Node* CreateRow();
    engine::ui::Drawer* Drawer() const;
    // Adds to totals owned by the caller, so they must start empty and at zero for each full
    // redraw, or the previous pass would be counted again.
    void DrawRow(size_t i, std::map<UIStudentProperty, float>& increases, int& levelSum, int& levelTotal);
    void DrawDetail(size_t i, engine::Node* row, std::map<UIStudentProperty, float>& increases);
    void DrawSummary(const std::map<UIStudentProperty, float>& increases, int levelSum, int levelTotal);
    void RecountStaff();
    std::vector<std::shared_ptr<IRelease>> listeners_;
    // Starts true, so IsBuildTagShown answers true even before the first opening; ask IsOpen
    // whether the drawer is showing.
    bool buildTagShown_ = true;
    bool staffTagShown_ = false;
};
