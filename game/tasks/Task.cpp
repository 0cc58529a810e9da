/*
 * Shows the open missions in a pool of rows and turns clicks on them into mission actions. Each
 * time the popup starts to show, OnShow asks TaskManager for the open records, tops up the pool
 * and passes the records to SetUI, which fills or hides each row. A row's button passes on only
 * its slot, the index in that list, and the actions look the mission up again from it. A claim
 * redraws the panel, while a successful go closes it.
 */
#include "tasks/Task.h"

#include <cmath>
#include <fmt/format.h>

#include "config/GameConfigManager.h"
#include "engine/scene/Node.h"
#include "tasks/TaskActions.h"
#include "tasks/TaskManager.h"

namespace {

// Row children are optional: a missing node or component gives null, and SetUI then skips just
// that part.
template <class T>
T* At(engine::Node* row, const char* path) {
    engine::Node* n = row->Find(path);
    return n ? n->GetComponent<T>() : nullptr;
}

engine::ui::Color Hex(uint32_t rgb) {
    return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255};
}

}  // namespace

void Task::Awake() {
    scrollContent = GetNode()->Find("Scroll");
    if (engine::Node* n = GetNode()->Find("closeBtn"))
        if (auto* b = n->GetComponent<engine::ui::Button>()) b->onClick = {[this] { Close(); }};
    if (auto* popup = GetNode()->GetComponent<engine::ui::Popup>()) popup->onShowStart.push_back([this] { OnShow(); });
}

void Task::OnShow() {
    if (!scrollContent) return;
    auto open = Managers::TaskManager::instance().GetOpenTasks();
    auto& ui = engine::ui::UIRoot::Of(GetEngine());
    // Rows are kept and reused, so the pool only grows: with 2 rows and 3 open missions one is
    // added. A row that cannot be made ends the loop, which would otherwise never finish.
    while (_items.size() < open.size()) {
        engine::Node* row = ui.InstantiateTemplate(ItemPrefab, scrollContent);
        if (!row) break;
        _items.push_back(row);
    }
    SetUI(open);
}

void Task::SetUI(const std::vector<Ondo::Data::TaskData*>& tasks) {
    auto& manager = Managers::TaskManager::instance();
    const auto& rows = Ondo::Data::GameConfigManager::instance().TaskConfig();
    for (size_t i = 0; i < _items.size(); ++i) {
        engine::Node* item = _items[i];
        const Ondo::Data::TaskConfig* row = i < tasks.size() ? rows.Get(tasks[i]->id) : nullptr;
        Managers::TaskDomain* task = i < tasks.size() ? manager.GetTask(tasks[i]->id) : nullptr;
        if (!row || !task) {
            item->SetActive(false);
            continue;
        }
        item->SetActive(true);
        // A saved -1 means not set and is drawn as 0.
        const int value = std::max(0, tasks[i]->value);
        if (auto* l = At<engine::ui::Label>(item, "detail_group/des")) l->text = row->des;
        if (auto* img = At<engine::ui::Image>(item, "detail_group/award_group/Image")) {
            const int k = row->awardType - 1;
            // Award types other than money and diamonds show no icon.
            const bool known = k >= 0 && k < static_cast<int>(AwardIcons.size());
            img->GetNode()->SetActive(known);
            if (known) img->sprite = AwardIcons[k];
        }
        if (auto* l = At<engine::ui::Label>(item, "detail_group/award_group/award_text"))
            l->text = fmt::format("{:.1f}", std::round(row->awardValue * 10) / 10);
        // The bar stops at the target but the text below does not: value 5 with target 3 gives a
        // full bar and "5/3".
        if (auto* bar = At<engine::ui::ProgressBar>(item, "detail_group/progress_group/progressor")) {
            bar->maxValue = static_cast<float>(task->targetValue);
            bar->SetValue(static_cast<float>(std::min(value, task->targetValue)));
        }
        if (auto* l = At<engine::ui::Label>(item, "detail_group/progress_group/progress_target_text"))
            l->text = fmt::format("{}/{}", value, task->targetValue);
        const bool done = value >= task->targetValue;
        if (auto* l = At<engine::ui::Label>(item, "UIButton/Text")) {
            l->text = done ? "领取" : "前往";
            l->color = done ? Hex(0x731400) : Hex(0xffffff);
        }
        if (auto* img = At<engine::ui::Image>(item, "UIButton")) img->color = done ? Hex(0xf6cb49) : Hex(0x00C763);
        if (auto* b = At<engine::ui::Button>(item, "UIButton")) {
            const int slot = static_cast<int>(i);
            // Assigning replaces the handler of the previous fill, so a reused row does not keep
            // an old `done`.
            b->onClick = {[this, slot, done] {
                if (done) {
                    GetEarn(slot);
                } else if (Actions::GoToTask(slot).Ok()) {
                    Close();
                }
            }};
        }
    }
}

void Task::GetEarn(int slot) {
    Actions::ClaimTask(slot);
    // Redrawn after a refusal too, since the check may have recounted the value; after a success
    // the later missions move up a slot.
    OnShow();
}

void Task::Close() {
    if (auto* popup = GetNode()->GetComponent<engine::ui::Popup>()) popup->Hide();
}
