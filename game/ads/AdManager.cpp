#include "ads/AdManager.h"

#include "engine/core/Log.h"

namespace Managers {

void AdManager::ShowRewardAd(std::shared_ptr<IRewardAdCallBack> callback) {
    if (!callback) return;
    engine::Log::Info("ShowRewardAd (placeholder: watched to the end)");
    StartCoroutine(Answer(std::move(callback)));
}

engine::Routine AdManager::Answer(std::shared_ptr<IRewardAdCallBack> callback) {
    co_await engine::WaitForSeconds{kPlaceholderSeconds};
    callback->WatchSuccess("placeholder", "", 1);
}

}  // namespace Managers
