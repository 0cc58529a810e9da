/*
 * Runs the login reward popup: it draws the day cards, takes a plain or advert claim, pays the
 * reward and closes itself. The buttons go through Actions::ClaimLogin, which finds this popup
 * again and calls GetReward(1) or WatchAd; a finished advert leads to GetReward(2). pressed_
 * blocks a second claim within one showing, and adAsked_ marks an advert whose answer is still
 * awaited. Show resets both, so each showing starts afresh. The day counter moves and the game is
 * saved only in the credit step.
 */
#include "progression/SevenDayLogin.h"

#include <fmt/format.h>

#include "ads/AdManager.h"
#include "cards/CardSystem.h"
#include "cards/CardTexts.h"
#include "config/GameConfigManager.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "net/NetworkManager.h"
#include "presentation/EffectManager.h"
#include "progression/BonusActions.h"
#include "state/GameDataManager.h"
#include "ui/UIFind.h"

namespace ui = engine::ui;
using Ondo::Data::GameConfigManager;
using Ondo::Data::GameDataManager;

namespace {

// The reward is paid inside then, so it must run even with no effect manager; in that case it runs
// at once.
void Play(EffectManager::ParticleName name, std::function<void()> then) {
    if (EffectManager::HasInstance())
        EffectManager::GetInstance()->PlayParticle(name, std::move(then));
    else
        then();
}

void Colour(engine::Node* card, const char* path, const char* hex) {
    if (auto* l = UIFind::Get<ui::Label>(card, path)) l->color = ui::HexColor(hex, l->color);
}

}  // namespace

const Ondo::Data::SevenLoginConfig* SevenDayLogin::TodayConfig(int loginDays) {
    const auto& rows = GameConfigManager::instance().SevenDayLoginConfigs;
    if (rows.empty()) return nullptr;
    // Days count from 0 and a negative count is read as 0. Past the end the last row repeats: with
    // seven rows, counts 6, 7 and 20 all give row 6.
    const size_t d = static_cast<size_t>(std::max(0, loginDays));
    return d < rows.size() ? &rows[d] : &rows.back();
}

void SevenDayLogin::Awake() {
    engine::Node* n = GetNode();
    _popup = n->GetComponent<ui::Popup>();
    mParent = UIFind::Node(n, "Panel/mParent");
    mGetButton = UIFind::Get<ui::Button>(n, "Panel/mGetButton");
    mAdGetButton = UIFind::Get<ui::Button>(n, "Panel/mAdGetButton");
    engine::Ref<SevenDayLogin> self(this);
    if (_popup)
        _popup->onShowStart.push_back([self] {
            if (self) self->Show();
        });
    // An advert may finish loading while the popup is open, so the buttons are worked out again
    // then.
    AutoRelease(EventManager::Get().OnAdLoaded.Subscribe(
        FHandler<bool>::Make(this, "SevenDayLogin.OnAdLoaded", [this](bool) { ShowButtons(); })));
    if (mGetButton) mGetButton->AddListener([] { Actions::ClaimLogin(false); });
    if (mAdGetButton) mAdGetButton->AddListener([] { Actions::ClaimLogin(true); });
}

bool SevenDayLogin::IsOpen() const {
    // A popup that is playing its hide step counts as closed, so a late tap cannot claim.
    return _popup && _popup->IsShowing() && _popup->GetState() != ui::Panel::State::Hiding;
}

bool SevenDayLogin::CanClaim() const {
    return IsOpen() && !pressed_ && TodayConfig(GameDataManager::instance().GetData().loginDays) != nullptr;
}

// Forces both buttons to one state, whereas ShowButtons asks the claim rules for each of them.
void SevenDayLogin::SetButtons(bool on) {
    if (mGetButton) mGetButton->interactable = on;
    if (mAdGetButton) mAdGetButton->interactable = on;
}

void SevenDayLogin::ShowButtons() {
    if (!IsOpen()) return;
    if (mGetButton) mGetButton->interactable = Actions::CanClaimLogin(false).Ok();
    if (mAdGetButton) mAdGetButton->interactable = Actions::CanClaimLogin(true).Ok();
}

void SevenDayLogin::Show() {
    // A close still pending from an earlier showing must not shut this one.
    if (hideLater_) StopCoroutine(hideLater_);
    hideLater_ = 0;
    pressed_ = false;
    adAsked_ = false;
    const int d = GameDataManager::instance().GetData().loginDays;
    // The row is copied at showing time, and GetReward pays from this copy, so the player gets the
    // reward the open popup was showing.
    if (const auto* today = TodayConfig(d)) _todayConfig = *today;
    ShowButtons();
    if (!mParent) return;
    for (size_t k = 0; k < mParent->ChildCount(); ++k) ShowCard(static_cast<int>(k), d);
}

void SevenDayLogin::ShowCard(int k, int d) {
    engine::Node* card = mParent->GetChild(static_cast<size_t>(k));
    const auto& rows = GameConfigManager::instance().SevenDayLoginConfigs;
    if (!card || k >= static_cast<int>(rows.size())) return;
    const auto& row = rows[static_cast<size_t>(k)];
    // Only the second and seventh cards can use the card layout, and only if their row names a
    // card that the config knows; otherwise they show a plain count.
    const bool isCardDay = k == 1 || k == 6;
    const auto* c = isCardDay && !row.rewardId.empty()
                        ? GameConfigManager::instance().CardConfigDic.Get(row.rewardId[0])
                        : nullptr;
    if (c) {
        if (auto* icon = UIFind::Get<ui::Image>(card, "Image_Icon"))
            icon->sprite = CardTexts::FacePicture(CardTexts::Rarity(*c));
        UIFind::Text(card, "Text1", fmt::format("{0} X{1}", c->name, row.count));
        UIFind::Text(card, "Text2",
                     CardTexts::ValueText(CardTexts::MainType(*c), CardSystem::GetAttributeCurLv(0, *c)));
        // The narrow cards break what the card does into short lines.
        const bool narrow = k != static_cast<int>(mParent->ChildCount()) - 1;
        UIFind::Text(card, "Text3", CardTexts::Wrap(CardTexts::SecondLine(c->des), narrow ? 8 : 0));
        const char* colour = k < d ? _textColor[1] : _textColor[0];
        for (const char* part : {"Text1", "Text2", "Text3"}) Colour(card, part, colour);
    } else {
        UIFind::Text(card, "Image_Bg/Text_Count", std::to_string(row.count));
    }
    // These defaults are today's look: outlined, without a tick. The branches below change them
    // for past and coming days.
    const char* bg = _bgColor[1];
    bool outline = true, tick = false;
    // The last card is never ticked: once its day is reached it stays highlighted, because
    // TodayConfig goes on repeating the last row. With seven cards and d = 2, cards 0 and 1 are
    // ticked, card 2 is outlined and cards 3 to 6 are plain; with d = 9 the last is still
    // outlined.
    if (k == static_cast<int>(mParent->ChildCount()) - 1) {
        if (k > d) {
            outline = false;
            bg = _bgColor[0];
        }
    } else if (k > d) {
        outline = false;
        bg = _bgColor[0];
    } else if (k < d) {
        outline = false;
        tick = true;
        bg = _bgColor[2];
    }
    UIFind::Active(card, "Image_Outline", outline);
    UIFind::Active(card, "G_Tick", tick);
    UIFind::Tint(card, "Image_Bg", bg);
    Colour(card, "Text_Day", tick ? _textColor[1] : _textColor[0]);
    Colour(card, "Image_Bg/Text_Count", tick ? _textColor[1] : _textColor[0]);
}

void SevenDayLogin::WatchAd() {
    if (!CanClaim()) return;
    // Both flags are set before the advert is requested, so an answer arriving during the call
    // already finds them.
    pressed_ = true;
    adAsked_ = true;
    SetButtons(false);
    auto* ads = Managers::AdManager::GetInstance();
    ads->ShowRewardAd(this);
    // No advert to play: no answer will come, so the press is not spent.
    if (!ads->_isWaitAd) {
        pressed_ = adAsked_ = false;
        ShowButtons();
    }
}

void SevenDayLogin::WatchSuccess(int plf, const std::string& codeId, int type) {
    // The advert is reported before the popup is tested, so a view is counted even when no reward
    // follows.
    Managers::NetworkManager::GetInstance()->PostAD(kAdLocation, type, 1, 0, plf, codeId);
    // The reward needs both an advert asked for in this showing and a popup still open. Show
    // clears adAsked_, so an answer left from an earlier showing pays nothing.
    const bool current = adAsked_ && IsOpen();
    adAsked_ = false;
    if (!current) {
        engine::Log::Warning("七日登录广告回调时弹窗已关闭，不发奖励");
        return;
    }
    // Passing 2 doubles the reward and also gets past the pressed_ test in GetReward, which stops
    // only single claims.
    GetReward(2);
}

void SevenDayLogin::WatchFailed(int opt, int errorCode, int plf, const std::string& codeId) {
    Managers::NetworkManager::GetInstance()->PostAD(kAdLocation, 1, opt, errorCode, plf, codeId);
    // An answer to an advert this showing did not ask for must not free the buttons, as a plain
    // claim may already be under way.
    if (!adAsked_) return;
    adAsked_ = false;
    pressed_ = false;
    ShowButtons();
}

void SevenDayLogin::GetReward(int times) {
    // The claim button calls here directly, an advert after pressed_ was set.
    if (times == 1 && pressed_) return;
    pressed_ = true;
    SetButtons(false);
    // The effect callbacks hold copies of the row and the multiplier and do not capture this, so
    // paying does not depend on the popup still being there when the effect ends.
    const auto r = _todayConfig;
    // The day counts once its reward is credited, and the save follows.
    auto credit = [r, times](bool paid) {
        auto& data = GameDataManager::instance();
        if (!paid) engine::Log::Warning("七日登录奖励类型未知: {}", r.rewardType);
        // Runs after the reward is added, so one save holds both the reward and the new day count.
        // An unknown reward type still uses up the day, with a warning and no reward.
        data.GetData().loginDays += 1;
        data.SaveGame();
    };
    switch (r.rewardType) {
        case 0:
            Play(EffectManager::ParticleName::UIMoney, [r, times, credit] {
                // A count of 500 pays 500 for a plain claim and 1000 after an advert.
                GameDataManager::instance().AddMoney(static_cast<float>(times * r.count));
                credit(true);
            });
            break;
        case 1:
            Play(EffectManager::ParticleName::UIDiamond, [r, times, credit] {
                GameDataManager::instance().AddDiamond(times * r.count);
                credit(true);
            });
            break;
        case 2:
            Play(EffectManager::ParticleName::UICard, [r, times, credit] {
                // RewardCard is called without an object here, so it has to stay static. A row
                // without a card id adds nothing but still counts the day.
                if (!r.rewardId.empty()) RewardCard(r.rewardId[0], times * r.count);
                credit(true);
            });
            break;
        default:
            credit(false);
            break;
    }
    // A timer already running is stopped first, so only one hide is ever pending.
    if (hideLater_) StopCoroutine(hideLater_);
    hideLater_ = StartCoroutine(HideLater());
}

void SevenDayLogin::RewardCard(int id, int count) {
    CardSystem::AddCardChip(id, count);
}

engine::Routine SevenDayLogin::HideLater() {
    co_await engine::WaitForSecondsRealtime{2.f};
    // Cleared before hiding, so that a later Show or GetReward does not try to stop a routine that
    // has already run its course.
    hideLater_ = 0;
    if (_popup) _popup->Hide();
}
