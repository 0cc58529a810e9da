#pragma once
// The special events of the campus: the catalogue of good and bad events (each list in a shuffled
// order that rotates), the running event, its steps (story, success by a tap on its mark, failure by
// time-out), the result dialog's answers and the outcomes. Nothing of it is saved; the campus's
// pacing routine (GameManager) rebuilds the catalogue whenever a campus loads.
#include <memory>
#include <string>
#include <vector>

#include "ads/IRewardAdCallBack.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Widgets.h"
#include "foundation/Singleton.h"
#include "specialevents/DialogInfoDomain.h"
#include "specialevents/SpecialEvents.h"

namespace Managers::Data {

// How an event ended, for the state dump and the tests.
struct SpecialEventRecord {
    int id = 0;
    Constant::SpecialEventType type = Constant::SpecialEventType::Nothing;
    SEStep step = SEStep::Normal;  // Success or Fail
    bool isAd = false;
    SpecialAwardDomain award;
};

class SpecialEventManager : public SingletonBase<SpecialEventManager>, public Managers::IRewardAdCallBack {
public:
    using AwardType = Constant::SpecialAwardType;
    using SpecialGood = ::SpecialGood;
    using SpecialBad = ::SpecialBad;
    using SpecialBase = ::SpecialBase;

    static constexpr const char* kMarkPrefab = "Prefabs/SERole/Gantanhao";
    static constexpr float kMarkHeight = 3.5f;
    // Ended events kept for the state dump.
    static constexpr size_t kHistory = 32;

    SpecialEventRunState State = SpecialEventRunState::Idle;
    // The exclamation mark of bad events, made once and kept hidden between events.
    engine::Ref<engine::Node> GanTanHao;
    std::vector<std::shared_ptr<SpecialGood>> _specialGoods;
    std::vector<std::shared_ptr<SpecialBad>> _specialBads;
    std::vector<AwardType> _goodBuffTyps;
    std::shared_ptr<SpecialBase> _curSpecial;
    SEStep _curStep = SEStep::Normal;
    int _timer = 0;
    // The result dialog that asked for an advert.
    engine::Ref<engine::ui::Popup> _popupHandler;

    void Init() override;
    void ResetSEManager();
    void StartGoodSE();
    void StartBadSE();
    void resetSE();
    void RunSE();
    void Running();
    void NextStep(bool isSuccess);
    void ShowSEDialog();
    DialogInfoDomain GetDomain(SEStep step) const;
    void OkCallBack(engine::ui::Popup* pop);
    void AdCallBack(engine::ui::Popup* pop);
    void WatchSuccess(int plf, const std::string& codeId, int type) override;
    void WatchFailed(int opt, int errorCode, int plf, const std::string& codeId) override;
    void GetResult(bool isAd);
    void GetAwardSuccess(bool isAd);
    void GetAwardFail(bool isAd);
    void GetAward(AwardType awardType, float num);
    void RemoveBuffType(AwardType type);
    void endGoodEvent();
    void endBadEvent();

    // Whether an advert answer may still apply: the dialog that asked is open, on the campus and for
    // the run it asked about.
    bool IsAdAnswerCurrent() const;
    const std::vector<SpecialEventRecord>& History() const { return history_; }
    // Ends the running event without an outcome (the campus goes away).
    void Abandon();

private:
    SpecialGood* CurGood() const;
    SpecialBad* CurBad() const;
    void Record(SEStep step, bool isAd, const SpecialAwardDomain& award);
    engine::Node* Mark();

    std::vector<SpecialEventRecord> history_;
    bool everStarted_ = false;
    // Counts runs, so an answer meant for one run cannot land on the next.
    int run_ = 0;
    int adRun_ = -1;
    Constant::MapID adMap_ = Constant::MapID::Default;
};

}  // namespace Managers::Data

using SpecialEventManager = Managers::Data::SpecialEventManager;
