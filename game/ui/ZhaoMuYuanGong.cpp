/*
 * Fills a popup with one row for each role whose config asks for recruiting, and lets the rows
 * hire and dismiss staff. The first show builds the rows and later shows refresh them. A row's
 * UpdateUI stores its worker counts and cost, and the popup's UpdateUI adds those up, so rows have
 * to refresh before the totals. A press runs the staff action, then refreshes its own row and the
 * totals.
 */
#include "ui/ZhaoMuYuanGong.h"

#include <fmt/format.h>

#include "config/GameConfigManager.h"
#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "progression/StaffActions.h"
#include "roles/WorkManager.h"
#include "state/GameDataManager.h"
#include "ui/UIFormat.h"

namespace ui = engine::ui;
using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;
using Ondo::Data::RoleConfig;

namespace {
constexpr const char* kRowTemplate = "ZhaoMuItem";
}

// ---- one row

ui::Label* ZhaoMuItem::LabelAt(const char* path) const {
    engine::Node* n = GetNode()->Find(path);
    return n ? n->GetComponent<ui::Label>() : nullptr;
}

ui::Button* ZhaoMuItem::ButtonAt(const char* path) const {
    engine::Node* n = GetNode()->Find(path);
    return n ? n->GetComponent<ui::Button>() : nullptr;
}

std::string ZhaoMuItem::LockedText(const RoleConfig& config) {
    auto& tables = GameConfigManager::instance();
    std::string room;
    // The search does not stop at a match, so with several matching rooms the last one names the
    // text; with none the name stays empty.
    for (auto* b : GameDataManager::instance().GetBuildingsData(config.targetBuildIds))
        for (int itemId : config.targetItemIds)
            for (const auto& r : b->rooms)
                for (const auto& i : r.items)
                    if (i.id == itemId)
                        if (const auto* row = tables.RoomConfig.Get(static_cast<Constant::RoomID>(r.id)))
                            room = row->name;
    return "建造" + room + "后 开启";
}

// Each call adds listeners to the buttons, so a second call on the same row would make one press
// act twice. OnShow calls it just for newly made rows.
void ZhaoMuItem::Init(const RoleConfig& config, ZhaoMuYuanGong* parentPop) {
    Config = config;
    ParentPop = parentPop;
    if (auto* name = LabelAt("Name")) name->text = config.name;
    if (auto* des = LabelAt("Des")) des->text = config.des;
    if (auto* price = LabelAt("GuYongBtn/Content/Price/Text")) price->text = UIFormat::OneDecimal(config.guYongCost);
    if (auto* one = LabelAt("OneCost")) one->text = "-" + UIFormat::OneDecimal(config.hourCost);
    // The listeners test this Ref at each press instead of relying on a raw pointer to the row.
    engine::Ref<ZhaoMuItem> self(this);
    if (auto* hire = ButtonAt("GuYongBtn"))
        hire->AddListener([self] {
            if (self) self->GuYong();
        });
    if (auto* fire = ButtonAt("JieGuBtn"))
        fire->AddListener([self] {
            if (self) self->JieGu();
        });
    UpdateUI();
}

void ZhaoMuItem::UpdateUI() {
    auto& data = GameDataManager::instance();
    const auto role = static_cast<Constant::RoleID>(Config.id);
    // Quietly: a campus without any of the kind's buildings is a normal case here.
    if (Data::WorkManager::BuildingsOfFirstKind(Config.targetBuildIds).empty()) {
        // The early return leaves the counts and cost of the last refresh in place; the popup's
        // totals skip inactive rows, so they are not added.
        GetNode()->SetActive(false);
        return;
    }
    GetNode()->SetActive(true);
    int built = 0;
    data.GetBuildingAboutWorkers(Config, built, CurWorker, SumWorker, SumCost);
    ui::Button* hire = ButtonAt("GuYongBtn");
    ui::Button* fire = ButtonAt("JieGuBtn");
    engine::Node* price = GetNode()->Find("GuYongBtn/Content/Price");
    ui::Label* word = LabelAt("GuYongBtn/Content/WordText");
    // The kind exists on this campus but nothing is built yet: the hire button stays visible,
    // disabled, and carries the unlock text instead of a price.
    if (built == 0) {
        if (hire) hire->interactable = false;
        if (price) price->SetActive(false);
        if (fire) fire->GetNode()->SetActive(false);
        if (word) word->text = LockedText(Config);
    } else {
        // Undoes each change of the locked state, because the same row is refreshed again after
        // the building is built.
        if (word) word->text = "聘请";
        if (price) price->SetActive(true);
        if (fire) fire->GetNode()->SetActive(true);
        if (hire) hire->interactable = Actions::CheckHire(role, Actions::HireTarget(role)).Ok();
        if (fire) fire->interactable = Actions::CheckDismiss(role, Actions::DismissTarget(role)).Ok();
    }
    if (auto* count = LabelAt("Count/Text")) count->text = fmt::format("{}/{}", CurWorker, SumWorker);
    if (engine::Node* count = GetNode()->Find("Count")) count->SetActive(SumWorker != 0);
    // Zero is written without the minus sign, which would otherwise give a negative zero.
    if (auto* sum = LabelAt("SumCost")) sum->text = SumCost == 0 ? "0" : "-" + UIFormat::OneDecimal(SumCost);
}

void ZhaoMuItem::GuYong() {
    const auto role = static_cast<Constant::RoleID>(Config.id);
    // The action re-checks money and a free post at the press: a stale button hires nobody.
    Actions::Hire(role, Actions::HireTarget(role));
    // Runs whether or not the hire went through, so a button left enabled by old data is corrected
    // at once.
    UpdateUI();
    if (ParentPop) ParentPop->UpdateUI();
}

void ZhaoMuItem::JieGu() {
    const auto role = static_cast<Constant::RoleID>(Config.id);
    Actions::Dismiss(role, Actions::DismissTarget(role));
    UpdateUI();
    if (ParentPop) ParentPop->UpdateUI();
}

// ---- the popup

void ZhaoMuYuanGong::Awake() {
    _popup = GetNode()->GetComponent<ui::Popup>();
    if (_popup) {
        engine::Ref<ZhaoMuYuanGong> self(this);
        // Rows are built from this callback rather than in Awake, so nothing is instantiated until
        // the popup is first shown.
        _popup->onShowStart.push_back([self] {
            if (self) self->OnShow();
        });
    }
    if (engine::Node* close = GetNode()->Find("Panel/Close"))
        if (auto* b = close->GetComponent<ui::Button>()) {
            engine::Ref<ZhaoMuYuanGong> self(this);
            b->AddListener([self] {
                if (self) self->Close();
            });
        }
    AutoRelease(EventManager::Get().OnMoneyChanged.Subscribe(this, &ZhaoMuYuanGong::OnMoneyChanged));
}

void ZhaoMuYuanGong::OnShow() {
    engine::Node* content = GetNode()->Find("Panel/ItemContent");
    // An empty list means no row was made so far; if the template could not be instantiated, the
    // next show tries again.
    if (_items.empty() && content) {
        auto& root = ui::UIRoot::Of(GetEngine());
        for (const auto& [id, row] : GameConfigManager::instance().RoleConfig) {
            if (!row.isNeedZhaoMu) continue;
            engine::Node* n = root.InstantiateTemplate(kRowTemplate, content);
            // Every row uses the same template, so the loop gives up after one failure.
            if (!n) break;
            auto* item = n->GetComponent<ZhaoMuItem>();
            // The template may already carry the row component; it is added only when absent.
            if (!item) item = n->AddComponent<ZhaoMuItem>();
            _items.emplace_back(item);
            item->Init(row, this);
        }
    } else {
        for (auto& item : _items)
            if (item) item->UpdateUI();
    }
    // Laid out after the rows are refreshed, since a refresh can hide or reveal rows.
    if (content)
        if (auto* list = content->GetComponent<ui::ScrollList>()) list->Layout();
    UpdateUI();
}

void ZhaoMuYuanGong::UpdateUI() {
    int cur = 0, sum = 0;
    float cost = 0;
    for (auto& item : _items) {
        // Reads the figures each row stored at its last refresh. Two active rows with 2 of 3 and 1
        // of 4 workers give "3 / 7".
        if (!item || !item->GetNode()->ActiveSelf()) continue;
        cur += item->CurWorker;
        sum += item->SumWorker;
        cost += item->SumCost;
    }
    auto label = [&](const char* path) {
        engine::Node* n = GetNode()->Find(path);
        return n ? n->GetComponent<ui::Label>() : nullptr;
    };
    if (auto* l = label("Panel/SumWorkersText")) l->text = fmt::format("{} / {}", cur, sum);
    if (auto* l = label("Panel/SumCostText")) l->text = "<color=#F62E2E>" + UIFormat::OneDecimal(cost) + "</color> / H";
}

void ZhaoMuYuanGong::OnMoneyChanged() {
    // Skipping a hidden popup loses nothing, because OnShow refreshes the existing rows before
    // they are seen again.
    if (!_popup || !_popup->IsShowing()) return;
    for (auto& item : _items)
        if (item) item->OnMoneyChanged();
}

void ZhaoMuYuanGong::Close() {
    if (_popup) _popup->Hide();
}
