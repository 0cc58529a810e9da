#pragma once
// The hiring popup: one row per kind of staff the player hires, with its price, wage and posts, and
// buttons that run the hire and dismiss actions. The rows show the actions' check steps.
#include <vector>

#include "config/ConfigRows.h"
#include "engine/scene/Ref.h"
#include "foundation/UIFEventAutoRelease.h"

namespace engine::ui {
class Button;
class Label;
class Popup;
}  // namespace engine::ui

class ZhaoMuYuanGong;

class ZhaoMuItem : public engine::Component {
    ENGINE_COMPONENT(ZhaoMuItem)
public:
    int CurWorker = 0;
    int SumWorker = 0;
    float SumCost = 0;
    Ondo::Data::RoleConfig Config;
    ZhaoMuYuanGong* ParentPop = nullptr;

    void Init(const Ondo::Data::RoleConfig& config, ZhaoMuYuanGong* parentPop);
    void UpdateUI();
    void GuYong();
    void JieGu();
    void OnMoneyChanged() { UpdateUI(); }

    // The text of a row whose buildings are not built yet: "建造" + the room that holds its items + "后 开启".
    static std::string LockedText(const Ondo::Data::RoleConfig& config);

private:
    engine::ui::Label* LabelAt(const char* path) const;
    engine::ui::Button* ButtonAt(const char* path) const;
};

class ZhaoMuYuanGong : public UIFEventAutoRelease {
    ENGINE_COMPONENT(ZhaoMuYuanGong)
public:
    std::vector<engine::Ref<ZhaoMuItem>> _items;
    engine::ui::Popup* _popup = nullptr;

    void OnShow();
    void UpdateUI();
    void OnMoneyChanged();
    void Close();

    void Awake() override;
};
