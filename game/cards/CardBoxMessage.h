#pragma once
// One box slot's advert: what to do when the advert was watched, and the report either way.
#include <functional>

#include "ads/IRewardAdCallBack.h"
#include "foundation/Constant.h"

class CardBoxMessage : public Managers::IRewardAdCallBack {
public:
    std::function<void()> action;
    Constant::AdType adType = Constant::AdType::Box1;

    void WatchSuccess(int plf, const std::string& codeId, int type) override;
    void WatchFailed(int opt, int errorCode, int plf, const std::string& codeId) override;
};
