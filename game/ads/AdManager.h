#pragma once
// Placeholder until adverts land: every rewarded advert is "watched" to its end a short while after it
// is asked for, on the desktop and headless alike, and the feature's WatchSuccess runs.
#include <memory>

#include "ads/IRewardAdCallBack.h"
#include "foundation/Singleton.h"

namespace Managers {

class AdManager : public PersistentSingleton<AdManager> {
    ENGINE_COMPONENT(AdManager)
public:
    // Game seconds between the request and the answer.
    static constexpr float kPlaceholderSeconds = 0.2f;
    // The callback is kept until it has been answered.
    void ShowRewardAd(std::shared_ptr<IRewardAdCallBack> callback);

private:
    engine::Routine Answer(std::shared_ptr<IRewardAdCallBack> callback);
};

}  // namespace Managers
