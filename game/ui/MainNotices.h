#pragma once
// What the main screen's top bar shows of the special events, missions and double income until the
// full main screen exists: the good-news and bad-news badges, the running building buffs with their
// seconds, the missions' red point and the double-income time; and what its buttons do.
#include <memory>
#include <string>
#include <vector>

#include "foundation/FEvent.h"
#include "foundation/Singleton.h"
#include "ui/LeftUIName.h"

class MainNotices : public PersistentSingleton<MainNotices> {
    ENGINE_COMPONENT(MainNotices)
public:
    struct Notice {
        LeftUIName name = LeftUIName::GoodNews;
        float secondsLeft = 0;  // 0 for the news badges, which wait for a tap
    };

    const std::vector<Notice>& Notices() const { return notices_; }
    bool TaskRedPoint() const { return taskRedPoint_; }
    // The remaining double-income time (rich text), empty when none runs.
    const std::string& DoubleIncomeTime() const { return doubleIncomeTime_; }

    // A badge tap: the event's story, and the badge goes.
    void OnNewsClick(LeftUIName name);
    void ShowTask();
    void ShowMap();
    void ShowDoubleIncome();

    void Init() override;
    void OnRelease() override;
    void Update() override;

    static std::string NoticeText(const Notice& notice);

private:
    void Show(LeftUIName name, int seconds);
    void Hide(LeftUIName name);
    std::vector<Notice> notices_;
    bool taskRedPoint_ = false;
    std::string doubleIncomeTime_;
    std::vector<std::shared_ptr<IRelease>> handlers_;
};
