// The advert vehicles and their popup in a loaded game: come in, wait, tap, pay or not, leave.
#include <gtest/gtest.h>

#include "ads/AD.h"
#include "ads/AdManager.h"
#include "ads/AdsCar.h"
#include "ads/AdsManager.h"
#include "ads/AdsSchoolMaster.h"
#include "engine/anim/ParamAnimator.h"
#include "engine/host/DesktopHost.h"
#include "engine/store/Settings.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "guide/GuideManager.h"
#include "scenario/ScenarioFixture.h"
#include "support/LogCapture.h"
#include "ui/PopUpManager.h"
#include "ui/UIConst.h"

namespace {

using scenario::ScenarioGame;

// Plays the advert vehicles in a loaded game, from arrival to payment. A vehicle waits out its
// delay, comes in, announces itself through EventManager and can then be tapped, which opens the
// AD popup on the page for that vehicle. The popup asks AdManager for an advert and pays only on
// success. The mode setting of the desktop host decides how adverts end, and it is written before
// the game loads. Many steps are started by broadcasting events, which take effect within the
// call.
struct Loaded {
    ScenarioGame g{":memory:", 7, 1};
    AdsManager* ads = nullptr;
    explicit Loaded(const char* mode = "watch") {
        g.Engine().GetSettings().SetString(engine::host::DesktopHost::kModeKey, mode);
        // GoogleTest does not allow ASSERT macros in a constructor because they return from the
        // function. A failed load is therefore recorded here while construction carries on.
        EXPECT_TRUE(g.Load());
        ads = AdsManager::GetInstance();
    }
    void Run(double seconds) {
        // Whole steps are run until the clock reaches the end, so the time can overshoot by less
        // than one step.
        const double end = g.Engine().GetTime().time + seconds;
        while (g.Engine().GetTime().time < end) g.Engine().Step(scenario::kDt);
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        return g.Engine().RunUntil(done, scenario::kDt, seconds);
    }
    AD* Popup() {
        auto* p = PopUpManager::GetInstance()->GETPopUI(UIConst::Popup_AD);
        // Null means either that there is no such popup or that its node has no AD component, so
        // callers assert on the result first.
        return p ? p->GetNode()->GetComponent<AD>() : nullptr;
    }
};

}  // namespace

TEST(AdsVehicleTest, CarAndSchoolMasterComeInWaitAndLeave) {
    Loaded l;
    AdsCar* car = l.ads->adsCar();
    AdsSchoolMaster* master = l.ads->adsSchoolMaster();
    ASSERT_TRUE(car && master);
    EXPECT_EQ(car->tran->Parent()->Name(), AdsManager::kContentName);
    // Rest spots of the campus scene.
    EXPECT_FLOAT_EQ(car->startPos.x, 12.f);
    EXPECT_FLOAT_EQ(master->startPos.z, 47.f);
    EXPECT_FALSE(car->IsWaiting());
    EXPECT_FALSE(car->shown) << "the car is away until its delay ends";

    std::vector<AdsBehaviourTypeEnum> arrived;
    // Subscribed while neither vehicle has arrived, so the list holds the full order of arrivals.
    auto h = EventManager::Get().OnAdsArrive.Subscribe(FHandler<AdsBehaviourTypeEnum>::Make(
        &arrived, "t", [&](AdsBehaviourTypeEnum k) { arrived.push_back(k); }));
    // The limit is the vehicle's own delay plus ten seconds for coming in, so it follows the delay
    // if that changes.
    ASSERT_TRUE(l.RunUntil([&] { return car->IsWaiting(); }, car->delayTime + 10));
    EXPECT_TRUE(car->shown);
    EXPECT_NEAR(car->shownPosition.x, car->startPos.x, 0.01);
    EXPECT_TRUE(car->arriveParticle->ActiveSelf());
    ASSERT_TRUE(l.RunUntil([&] { return master->IsWaiting(); }, master->delayTime + 10));
    EXPECT_EQ(master->ani->GetInteger("Status"), AdsSchoolMaster::kCallStatus);
    EXPECT_TRUE(master->cellPhone->ActiveSelf()) << "the phone shows during a call";
    EXPECT_EQ(arrived, (std::vector{AdsBehaviourTypeEnum::Car, AdsBehaviourTypeEnum::Schoolmaster}));
    l.Run(10);
    EXPECT_EQ(arrived.size(), 2u) << "a looping call clip does not arrive again";

    // Closing sends them away; the school master stays put in a new idle pose.
    EventManager::Get().OnAdsClose.BroadCastEvent(AdsBehaviourTypeEnum::Car);
    EventManager::Get().OnAdsClose.BroadCastEvent(AdsBehaviourTypeEnum::Schoolmaster);
    EXPECT_FALSE(car->IsWaiting());
    EXPECT_FALSE(master->IsWaiting());
    // The idle pose is drawn at random, so the check compares with the pose drawn: the phone shows
    // only if that is the phone pose.
    EXPECT_EQ(master->cellPhone->ActiveSelf(), master->randomStatus == AdsSchoolMaster::kPhoneIdle);
    EXPECT_EQ(master->ani->GetInteger("Status"), master->randomStatus);
    l.Run(5);
    EXPECT_FALSE(car->shown) << "driven off";
    // Both come back after their delay.
    ASSERT_TRUE(l.RunUntil([&] { return car->IsWaiting() && master->IsWaiting(); }, 200));
    h->Release();
}

TEST(AdsVehicleTest, PopupPaysAfterAWatchedAdvertOnly) {
    struct Case {
        const char* mode;
        bool paid;
    };
    for (const Case c : {Case{"watch", true}, Case{"cancel", false}, Case{"fail", false}}) {
        SCOPED_TRACE(c.mode);
        // Each mode gets a game of its own, so money, popup and vehicle state do not carry over
        // between cases.
        Loaded l(c.mode);
        AdsCar* car = l.ads->adsCar();
        ASSERT_TRUE(l.RunUntil([&] { return car->IsWaiting(); }, car->delayTime + 10));
        // A load has readied an advert (the reload timer or the start).
        ASSERT_TRUE(l.RunUntil([] { return Managers::AdManager::GetInstance()->IsRewardLoaded(); }, 40));
        car->OnSelect();
        EXPECT_FALSE(car->IsWaiting()) << "a tap disables the tap area at once";
        AD* ad = l.Popup();
        ASSERT_TRUE(ad);
        EXPECT_EQ(ad->page(), 2);
        EXPECT_EQ(ad->GetType(), 2);
        l.Run(0.5);
        // Read after the popup has run for half a second and kept in a local, because the expected
        // balance is worked out from it.
        const float award = ad->Domains[2].awardValue;
        EXPECT_GT(award, 0);
        EXPECT_TRUE(ad->adBtn->interactable);
        const float before = l.g.Data().GetMoney();
        ad->adBtn->Press();
        ad->adBtn->Press();  // a second press while the advert plays is ignored
        // Long enough for the advert to play out and for the answer that follows its close.
        l.Run(8);
        if (c.paid) {
            EXPECT_FLOAT_EQ(l.g.Data().GetMoney(), before + award);
            EXPECT_FALSE(ad->GetNode()->GetComponent<engine::ui::Popup>()->IsShowing());
        } else {
            EXPECT_FLOAT_EQ(l.g.Data().GetMoney(), before);
            EXPECT_TRUE(ad->GetNode()->GetComponent<engine::ui::Popup>()->IsShowing()) << "stays open";
            // An advert that was not watched leaves the popup open, so the test closes it here.
            // The check below then holds for both outcomes: once the popup is gone, the car no
            // longer waits.
            ad->OnClose();
        }
        l.Run(0.5);
        EXPECT_FALSE(car->IsWaiting());
    }
}

TEST(AdsVehicleTest, PopupRulesTutorialRoundingAndBadPage) {
    Loaded l;
    AD* ad = l.Popup();
    ASSERT_TRUE(ad);
    EXPECT_EQ(AD::AwardText(1234.56f), "+1234.6");
    // 0.25 is exact in binary and so a true tie, which goes to the even digit: 0.2, not 0.3.
    EXPECT_EQ(AD::AwardText(0.25f), "+0.2");
    EXPECT_EQ(AD::AwardText(0.35f), "+0.3");  // 0.35f lies just below 0.35

    struct PageCase {
        int page;
        int type;
    };
    // Types run against the page order: pages 0, 1 and 2 give 4, 3 and 2. Page 3 is past the list,
    // so its type is -1, and the test passes None instead of reading Domains out of range; None
    // maps back to index 0.
    for (auto [page, type] : {PageCase{0, 4}, PageCase{1, 3}, PageCase{2, 2}, PageCase{3, -1}}) {
        ad->SetPage(page);
        EXPECT_EQ(ad->GetType(), type) << page;
        EXPECT_EQ(AdsBehaviourBase::GetAdsBtnIndex(ad->page() < 3 ? ad->Domains[page].adsType
                                                                    : AdsBehaviourTypeEnum::None),
                  page < 3 ? page : 0);
    }

    // A page outside the list: disabled button, a warning, no reward.
    {
        LogCapture log;
        EventManager::Get().OnShowADUI.BroadCastEvent(7);
        l.Run(0.5);
        EXPECT_FALSE(ad->adBtn->interactable);
        EXPECT_TRUE(log.Contains("AD 页 7 不存在"));
        const float before = l.g.Data().GetMoney();
        // Called directly because the disabled button would not get this far: the method itself
        // has to refuse a missing page.
        ad->WatchAd();
        l.Run(1);
        EXPECT_FLOAT_EQ(l.g.Data().GetMoney(), before);
        ad->OnClose();
        l.Run(0.5);
    }

    // The amount is fixed by the press; a repeated answer pays nothing more.
    {
        ASSERT_TRUE(l.RunUntil([] { return Managers::AdManager::GetInstance()->IsRewardLoaded(); }, 40));
        EventManager::Get().OnShowADUI.BroadCastEvent(2);
        l.Run(0.5);
        // Set only after the popup has opened and run, so that the value filled in on opening does
        // not replace it.
        ad->Domains[2].awardValue = 100;
        const float before = l.g.Data().GetMoney();
        ad->WatchAd();
        ad->Domains[2].awardValue = 5000;  // a later recomputation does not change what was offered
        // The answers are given by hand while the real advert is still running. The first pays the
        // 100 fixed at the press, and the second finds nothing left to pay.
        ad->WatchSuccess(7, "c", 1);
        ad->WatchSuccess(7, "c", 1);
        EXPECT_FLOAT_EQ(l.g.Data().GetMoney(), before + 100);
        l.Run(8);  // the advert's own answer comes after the popup closed: nothing more
        EXPECT_FLOAT_EQ(l.g.Data().GetMoney(), before + 100);
    }

    // During the tutorial the button pays without an advert and nothing is reported.
    GuideManager::IsRunning() = true;
    Constant::Config::isFirstLogin() = true;
    EventManager::Get().OnShowADUI.BroadCastEvent(0);
    l.Run(0.5);
    EXPECT_TRUE(ad->adBtn->interactable);
    const float award = ad->Domains[0].awardValue;
    const float before = l.g.Data().GetMoney();
    // The money is checked with no step in between, so this payment has to happen inside the press
    // itself.
    ad->adBtn->Press();
    ad->adBtn->Press();
    EXPECT_FLOAT_EQ(l.g.Data().GetMoney(), before + award) << "paid once";
    EXPECT_FALSE(Managers::AdManager::GetInstance()->_isWaitAd) << "no advert shown";
    EXPECT_FALSE(Constant::Config::isFirstLogin()) << "closing clears the first-login reward";
    // The flag is shared by the whole process, so leaving it set would put later tests into the
    // tutorial.
    GuideManager::IsRunning() = false;
}

TEST(AdsVehicleTest, CampusWithoutRestSpotsLeavesTheVehiclesPut) {
    Loaded l;
    AdsCar* car = l.ads->adsCar();
    const engine::Vec3 before = car->tran->Position();
    // Removing the node takes away the rest spots that ResetPosition looks for. It must then log
    // and leave the car where it stands.
    l.g.Engine().DestroyImmediate(l.g.Engine().FindNode("AdsPoints"));
    LogCapture log;
    l.ads->ResetPosition();
    EXPECT_TRUE(log.Contains("没有广告载具停靠点"));
    EXPECT_FLOAT_EQ(car->tran->Position().x, before.x);
}

TEST(AdsVehicleTest, MissingClipIsLoggedAndAnswersZero) {
    Loaded l;
    AdsCar* car = l.ads->adsCar();
    LogCapture log;
    EXPECT_FLOAT_EQ(car->AddEvent(car->ani, "no_such_clip", "Arrive", -1), 0.f);
    EXPECT_TRUE(log.Contains("没找到no_such_clip动画"));
    // The same call with a clip that the car does have answers 4, which shows that the zero above
    // comes from the missing name.
    EXPECT_FLOAT_EQ(car->AddEvent(car->ani, car->aniArriveName, "Exit", 1), 4.f);
}
