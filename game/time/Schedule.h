#pragma once
// The schedule popup ("Schedule"): the campus's daily activities with their business hours, and which
// of the main activities runs now with a bar through its window.
//
// Template children: Panel/TitleText, Panel/TimeText (labels), Panel/TimeProgressor (bar, with
// Activity/Image and Activity/Text), Panel/CurTargetScheduleItem (a card), Panel/ScrollView (the
// list), Panel/Close; a card ("ScheduleItem") has Image, Title, Des and Time.
#include <string>
#include <vector>

#include "config/ConfigRows.h"
#include "foundation/OrderedMap.h"
#include "foundation/UIFEventAutoRelease.h"
#include "time/TimeManager.h"

namespace engine::ui {
class Label;
class Popup;
class ProgressBar;
}  // namespace engine::ui

class Schedule : public UIFEventAutoRelease {
    ENGINE_COMPONENT(Schedule)
public:
    static constexpr const char* kItemTemplate = "ScheduleItem";

    struct ItemDomain {
        int id = 0;  // TimeManager::ScheduleType
        std::string name;
        std::string des;
        TimeManager::Timeline timeline;
    };
    // Where the bar stands inside a window at an hour and minute; animate is off for a window past
    // midnight while the bar is empty or full (it would sweep back across the whole bar).
    struct BarState {
        float max = 0;
        float value = 0;
        bool animate = true;
    };

    engine::ui::Label* TitleText = nullptr;
    engine::ui::Label* TimeText = nullptr;
    engine::ui::ProgressBar* TimeProgressor = nullptr;
    engine::Node* CurTargetScheduleItem = nullptr;
    engine::Node* ScrollView = nullptr;
    std::vector<ItemDomain> _domains;
    std::vector<engine::Node*> _items;
    int _curScheduleId = 0;
    engine::ui::Popup* _popup = nullptr;

    void Awake() override;
    void ResetUI();
    void OnShow();
    void Close();
    // One step of the running-activity routine (every 0.5 s while shown).
    void UpdateRunning();

    // One entry per business window of the campus's activities, sorted by start and then end hour.
    static std::vector<ItemDomain> BuildDomains(
        const OrderedMap<int, Ondo::Data::ActivitySchedule>& activities);
    static BarState Bar(const TimeManager::Timeline& t, int hour, int minute);
    // "08:00 - 20:00".
    static std::string HoursText(const TimeManager::Timeline& t);
    // The activities the running card considers: washing, sleeping, eating, classes, free time.
    static bool IsMainActivity(int id);

private:
    engine::Routine updateUI();
    static void FillCard(engine::Node* card, const ItemDomain& d);
    engine::RoutineId routine_ = 0;
};
