#pragma once
// What a feature that offers a rewarded advert implements. The advert manager keeps only a weak
// token of its caller, so a caller destroyed before the answer is skipped, not called.
#include <memory>
#include <string>

namespace Managers {

class IRewardAdCallBack {
public:
    IRewardAdCallBack() = default;
    // A copy is another caller: it gets its own token.
    IRewardAdCallBack(const IRewardAdCallBack&) {}
    IRewardAdCallBack& operator=(const IRewardAdCallBack&) { return *this; }
    virtual ~IRewardAdCallBack() = default;

    // type: Config::AdType::reward (1) or ::inter (4).
    virtual void WatchSuccess(int plf, const std::string& codeId, int type) = 0;
    virtual void WatchFailed(int opt, int errorCode, int plf, const std::string& codeId) = 0;

    std::weak_ptr<const void> AliveToken() const { return token_; }

private:
    std::shared_ptr<const void> token_ = std::make_shared<char>(0);
};

}  // namespace Managers
