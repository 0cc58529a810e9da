#pragma once
// The management popup "GuanLi": three pages (the building kinds with a button to build the next
// one; the students' average properties with a button to a room that raises each; the hourly report
// with its sub pages of income per building kind, per dormitory room and staff). It only shows
// figures; every button closes it and opens another screen through an event.
//
// Template fields: {"type": "GuanLi", "NewBuildingItemPrefab": ..., "BuildingShouRuItemPrefab": ...,
// "SuSheShouRuItemPrefab": ..., "WorkersItemPrefab": ..., "studentPropertyDomains": [{"mainProperty",
// "leftDesc", "rightDesc", "BtnDesc", "propertyIcon", "progressIcon"}, ...]}. Our bars are drawn flat,
// so a row's progressIcon is the colour ("#rrggbbaa") of its bar.
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "foundation/UIFEventAutoRelease.h"
#include "ui/GuanLiDomains.h"
#include "ui/PopUpManager.h"

namespace engine::ui {
class Image;
class Label;
class Popup;
class ProgressBar;
class Toggle;
}  // namespace engine::ui

// The labels of one property row.
struct StudentDomainComponent {
    engine::ui::Label* leftDesc = nullptr;
    engine::ui::Label* rightDesc = nullptr;
    engine::ui::Label* curProperty = nullptr;
    engine::ui::Image* propertyIconImg = nullptr;
    engine::ui::ProgressBar* propertyProgress = nullptr;
};

class GuanLi : public UIFEventAutoRelease, public PopUpData::IPagePopup {
    ENGINE_COMPONENT(GuanLi)
public:
    static constexpr const char* kTopTabs = "Panel/TopTabs";
    static constexpr const char* kPages = "Panel/Pages";
    static constexpr const char* kSubTabs = "Panel/Pages/2/SubTabs";
    static constexpr const char* kSubPages = "Panel/Pages/2/SubPages";
    static constexpr const char* kReport = "Panel/Pages/2/tongji_bg";
    static constexpr const char* kClose = "Panel/Close";

    std::vector<engine::ui::Toggle*> TopToggles, SubToggles;
    std::vector<engine::Node*> TopContents, SubContents;
    std::string NewBuildingItemPrefab, BuildingShouRuItemPrefab, SuSheShouRuItemPrefab, WorkersItemPrefab;
    std::vector<engine::Ref<engine::Node>> _newBuildingItems, _buildingShouRuItems, _suSheShouRuItems, _workersItems;
    std::vector<StudentPropertyDomain> studentPropertyDomains;
    std::vector<engine::Node*> propertyContent;
    std::vector<StudentDomainComponent> studentDomainComponents;
    int _curTopPage = 0;
    int _curSubPage = 0;

    void SetPage(int page) override { setTopPage(page); }
    void setTopPage(int page) { _curTopPage = page; }
    void OnShow();
    void OnValueChanged(engine::ui::Toggle* toggle);
    void setToggle(engine::ui::Toggle* toggle, bool isOn);
    void OnCloseBtn();
    // Opens the first built room of the type in a built building, else offers the first one's building.
    void moveTargetRoom(Constant::RoomType type);

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;

private:
    void DrawTopPage();
    void DrawSubPage();
    void DrawNewBuildings();
    void DrawProperties();
    void DrawReport();
    void DrawBuildingIncome();
    void DrawDormitoryIncome();
    void DrawWorkers();
    // Row i of a list: the surplus rows go, missing ones are made from the template under `content`.
    void FitRows(std::vector<engine::Ref<engine::Node>>& rows, size_t count, const std::string& templateName,
                 engine::Node* content);
    // A button press of a row: close, then the event (the row's data is captured by the caller).
    void OnRowButton(engine::Node* row, const char* path, std::function<void()> then);
    engine::ui::Popup* _popup = nullptr;
};
