/*
 * Turns the activity table into a sorted list of business windows, shows one card per window, and
 * keeps a highlighted card and bar on the main activity running now. ResetUI rebuilds the list and
 * cards, both from Awake and when the reset event fires. Showing the popup starts a routine that
 * calls UpdateRunning twice a second, and hiding it stops that routine. Cards and entries are
 * paired by index, so _items and _domains have to change together.
 */
#include "time/Schedule.h"

#include <fmt/format.h>

#include <algorithm>

#include "config/ConfigParse.h"
#include "config/GameConfigManager.h"
#include "engine/Engine.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "ui/UIFind.h"
#include "ui/UIFormat.h"

namespace ui = engine::ui;
using ST = TimeManager::ScheduleType;

// An activity with two business windows gives two entries with the same id, so an id does not
// identify an entry here.
std::vector<Schedule::ItemDomain> Schedule::BuildDomains(
    const OrderedMap<int, Ondo::Data::ActivitySchedule>& activities) {
    std::vector<ItemDomain> out;
    for (const auto& [id, a] : activities) {
        for (const auto& text : a.businessTime) {
            auto w = Ondo::Data::ParseHourWindow(text);
            if (!w) continue;  // the table check refuses these at start
            out.push_back({a.id, a.name, a.des, {w->startTime, w->endTime}});
        }
    }
    // Stable, so entries with identical windows keep their table order; UpdateRunning takes the
    // first match and therefore depends on this order.
    std::stable_sort(out.begin(), out.end(), [](const ItemDomain& x, const ItemDomain& y) {
        if (x.timeline.startTime != y.timeline.startTime) return x.timeline.startTime < y.timeline.startTime;
        return x.timeline.endTime < y.timeline.endTime;
    });
    return out;
}

// Both figures are in game minutes. For 8 to 20 at 9:30 the bar is 90 of 720.
Schedule::BarState Schedule::Bar(const TimeManager::Timeline& t, int hour, int minute) {
    BarState s;
    if (t.startTime < t.endTime) {
        s.max = static_cast<float>((t.endTime - t.startTime) * 60);
        s.value = static_cast<float>((hour - t.startTime) * 60 + minute);
        return s;
    }
    // For 22 to 6 the length is (6 - 22 + 24) * 60 = 480. At 1:15 the hour lies before the start,
    // so h = 1 - 22 + 24 = 3 and the value is 195.
    s.max = static_cast<float>((t.endTime - t.startTime + 24) * 60);
    const int h = hour < t.startTime ? hour - t.startTime + 24 : hour - t.startTime;
    s.value = static_cast<float>(h * 60 + minute);
    s.animate = s.value != 0 && s.value < s.max;
    return s;
}

std::string Schedule::HoursText(const TimeManager::Timeline& t) {
    return UIFormat::TwoDigits(t.startTime) + ":00 - " + UIFormat::TwoDigits(t.endTime) + ":00";
}

bool Schedule::IsMainActivity(int id) {
    switch (static_cast<ST>(id)) {
        case ST::XiShu:
        case ST::ShuiJiao:
        case ST::ChiFan:
        case ST::ShangKe:
        case ST::ZiYouHuoDong:
            return true;
        default:
            return false;
    }
}

void Schedule::FillCard(engine::Node* card, const ItemDomain& d) {
    if (!card) return;
    if (auto* img = UIFind::Get<ui::Image>(card, "Image")) img->sprite = fmt::format("ui/schedule/{0}", d.id);
    UIFind::Text(card, "Title", d.name);
    UIFind::Text(card, "Des", d.des);
    UIFind::Text(card, "Time", HoursText(d.timeline));
}

void Schedule::Awake() {
    engine::Node* n = GetNode();
    _popup = n->GetComponent<ui::Popup>();
    TitleText = UIFind::Get<ui::Label>(n, "Panel/TitleText");
    TimeText = UIFind::Get<ui::Label>(n, "Panel/TimeText");
    TimeProgressor = UIFind::Get<ui::ProgressBar>(n, "Panel/TimeProgressor");
    CurTargetScheduleItem = UIFind::Node(n, "Panel/CurTargetScheduleItem");
    ScrollView = UIFind::Node(n, "Panel/ScrollView");
    // The callbacks below hold a Ref and test it on each call, since they can fire after this
    // component is gone.
    engine::Ref<Schedule> self(this);
    UIFind::Click(n, "Panel/Close", [self] {
        if (self) self->Close();
    });
    if (_popup) {
        _popup->onShowStart.push_back([self] {
            if (self) self->OnShow();
        });
        _popup->onHideStart.push_back([self] {
            if (self && self->routine_) self->GetEngine().Routines().Stop(self->routine_);
            if (self) self->routine_ = 0;
        });
    }
    AutoRelease(EventManager::Get().OnResetUI.Subscribe(this, &Schedule::ResetUI));
    ResetUI();
}

void Schedule::ResetUI() {
    _domains = BuildDomains(Ondo::Data::GameConfigManager::instance().ActivitySchedule());
    // No main activity has id 0, so the next match refills the running card even if the activity
    // is the same as before the reset.
    _curScheduleId = 0;
    // Trims from the end: with 5 cards and 3 entries it removes 2 starting at index 3. The cards
    // left are reused and refilled below.
    if (_items.size() > _domains.size())
        Global::Remove(_items, static_cast<int>(_domains.size()),
                       static_cast<int>(_items.size() - _domains.size()));
    auto& root = ui::UIRoot::Of(GetEngine());
    for (size_t i = 0; i < _domains.size(); ++i) {
        if (i >= _items.size()) {
            engine::Node* card = ScrollView ? root.InstantiateTemplate(kItemTemplate, ScrollView) : nullptr;
            // Stops rather than skips, so that _items[i] still belongs to _domains[i]; the next
            // reset tries again for the entries left without a card.
            if (!card) break;
            _items.push_back(card);
        }
        FillCard(_items[i], _domains[i]);
    }
    if (ScrollView)
        if (auto* list = ScrollView->GetComponent<ui::ScrollList>()) list->Layout();
}

void Schedule::OnShow() {
    if (ScrollView)
        if (auto* list = ScrollView->GetComponent<ui::ScrollList>()) list->ScrollBy(-list->Scroll());
    // A second show without a hide in between must not leave two routines updating the same
    // widgets.
    if (routine_) GetEngine().Routines().Stop(routine_);
    routine_ = StartCoroutine(updateUI());
}

void Schedule::Close() {
    if (_popup) _popup->Hide();
}

// Refreshes before the first wait, so the popup does not show old values for half a second. The
// popup must already count as showing when this first runs, or the loop ends at once.
engine::Routine Schedule::updateUI() {
    while (_popup && _popup->IsShowing()) {
        UpdateRunning();
        co_await engine::WaitForSecondsRealtime{0.5f};
    }
    routine_ = 0;
}

// Takes the first main activity whose window holds the current hour, which by the sort is the one
// with the earliest start. With no match nothing is written and the previous display stays.
void Schedule::UpdateRunning() {
    if (!TimeManager::HasInstance()) return;
    auto* tm = TimeManager::GetInstance();
    const int hour = tm->GetCurrentHour(), minute = tm->GetCurrentMinute();
    for (const auto& d : _domains) {
        if (!IsMainActivity(d.id) || !tm->IsBusiness(d.timeline)) continue;
        if (TimeText) TimeText->text = UIFormat::TwoDigits(hour) + ":" + UIFormat::TwoDigits(minute);
        const BarState s = Bar(d.timeline, hour, minute);
        if (TimeProgressor) {
            TimeProgressor->minValue = 0;
            TimeProgressor->maxValue = s.max;
            // 0.4 is shorter than the 0.5 s between two steps, so one movement is over before the
            // next begins.
            TimeProgressor->SetValue(s.value, s.animate ? 0.4f : 0.f);
        }
        if (d.id != _curScheduleId) {
            _curScheduleId = d.id;
            if (TitleText) TitleText->text = d.name;
            engine::Node* bar = TimeProgressor ? TimeProgressor->GetNode() : nullptr;
            if (auto* img = UIFind::Get<ui::Image>(bar, "Activity/Image"))
                img->sprite = fmt::format("ui/schedule/{0}", d.id);
            UIFind::Text(bar, "Activity/Text", d.name);
            FillCard(CurTargetScheduleItem, d);
        }
        return;
    }
}
