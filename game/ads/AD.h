#pragma once
// The advert popup of the vehicles: offers money for watching a rewarded advert. One page per
// vehicle kind (0 school master, 1 helicopter, 2 car); each show recomputes the reward.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdsBehaviourTypeEnum.h"
#include "ads/IRewardAdCallBack.h"
#include "engine/scene/Component.h"
#include "foundation/FEvent.h"
#include "net/NetworkManager.h"
#include "ui/PopUpManager.h"

namespace engine::ui {
class Label;
class Image;
class Button;
}  // namespace engine::ui

class AD : public engine::Component,
           public Managers::IRewardAdCallBack,
           public Managers::IDataListener,
           public PopUpData::IPagePopup {
    ENGINE_COMPONENT(AD)
public:
    struct AdDesc {
        std::string tip, desc, watchAdDesc;
    };
    struct AdDomain {
        std::string title;
        std::vector<AdDesc> adDescList;
        std::string refuseDesc;
        std::string sp;  // the icon's sprite
        float awardValue = 0;
        AdsBehaviourTypeEnum adsType = AdsBehaviourTypeEnum::None;
    };

    engine::ui::Label* titleText = nullptr;
    engine::ui::Label* desText = nullptr;
    engine::ui::Image* IconImg = nullptr;
    engine::ui::Label* awardText = nullptr;
    engine::ui::Label* tipText = nullptr;
    engine::ui::Label* watchAdText = nullptr;
    engine::ui::Label* refuseText = nullptr;
    engine::ui::Button* adBtn = nullptr;
    std::vector<AdDomain> Domains;
    AdDesc curDesc;
    std::shared_ptr<IRelease> AdEvent;

    int page() const { return _page; }
    void SetPage(int page) override { _page = page; }
    void OnShow();
    void WatchAd();
    void WatchSuccess(int plf, const std::string& codeId, int type) override;
    void WatchFailed(int opt, int errorCode, int plf, const std::string& codeId) override;
    void getData(float value) override;
    void failure(float value) override { getData(value); }
    void OnClose();
    // The advert placement of the page's kind: Car 2, Helicopter 3, Schoolmaster 4, else -1.
    int GetType() const;
    // "+" and the value rounded to one decimal, halves to even.
    static std::string AwardText(float value);

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;
    void OnDestroy() override;

private:
    int TypeOfPage(int page) const;
    bool PageValid() const { return _page >= 0 && _page < static_cast<int>(Domains.size()); }
    // Pays once per show; false when this show has paid already.
    bool Pay(float value);
    int _page = 0;
    // One show: what the press fixed, whether it paid and whether it closed.
    struct Show {
        int page = 0;
        std::optional<float> pressedValue;
        bool paid = false;
        bool closed = false;
    };
    Show show_;
    std::string titlePath_, desPath_, iconPath_, awardPath_, tipPath_, watchPath_, refusePath_, adBtnPath_,
        refuseBtnPath_;
};
