#pragma once
// The mission panel ("Task"): one row per open mission with its text, award, progress and the
// "领取" (claim) or "前往" (go) button. The rules are the mission actions'.
//
// Template: "Scroll" (ScrollList, the rows' parent), "closeBtn". Row template "TaskItem":
// "detail_group/des", "detail_group/award_group/Image", "detail_group/award_group/award_text",
// "detail_group/progress_group/progressor", "detail_group/progress_group/progress_target_text",
// "UIButton" (with its label "UIButton/Text").
#include <string>
#include <vector>

#include "engine/ui/Widgets.h"
#include "state/SaveData.h"

class Task : public engine::Component {
    ENGINE_COMPONENT(Task)
public:
    static constexpr const char* ItemPrefab = "TaskItem";

    engine::Node* scrollContent = nullptr;
    std::vector<std::string> AwardIcons{"UI/Icon/money", "UI/Icon/diamond"};
    std::vector<engine::Node*> _items;

    void Awake() override;
    void OnShow();
    void SetUI(const std::vector<Ondo::Data::TaskData*>& tasks);
    void GetEarn(int slot);
    void Close();
};
