/*
 * Drives the drawer in which the player levels up the items of a room and hires its staff.
 * OnShowBagUICallBack stores the room and sets up rows and tabs; the next Update selects the first
 * item, turns the camera to it and draws. UpdateUI draws the rows, where the selected one also
 * fills the detail area and records its gains, and then the summary, which shows those gains
 * beside the room totals. The staff tab shows curStaffDomain, a snapshot that CreateStaffDomain
 * rebuilds when posts or staff may have changed. Purchases and staff changes go through Actions.
 */
#include "progression/UILvUpPanelCtrl.h"

#include <fmt/format.h>

#include <cmath>

#include "cards/CardSystem.h"
#include "config/GameConfigManager.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "foundation/EventManager.h"
#include "presentation/CameraFocusPos.h"
#include "progression/LevelUpActions.h"
#include "progression/StaffActions.h"
#include "roles/WorkManager.h"
#include "state/GameDataManager.h"
#include "ui/UIFind.h"
#include "world/GameManager.h"
#include "world/Item.h"

using Constant::BuildingID;
using Constant::StudentPropertyName;
using engine::Log;
using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;
using Ondo::Data::ItemConfig;
using Ondo::Data::ItemData;
namespace ui = engine::ui;

namespace {

// These texts must match the names of the children in the template's two property areas, because
// Awake finds each row through ParseKey.
constexpr std::pair<UIStudentProperty, const char*> kKeyNames[] = {
    {UIStudentProperty::Default, "Default"}, {UIStudentProperty::Money, "Money"}, {UIStudentProperty::Time, "Time"},
    {UIStudentProperty::Clean, "Clean"},     {UIStudentProperty::Mood, "Mood"},   {UIStudentProperty::Food, "Food"},
    {UIStudentProperty::Study, "Study"},     {UIStudentProperty::Health, "Health"},
};

// Displayed numbers: one decimal, half to even, no trailing zero.
std::string OneDecimal(double v) {
    // Example: 2.25 becomes 22.5, rounds to the even 22 and shows as 2.2, while 2.75 becomes 27.5,
    // rounds to 28 and shows as 2.8.
    return fmt::format("{}", std::nearbyint(v * 10) / 10);
}

std::string Green(double v) {
    return fmt::format("<color=#00FF00>+{}</color>", OneDecimal(v));
}

// The student property a row key stands for; -2 for keys that are none (money, time).
int PropertyOf(UIStudentProperty key) {
    // The reverse of KeyOf, so the two switches have to change together. DrawSummary skips a
    // negative result.
    switch (key) {
        case UIStudentProperty::Clean: return 0;
        case UIStudentProperty::Food: return 1;
        case UIStudentProperty::Mood: return 2;
        case UIStudentProperty::Health: return 3;
        case UIStudentProperty::Study: return 4;
        default: return -2;
    }
}

// The label's parent is the row that gets shown. A key without a label in the map is ignored, so a
// template may leave rows out.
void ShowRow(const std::map<UIStudentProperty, ui::Label*>& rows, UIStudentProperty key, std::string text) {
    auto it = rows.find(key);
    if (it == rows.end() || !it->second) return;
    if (engine::Node* row = it->second->GetNode()->Parent()) row->SetActive(true);
    it->second->text = std::move(text);
}

// Run before each redraw of an area, so that rows of the item or room shown before do not linger;
// ShowRow then switches on those that apply.
void HideRows(const std::map<UIStudentProperty, ui::Label*>& rows) {
    for (auto& [key, label] : rows)
        if (label && label->GetNode()->Parent()) label->GetNode()->Parent()->SetActive(false);
}

}  // namespace

const char* UIColor::Of(UIElement e) {
    switch (e) {
        case UIElement::Bg: return "#4351A9";
        case UIElement::TitleBg: return "#FFFFFF";
        case UIElement::ItemBg_NoBuilt: return "#2A334B";
        case UIElement::ItemBg_Built: return "#707CAC";
        case UIElement::ItemBg_Checked: return "#FFFFFF";
        case UIElement::ItemIcon_NoBuilt: return "#626985";
        case UIElement::ItemIcon_Built: return "#a1afd7";
        case UIElement::ItemIcon_Checked: return "#4E54EC";
    }
    return "#FFFFFF";
}

UIStudentProperty UILvUpPanelCtrl::KeyOf(int p) {
    switch (p) {
        case 0: return UIStudentProperty::Clean;
        case 1: return UIStudentProperty::Food;
        case 2: return UIStudentProperty::Mood;
        case 3: return UIStudentProperty::Health;
        case 4: return UIStudentProperty::Study;
        default: return UIStudentProperty::Default;
    }
}

// On an unknown name `out` is left untouched, so the caller must test the result before reading
// it.
bool UILvUpPanelCtrl::ParseKey(const std::string& name, UIStudentProperty& out) {
    for (auto [key, text] : kKeyNames)
        if (name == text) {
            out = key;
            return true;
        }
    return false;
}

// A key missing from the data keeps the member's present value.
void UILvUpPanelCtrl::Deserialize(const nlohmann::json& f) {
    activeBgColor = f.value("activeBgColor", activeBgColor);
    activeTextColor = f.value("activeTextColor", activeTextColor);
    inactiveBgColor = f.value("inactiveBgColor", inactiveBgColor);
    inactiveTextColor = f.value("inactiveTextColor", inactiveTextColor);
    buildTitle = f.value("buildTitle", buildTitle);
    staffNumTitle = f.value("staffNumTitle", staffNumTitle);
    fireBtnDesc = f.value("fireBtnDesc", fireBtnDesc);
    buildBtnDesc = f.value("buildBtnDesc", buildBtnDesc);
    totalTip = f.value("totalTip", totalTip);
}

void UILvUpPanelCtrl::Awake() {
    engine::Node* self = GetNode();
    for (const auto& item : GameConfigManager::instance().m_itemConfig)
        _icons[item.icon] = "Image/ItemIcon/" + item.icon;
    // A child whose name is no property key, or that has no Text label, stays out of the map and
    // is never touched by the drawing below.
    auto readRows = [&](const char* path, std::map<UIStudentProperty, ui::Label*>& out) {
        engine::Node* area = UIFind::Node(self, path);
        if (!area) return;
        for (auto& ch : area->Children()) {
            UIStudentProperty key;
            if (!ParseKey(ch->Name(), key)) continue;
            if (auto* label = UIFind::Get<ui::Label>(ch.get(), "Text")) out[key] = label;
        }
    };
    readRows(kSummaryProperties, _GeneralPropertyTexts);
    readRows(kDetailProperties, _ChildPropertyTexts);
    UIFind::Text(self, std::string(kBuildTag) + "/Text", buildTitle);
    UIFind::Text(self, std::string(kStaffTag) + "/Text", staffNumTitle);
    UIFind::Text(self, std::string(kFireBtn) + "/Text", fireBtnDesc);
    UIFind::Text(self, std::string(kHireBtn) + "/Text", buildBtnDesc);
    UIFind::Text(self, "Panel/StaffContent/TotalTip", totalTip);
    UIFind::Click(self, kBuildTag, [this] { OnClickBuildTag(); });
    UIFind::Click(self, kStaffTag, [this] { OnClickStaffTag(); });
    UIFind::Click(self, kCostBtn, [this] { OnCostBtnCallBack(); });
    UIFind::Click(self, kHireBtn, [this] { GuYong(); });
    UIFind::Click(self, kFireBtn, [this] { JieGu(); });
    UIFind::Click(self, kCloseBtn, [this] { Hide(); });
    UIFind::Click(self, "Overlay", [this] { Hide(); });
    auto& ev = EventManager::Get();
    listeners_.push_back(ev.OnShowBagUI.Subscribe(this, &UILvUpPanelCtrl::OnShowBagUICallBack));
    // What can be bought depends on the money, so the tab in view is redrawn when it changes. The
    // staff tab is redrawn from the stored snapshot, without counting posts or staff again.
    listeners_.push_back(ev.OnMoneyChanged.Subscribe(FHandler<>::Make(this, "LvUp.money", [this] {
        if (!IsOpen() || !_roomData) return;
        if (buildTagShown_)
            UpdateUI();
        else
            UpdateStaffDomain(curStaffDomain);
    })));
    StartCoroutine(Prepare());
}

void UILvUpPanelCtrl::OnDestroy() {
    // The handlers point at this panel, so they have to be released before it goes away.
    for (auto& l : listeners_) l->Release();
    listeners_.clear();
}

ui::Drawer* UILvUpPanelCtrl::Drawer() const {
    return GetNode()->GetComponent<ui::Drawer>();
}

bool UILvUpPanelCtrl::IsOpen() const {
    auto* d = Drawer();
    return d && d->IsShowing();
}

engine::Node* UILvUpPanelCtrl::CreateRow() {
    engine::Node* list = UIFind::Node(GetNode(), kList);
    if (!list) return nullptr;
    engine::Node* row = ui::UIRoot::Of(GetEngine()).InstantiateTemplate(kRowTemplate, list);
    if (!row) return nullptr;
    // The name is the row's index in _childGOs, and OnItemToggle reads it back to learn which item
    // was picked. It must be set before the push below, while the list size still equals the new
    // index.
    row->SetName(std::to_string(_childGOs.size()));
    row->SetActive(false);
    if (auto* toggle = row->GetComponent<ui::Toggle>())
        toggle->onValueChanged.push_back([this, toggle](bool on) {
            if (on) OnItemToggle(toggle);
        });
    _childGOs.push_back(row);
    return row;
}

// Creates one row a frame, which spreads the cost of the templates. The loop tests the current
// list size, so rows that OnShowBagUICallBack adds meanwhile count towards kPreparedRows. A failed
// creation ends the loop, since the size might otherwise never reach the limit.
engine::Routine UILvUpPanelCtrl::Prepare() {
    while (static_cast<int>(_childGOs.size()) < kPreparedRows) {
        if (!CreateRow()) break;
        co_await engine::NextFrame{};
    }
    if (auto* d = Drawer()) {
        d->Show(true);
        d->Hide(true);
    }
    IsInit() = true;
}

void UILvUpPanelCtrl::OnShowBagUICallBack(BuildingID bId, int bIdx, int rIdx) {
    engine::Node* self = GetNode();
    _curBId = bId;
    _curBIdx = bIdx;
    _curRIdx = rIdx;
    UIFind::Tint(self, kBg, UIColor::Of(UIElement::Bg));
    UIFind::Tint(self, kTitleBg, UIColor::Of(UIElement::TitleBg));
    auto& data = GameDataManager::instance();
    _roomData = data.GetRoomData(bId, bIdx, rIdx);
    const auto* row = _roomData ? GameConfigManager::instance().RoomConfig.Get(
                                      static_cast<Constant::RoomID>(_roomData->id))
                                : nullptr;
    if (!row) return;
    _roomConfig = *row;
    UIFind::Text(self, kTitle, _roomConfig.name);
    if (_roomConfig.itemIDs.empty()) return;

    // Rows are reused from room to room; without this, a room with fewer items than the last one
    // would keep the surplus rows visible.
    for (engine::Node* r : _childGOs) r->SetActive(false);
    // One row per item of the room; a save and a table that disagree show what both have.
    const size_t items = std::min(_roomConfig.itemIDs.size(), _roomData->items.size());
    for (size_t d = 0; d < items; ++d) {
        // A room with more items than there are rows gets the extra ones here, and they stay in
        // the list for later rooms.
        engine::Node* r = d < _childGOs.size() ? _childGOs[d] : CreateRow();
        if (!r) break;
        r->SetActive(true);
        UIFind::Active(r, "Lock", false);
        UIFind::Tint(r, "Checkmark", UIColor::Of(UIElement::ItemBg_Checked));
    }
    // Asks Update for the selection, the camera move and the first draw, which it does once per
    // opening.
    _isUpdateUI = true;
    if (auto* list = UIFind::Get<ui::ScrollList>(self, kList)) list->ScrollBy(-list->Scroll());

    CreateStaffDomain(_curBId, _curBIdx);
    UIFind::Active(self, kStaffTag, curStaffDomain.totalStaffNum > 0);

    EventManager::Get().OnCameraSavePre.BroadCastEvent();
    // Both flags are cleared because SetTagStatus returns at once for a tab that counts as shown;
    // a panel last left on the build tab would otherwise skip its setup.
    buildTagShown_ = false;
    staffTagShown_ = false;
    SetTagStatus(true);
    if (auto* d = Drawer()) d->Show();
}

void UILvUpPanelCtrl::Update() {
    if (!_isUpdateUI) return;
    _isUpdateUI = false;
    // Set before the toggle is switched on, so a change callback from row 0 finds the index
    // unchanged and returns without drawing.
    _selectedItemIdx = 0;
    if (!_childGOs.empty())
        if (auto* t = _childGOs[0]->GetComponent<ui::Toggle>()) t->SetIsOn(true, false);
    focusCamera();
    UpdateUI();
    ShowItemNextLv();
}

void UILvUpPanelCtrl::OnItemToggle(ui::Toggle* toggle) {
    int index = 0;
    try {
        index = std::stoi(toggle->GetNode()->Name());
    } catch (...) {
        return;
    }
    if (index == _selectedItemIdx) return;
    // Must run before the index changes: HideItemNextLv finds the item through _selectedItemIdx,
    // so the old item's effect would otherwise stay on.
    HideItemNextLv();
    _selectedItemIdx = index;
    focusCamera();
    UpdateUI();
    ShowItemNextLv();
}

void UILvUpPanelCtrl::focusCamera() {
    GameManager* gm = GameManager::GetInstance();
    Objects::Item* item = gm ? gm->GetItem(_curBId, _curBIdx, _curRIdx, _selectedItemIdx) : nullptr;
    if (!item) return;
    engine::Node* at = item->FocusTransform ? item->FocusTransform : item->GetNode();
    EventManager::Get().OnCameraFocus.BroadCastEvent(at->Position(), CameraFocusPos::UP, true);
}

void UILvUpPanelCtrl::ShowItemNextLv() {
    GameManager* gm = GameManager::GetInstance();
    Objects::Item* item = gm ? gm->GetItem(_curBId, _curBIdx, _curRIdx, _selectedItemIdx) : nullptr;
    if (!item || !_roomData || _selectedItemIdx >= static_cast<int>(_roomData->items.size())) return;
    const ItemData& d = _roomData->items[_selectedItemIdx];
    const auto* row = GameConfigManager::instance().ItemConfig.Get(static_cast<Constant::ItemID>(d.id));
    // There is no preview at the top level: with three level rows, levels 0 to 2 show the effect
    // and level 3 does not.
    if (row && Actions::ItemLevel(d, *row) < static_cast<int>(row->datachangearray.size())) item->ShowNextLvEffect();
}

void UILvUpPanelCtrl::HideItemNextLv() {
    GameManager* gm = GameManager::GetInstance();
    if (Objects::Item* item = gm ? gm->GetItem(_curBId, _curBIdx, _curRIdx, _selectedItemIdx) : nullptr)
        item->HideNextLvEffect();
}

float UILvUpPanelCtrl::getNextItemCost(const ItemData& itemData, const ItemConfig& itemConfig) const {
    return Actions::NextItemCost(itemData, itemConfig);
}

// A factor, not an amount: DrawRow and DrawDetail both multiply the next level's cost by it so
// that their prices agree, and 1 leaves the cost as it is when no room is loaded.
float UILvUpPanelCtrl::AdditionCost() const {
    return _roomData ? Actions::ItemCostFactor(static_cast<Constant::RoomID>(_roomData->id)) : 1.f;
}

// The card system answers with a single property for the room type. Its value counts only when it
// is the property asked for; for the others the bonus is 0.
float UILvUpPanelCtrl::AdditionProperty(StudentPropertyName name) const {
    const auto type = GameConfigManager::instance().GetRoomType(static_cast<Constant::RoomID>(_roomConfig.id));
    const auto card = CardSystem::GetProperty(static_cast<int>(type));
    return card.name == name ? card.value : 0.f;
}

void UILvUpPanelCtrl::OnCostBtnCallBack() {
    if (!_roomData) return;
    // The action checks the level and the money again and logs a refusal.
    const auto done = Actions::LevelUpItem(_curBId, _curBIdx, _curRIdx, _selectedItemIdx);
    // Redrawn even after a refusal, so the button and the prices match the level and money as they
    // are now.
    UpdateUI();
    if (!done.Ok()) return;
    ShowItemNextLv();
    // A bought item may bring the building's first staff post.
    CreateStaffDomain(_curBId, _curBIdx);
    UIFind::Active(GetNode(), kStaffTag, curStaffDomain.totalStaffNum > 0);
}

// The rows come first because they produce what DrawSummary needs: `increases` is filled by the
// selected row alone, the two level sums by the rows as they are drawn.
void UILvUpPanelCtrl::UpdateUI() {
    if (!_roomData) return;
    std::map<UIStudentProperty, float> increases;
    int levelSum = 0, levelTotal = 0;
    const size_t n = std::min(_roomConfig.itemIDs.size(), _roomData->items.size());
    for (size_t i = 0; i < n && i < _childGOs.size(); ++i) DrawRow(i, increases, levelSum, levelTotal);
    DrawSummary(increases, levelSum, levelTotal);
}

void UILvUpPanelCtrl::DrawRow(size_t i, std::map<UIStudentProperty, float>& increases, int& levelSum,
                              int& levelTotal) {
    engine::Node* row = _childGOs[i];
    const ItemData& d = _roomData->items[i];
    const auto* cfg = GameConfigManager::instance().ItemConfig.Get(static_cast<Constant::ItemID>(_roomConfig.itemIDs[i]));
    // An item without a config row is left out of both sums, so it does not hold the progress bar
    // below full.
    if (!cfg) return;
    const int top = static_cast<int>(cfg->datachangearray.size());
    const int lv = Actions::ItemLevel(d, *cfg);
    if (auto* icon = UIFind::Get<ui::Image>(row, "Icon")) {
        auto it = _icons.find(cfg->icon);
        icon->sprite = it == _icons.end() ? "" : it->second;
        icon->SetNativeSize();
    }
    UIFind::Text(row, "Name", cfg->name);
    for (const char* marker : {"MaxLv", "NewItem", "CanLvUp"}) UIFind::Active(row, marker, false);
    if (lv == 0) {
        UIFind::Active(row, "NewItem", true);
        UIFind::Tint(row, "", UIColor::Of(UIElement::ItemBg_NoBuilt));
        UIFind::Tint(row, "Icon", UIColor::Of(UIElement::ItemIcon_NoBuilt));
    } else {
        const float price = getNextItemCost(d, *cfg) * AdditionCost();
        // MaxLv marks an item at its top level and also one whose next level costs more than the
        // money at hand; CanLvUp needs both a level left and the price.
        const char* marker = lv >= top || GameDataManager::instance().GetMoney() < price ? "MaxLv" : "CanLvUp";
        UIFind::Active(row, marker, true);
        UIFind::Text(row, std::string(marker) + "/text", std::to_string(lv));
        UIFind::Tint(row, "", UIColor::Of(UIElement::ItemBg_Built));
        UIFind::Tint(row, "Icon", UIColor::Of(UIElement::ItemIcon_Built));
    }
    levelTotal += top;
    levelSum += lv;
    const bool selected = static_cast<int>(i) == _selectedItemIdx;
    UIFind::Active(row, "Checkmark", selected);
    if (selected) {
        // Has to follow the built or unbuilt tint above, which it replaces for the selected row.
        UIFind::Tint(row, "Icon", UIColor::Of(UIElement::ItemIcon_Checked));
        DrawDetail(i, row, increases);
    }
}

// Level lv is described by levels[lv - 1]. At level 2 of 3, levels[1] is the current row and
// levels[2] the next. At level 0 the first row is taken as current and `next` stays null, so the
// property values appear without a green gain.
void UILvUpPanelCtrl::DrawDetail(size_t i, engine::Node* row, std::map<UIStudentProperty, float>& increases) {
    engine::Node* detail = UIFind::Node(GetNode(), kDetail);
    const ItemData& d = _roomData->items[i];
    // Can be dereferenced because DrawRow has already returned for an item without a config row.
    const auto& cfg = *GameConfigManager::instance().ItemConfig.Get(static_cast<Constant::ItemID>(_roomConfig.itemIDs[i]));
    const auto& levels = cfg.datachangearray;
    const int top = static_cast<int>(levels.size());
    const int lv = Actions::ItemLevel(d, cfg);
    auto& config = GameConfigManager::instance();
    if (auto* icon = UIFind::Get<ui::Image>(detail, "Icon"))
        if (auto* rowIcon = UIFind::Get<ui::Image>(row, "Icon")) icon->sprite = rowIcon->sprite;
    UIFind::Text(detail, "Name", cfg.name);
    UIFind::Text(detail, "Des", cfg.des);

    float price = 0, earning = 0, time = 0, earnUp = 0, timeChange = 0;
    const Ondo::Data::ItemDetailConfig* current = nullptr;
    const Ondo::Data::ItemDetailConfig* next = nullptr;
    // An item without level rows stops here, since levels[0] below would be out of range.
    if (top == 0) return;
    if (lv < 1) {
        price = levels[0].cost * AdditionCost();
        time = config.GetItemCheckTime(d, *_roomData, 0);
        current = &levels[0];
    } else {
        price = getNextItemCost(d, cfg) * AdditionCost();
        earning = levels[lv - 1].price;
        time = config.GetItemCheckTime(d, *_roomData, lv);
        current = &levels[lv - 1];
    }
    const bool atTop = lv >= top;
    UIFind::Active(detail, "CostBtn", !atTop);
    UIFind::Active(detail, "Done", atTop);
    if (atTop) {
        UIFind::Text(detail, "Lv", fmt::format("LV.{}", lv));
        // A purchase may just have brought the item to its top, so the preview of a next level is
        // taken off here.
        HideItemNextLv();
    } else if (lv < 1) {
        UIFind::Text(detail, "Lv", "LV.1");
        UIFind::Text(detail, "CostBtn/Caption", "建造");
        // An unbuilt item earns nothing yet, so the whole first-level price is the gain: a price
        // of 8 shows as 0 followed by a green +8.
        earnUp = levels[0].price;
    } else {
        UIFind::Text(detail, "Lv", fmt::format("LV.{}", lv));
        UIFind::Text(detail, "CostBtn/Caption", "升级");
        next = &levels[lv];
        earnUp = levels[lv].price - levels[lv - 1].price;
        // The time is asked for the following level and the present one subtracted, so a negative
        // change means a shorter time.
        timeChange = config.GetItemCheckTime(d, *_roomData, lv + 1) - time;
    }
    if (!atTop) {
        UIFind::Text(detail, "CostBtn/Price", std::to_string(static_cast<long long>(std::floor(price))));
        UIFind::Interactable(detail, "CostBtn", price <= GameDataManager::instance().GetMoney());
    }

    HideRows(_ChildPropertyTexts);
    if (earnUp != 0) {
        ShowRow(_ChildPropertyTexts, UIStudentProperty::Money,
                fmt::format("{} {}", OneDecimal(earning), Green(earnUp)));
        increases[UIStudentProperty::Money] = earnUp;
    } else {
        ShowRow(_ChildPropertyTexts, UIStudentProperty::Money, OneDecimal(earning));
    }
    if (time != 0) {
        std::string text = fmt::format("{}", time);
        // A longer time is shown in red with a written plus. A shorter one is green, and the
        // number brings its own minus sign.
        if (timeChange > 0) text += fmt::format(" <color=#FF0000>+{}</color>", timeChange);
        if (timeChange < 0) text += fmt::format(" <color=#00FF00>{}</color>", timeChange);
        ShowRow(_ChildPropertyTexts, UIStudentProperty::Time, text);
    }
    for (size_t k = 0; k < current->valueIds.size() && k < current->values.size(); ++k) {
        const int id = current->valueIds[k];
        // An id of -1 is skipped silently. Other ids outside 0 to 4 have no property row and are
        // logged, and the loop goes on with the next value.
        if (id == -1) continue;
        if (id < 0 || id > 4) {
            Log::Error("出现了意想不到的属性:{}", id);
            continue;
        }
        // The two levels are compared by position k, so the level rows of an item must list their
        // properties in the same order. A value going from 3 to 4.5 gives 1.5; with no next value
        // the gain is 0.
        const float up = next && k < next->values.size() ? next->values[k] - current->values[k] : 0.f;
        const UIStudentProperty key = KeyOf(id);
        if (up > 0) {
            ShowRow(_ChildPropertyTexts, key, fmt::format("{} {}", OneDecimal(current->values[k]), Green(up)));
            increases[key] = up;
        } else {
            ShowRow(_ChildPropertyTexts, key, OneDecimal(current->values[k]));
        }
    }
    // The items the selected one works with.
    for (size_t j = 0; j < _childGOs.size() && j < _roomConfig.itemIDs.size(); ++j) {
        // Set on or off for each row, so marks left by the previously selected item are cleared as
        // well.
        const bool linked = std::find(cfg.interactID.begin(), cfg.interactID.end(), _roomConfig.itemIDs[j]) !=
                            cfg.interactID.end();
        UIFind::Active(_childGOs[j], "Lock", linked);
    }
}

void UILvUpPanelCtrl::DrawSummary(const std::map<UIStudentProperty, float>& increases, int levelSum,
                                  int levelTotal) {
    auto& data = GameDataManager::instance();
    const auto totals = data.GetRoomTotalItemValue(*_roomData, 0);
    // Example: a total of 12 with a recorded gain of 1.5 reads 12 +1.5, the second part in green.
    auto withIncrease = [&](UIStudentProperty key, double value) {
        auto it = increases.find(key);
        return it == increases.end() ? OneDecimal(value) : fmt::format("{} {}", OneDecimal(value), Green(it->second));
    };
    HideRows(_GeneralPropertyTexts);
    for (auto& [key, label] : _GeneralPropertyTexts) {
        const int p = PropertyOf(key);
        // Money, Time and Default map to -2, and a property missing from the totals is skipped
        // too, so those rows stay hidden. Money is shown separately below from what the room
        // earns.
        if (p < 0 || !totals.contains(p)) continue;
        const float value = *totals.Get(p) + AdditionProperty(static_cast<StudentPropertyName>(p));
        ShowRow(_GeneralPropertyTexts, key, withIncrease(key, value));
    }
    ShowRow(_GeneralPropertyTexts, UIStudentProperty::Money, withIncrease(UIStudentProperty::Money, data.GetRoomEarn(*_roomData)));
    if (auto* bar = UIFind::Get<ui::ProgressBar>(GetNode(), kProgress))
        bar->SetValue(levelTotal == 0 ? 0.f : static_cast<float>(levelSum) / static_cast<float>(levelTotal));
}

// Rebuilds curStaffDomain from the building data. The building counted need not be the one passed
// in, because a classroom looks for a teacher building with room; _staffBId and _staffIdx record
// the choice, and GuYong and JieGu act on that index.
void UILvUpPanelCtrl::CreateStaffDomain(BuildingID bId, int bIdx) {
    auto& config = GameConfigManager::instance();
    auto& data = GameDataManager::instance();
    _staffBId = bId;
    _staffIdx = bIdx;
    if (config.GetRoomType(static_cast<Constant::RoomID>(_roomConfig.id)) == Constant::RoomType::JiaoShi) {
        // Teachers go to the first teacher building that still has a free post.
        if (const auto* teacher = config.RoleConfig.Get(Constant::RoleID::LaoShi)) {
            const auto list = Data::WorkManager::BuildingsOfFirstKind(teacher->targetBuildIds);
            // The first free post wins: with teachers at 2 of 2, 1 of 2 and 0 of 2 the second
            // building is taken. When all are full, the building passed in stays.
            for (size_t p = 0; p < list.size(); ++p) {
                const auto id = static_cast<BuildingID>(list[p]->id);
                if (Actions::StaffHired(*list[p], teacher->id) <
                    Data::WorkManager::WorkerPosNum(id, static_cast<int>(p), Constant::RoleID::LaoShi)) {
                    _staffBId = id;
                    _staffIdx = static_cast<int>(p);
                    break;
                }
            }
        }
    }
    // Cleared before the early return below, so a building without a hireable role leaves a post
    // count of 0, by which the callers hide the staff tab.
    curStaffDomain = {};
    const auto roles = config.GetRoleConfigByBuildingID(_staffBId);
    auto hired = std::find_if(roles.begin(), roles.end(), [](const auto& r) { return r.isNeedZhaoMu; });
    const Ondo::Data::BuildingData* building = nullptr;
    int k = 0;
    // The index counts only buildings with the chosen id, as k grows only on a match: for ids 3,
    // 5, 3 and index 1 the third building is picked.
    for (const auto& b : data.GetMapData().buildings)
        if (b.id == static_cast<int>(_staffBId) && k++ == _staffIdx) building = &b;
    if (hired == roles.end() || !building) return;
    curStaffDomain.id = hired->id;
    curStaffDomain.staffName = hired->name;
    curStaffDomain.staffDesc = hired->des;
    curStaffDomain.staffIcon = fmt::format("Image/RoleSmallIcon/{0}", hired->id);
    curStaffDomain.staffGreyIcon = fmt::format("Image/RoleSmallIcon/{0}-1", hired->id);
    curStaffDomain.totalStaffNum = Actions::StaffPosts(*building, *hired);
    curStaffDomain.curStaffNum = Actions::StaffHired(*building, hired->id);
    // The wage is held as the negated hourly cost, so the total carries the sign too: a cost of 5
    // with three hired gives -15.
    curStaffDomain.staffMoney = -hired->hourCost;
    curStaffDomain.buildBtnMoney = hired->guYongCost;
    curStaffDomain.totalMoney = OneDecimal(curStaffDomain.staffMoney * static_cast<float>(curStaffDomain.curStaffNum));
}

void UILvUpPanelCtrl::UpdateStaffDomain(const LvUpStaffDomain& d) {
    engine::Node* staff = UIFind::Node(GetNode(), kStaffContent);
    UIFind::Text(staff, "Desc", d.staffDesc);
    UIFind::Text(staff, "Name", d.staffName);
    UIFind::Text(staff, "Count", fmt::format("{}/{}", d.curStaffNum, d.totalStaffNum));
    UIFind::Text(staff, "HireCost", OneDecimal(d.buildBtnMoney));
    UIFind::Text(staff, "Wage", OneDecimal(d.staffMoney));
    UIFind::Text(staff, "TotalWage", d.totalMoney);
    if (auto* icon = UIFind::Get<ui::Image>(staff, "Icon")) icon->sprite = d.staffIcon;
    if (engine::Node* icons = UIFind::Node(staff, "Icons"))
        for (size_t i = 0; i < icons->Children().size(); ++i) {
            engine::Node* slot = icons->GetChild(i);
            // Example: with 2 of 3 posts filled, slots 0 and 1 show the staff icon, slot 2 the
            // grey one, and later slots are hidden.
            const bool shown = static_cast<int>(i) < d.totalStaffNum;
            slot->SetActive(shown);
            if (!shown) continue;
            const bool employed = static_cast<int>(i) < d.curStaffNum;
            if (auto* image = slot->GetComponent<ui::Image>()) {
                image->sprite = employed ? d.staffIcon : d.staffGreyIcon;
                image->color = ui::HexColor(employed ? "#FFD75A" : "#555A70");
            }
        }
    // These conditions only switch the buttons; Hire and Dismiss run their own checks when
    // pressed, and the hire check also needs the building to be built.
    UIFind::Interactable(staff, "HireBtn",
                         GameDataManager::instance().GetMoney() >= d.buildBtnMoney && d.curStaffNum < d.totalStaffNum);
    UIFind::Interactable(staff, "FireBtn", d.curStaffNum != 0);
}

void UILvUpPanelCtrl::SetTagStatus(bool isOpenBuildTag) {
    if (isOpenBuildTag ? buildTagShown_ : staffTagShown_) return;
    engine::Node* self = GetNode();
    auto colour = [&](const char* tag, bool active) {
        UIFind::Tint(self, tag, active ? activeBgColor : inactiveBgColor);
        if (auto* text = UIFind::Get<ui::Label>(self, std::string(tag) + "/Text"))
            text->color = ui::HexColor(active ? activeTextColor : inactiveTextColor, text->color);
    };
    if (isOpenBuildTag) {
        colour(kBuildTag, true);
        colour(kStaffTag, false);
    } else {
        const bool classroom = GameConfigManager::instance().GetRoomType(static_cast<Constant::RoomID>(_roomConfig.id)) ==
                               Constant::RoomType::JiaoShi;
        if (!classroom) {
            CreateStaffDomain(_curBId, _curBIdx);
        } else {
            // Rebuilt only when a teacher building has a free post; else the content of the opening stays.
            const LvUpStaffDomain kept = curStaffDomain;
            const auto keptB = _staffBId;
            const int keptI = _staffIdx;
            CreateStaffDomain(_curBId, _curBIdx);
            // CreateStaffDomain leaves the ids it was given when its search finds no free post,
            // and that is the sign tested here. Content and ids are put back together, since the
            // buttons act on the stored index and must match the building on display.
            if (_staffBId == _curBId && _staffIdx == _curBIdx) {
                curStaffDomain = kept;
                _staffBId = keptB;
                _staffIdx = keptI;
            }
        }
        colour(kBuildTag, false);
        colour(kStaffTag, true);
        UpdateStaffDomain(curStaffDomain);
    }
    buildTagShown_ = isOpenBuildTag;
    staffTagShown_ = !isOpenBuildTag;
    UIFind::Active(self, kBuildContent, isOpenBuildTag);
    UIFind::Active(self, kStaffContent, !isOpenBuildTag);
}

// For a classroom this searches again, so once a hire fills the last post the tab may move to
// another building with a free one. When none is free, it stays with the building just used.
void UILvUpPanelCtrl::RecountStaff() {
    CreateStaffDomain(_staffBId, _staffIdx);
    UpdateStaffDomain(curStaffDomain);
}

void UILvUpPanelCtrl::GuYong() {
    // Uses _staffIdx rather than _curBIdx, because the staff may belong to another building than
    // the room on display.
    Actions::Hire(static_cast<Constant::RoleID>(curStaffDomain.id), _staffIdx);
    RecountStaff();
}

void UILvUpPanelCtrl::JieGu() {
    // Recounted as the tab counts it: a refused dismissal leaves the number as it is.
    Actions::Dismiss(static_cast<Constant::RoleID>(curStaffDomain.id), _staffIdx);
    RecountStaff();
}

void UILvUpPanelCtrl::Hide(bool instantAction) {
    // Comes first, while the stored ids still name the item whose effect is on. The room data is
    // not cleared on closing, which is why the money handler also tests IsOpen.
    HideItemNextLv();
    if (auto* d = Drawer()) d->Hide(instantAction);
    auto& ev = EventManager::Get();
    ev.OnHideBagUI.BroadCastEvent();
    // The counterpart of the OnCameraSavePre broadcast sent on opening.
    ev.OnCameraRecover.BroadCastEvent();
}
